#pragma once

#include <QRect>

class QFont;
class QWidget;

// Places and sizes are given in twips, 1440 to the logical inch of the screen. A
// font larger than the platform's own makes every place and size grow with it, so
// that the captions keep fitting.
namespace Twips {

int toPixels(int twips, int logicalDpi, qreal scale = 1.0);
// How much larger font is than the platform's default font; never below 1.
qreal fontScale(const QFont &font);
QRect rect(const QWidget *widget, int left, int top, int width, int height);
QSize size(const QWidget *widget, int width, int height);

} // namespace Twips
