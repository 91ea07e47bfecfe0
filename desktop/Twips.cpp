#include "Twips.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>

#include <cmath>

int Twips::toPixels(int twips, int logicalDpi, qreal scale)
{
    return int(std::lround(twips * logicalDpi * scale / 1440.0));
}

qreal Twips::fontScale(qreal fontPoints, qreal platformPoints)
{
    if (fontPoints <= 0 || platformPoints <= 0)
        return 1.0;
    // A desktop whose own font is large clips the captions as much as a large
    // application font does.
    return qMax<qreal>(1.0, fontPoints / qMin(platformPoints, kLayoutPoints));
}

qreal Twips::fontScale(const QFont &font)
{
    // Sizes as the fonts were matched, so that a font given in pixels counts too.
    return fontScale(QFontInfo(font).pointSizeF(),
                     QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pointSizeF());
}

QRect Twips::rect(const QWidget *widget, int left, int top, int width, int height)
{
    const int dpiX = widget->logicalDpiX();
    const int dpiY = widget->logicalDpiY();
    const qreal scale = fontScale(widget->font());
    // Both edges are rounded, so that neighbours that touch in twips touch in pixels.
    const int x = toPixels(left, dpiX, scale);
    const int y = toPixels(top, dpiY, scale);
    return QRect(x, y, toPixels(left + width, dpiX, scale) - x, toPixels(top + height, dpiY, scale) - y);
}

QSize Twips::size(const QWidget *widget, int width, int height)
{
    const qreal scale = fontScale(widget->font());
    return QSize(toPixels(width, widget->logicalDpiX(), scale), toPixels(height, widget->logicalDpiY(), scale));
}
