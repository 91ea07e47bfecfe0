/*
 * Converts twips to pixels, using the widget's horizontal resolution for left and width and its
 * vertical one for top and height.
 */
#include "Twips.h"

#include <QWidget>

int Twips::toPixels(int twips, int logicalDpi)
{
    // Adding half of 1440 rounds to nearest: 100 twips at 96 dpi give 10320 / 1440, so 7.
    return (twips * logicalDpi + 720) / 1440;
}

QRect Twips::rect(const QWidget *widget, int left, int top, int width, int height)
{
    const int dpiX = widget->logicalDpiX();
    const int dpiY = widget->logicalDpiY();
    return QRect(toPixels(left, dpiX), toPixels(top, dpiY), toPixels(width, dpiX), toPixels(height, dpiY));
}

QSize Twips::size(const QWidget *widget, int width, int height)
{
    return QSize(toPixels(width, widget->logicalDpiX()), toPixels(height, widget->logicalDpiY()));
}
