#pragma once

#include <QRect>

class QWidget;

// Places and sizes are given in twips, 1440 to the logical inch of the screen.
namespace Twips {

int toPixels(int twips, int logicalDpi);
QRect rect(const QWidget *widget, int left, int top, int width, int height);
QSize size(const QWidget *widget, int width, int height);

} // namespace Twips
