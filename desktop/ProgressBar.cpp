#include "ProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <cmath>

ProgressBar::ProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    setRange(0, kSteps);
    QProgressBar::setValue(0);
}

bool ProgressBar::SetMax(double max)
{
    if (!(max > 0) || !std::isfinite(max))
        return false;
    m_max = max;
    if (m_value > m_max)
        m_value = m_max;
    redraw();
    return true;
}

bool ProgressBar::SetValue(double value)
{
    if (!(value >= 0) || value > m_max)
        return false;
    m_value = value;
    redraw();
    return true;
}

void ProgressBar::redraw()
{
    const int step = int(std::floor(m_value / m_max * kSteps));
    if (step == QProgressBar::value())
        return;
    // QProgressBar's own test for a visible change lays out its text on every call,
    // which costs more than a chunk's whole trip; a step that moves neither the
    // percentage nor a pixel of the bar is not handed to it at all.
    const qint64 pixels = qMax(1, width());
    const int shown = QProgressBar::value();
    const bool sameText = step / (kSteps / 100) == shown / (kSteps / 100);
    const bool samePixel = qint64(step) * pixels / kSteps == qint64(shown) * pixels / kSteps;
    if (sameText && samePixel && step != 0 && step != kSteps)
        return;
    QProgressBar::setValue(step);
}

void ProgressBar::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

QString ProgressBar::text() const
{
    // QProgressBar's format would read %p, %v and %m in a peer's name as its own.
    return m_caption.isEmpty() ? QProgressBar::text() : m_caption;
}

void ProgressBar::paintEvent(QPaintEvent *event)
{
    if (layoutDirection() == Qt::LeftToRight || !isTextVisible())
        return QProgressBar::paintEvent(event);
    // Right to left, Fusion draws the text over the empty part in the colour meant
    // for the filled one, where nobody can read it: the bar draws its text itself,
    // in each part's own colour.
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_ProgressBarGroove, option);
    painter.drawControl(QStyle::CE_ProgressBarContents, option);
    const QRect area = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    const int filled = int(qint64(area.width()) * QProgressBar::value() / kSteps);
    const QRect full(area.right() + 1 - filled, area.top(), filled, area.height());
    const QString shown = text();
    painter.setClipRect(full);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(area, Qt::AlignCenter, shown);
    painter.setClipRegion(QRegion(area).subtracted(full));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignCenter, shown);
}
