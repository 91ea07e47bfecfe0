#pragma once

#include <QRect>

class QFont;
class QWidget;

// Places and sizes are given in twips, 1440 to the logical inch of the screen. A
// font larger than the platform's own makes every place and size grow with it, so
// that the captions keep fitting.
namespace Twips {

int toPixels(int twips, int logicalDpi, qreal scale = 1.0);
// The largest font at which the default layout holds its captions as it stands.
constexpr qreal kLayoutPoints = 9.0;
// How much larger font is than the platform's default font, or than the layout's
// own font where the platform's is larger still; never below 1.
qreal fontScale(qreal fontPoints, qreal platformPoints);
qreal fontScale(const QFont &font);
QRect rect(const QWidget *widget, int left, int top, int width, int height);
QSize size(const QWidget *widget, int width, int height);

} // namespace Twips
