#include "ProgressBar.h"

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
    // QProgressBar repaints only when a pixel or the percentage changes; an unchanged
    // step costs nothing at all.
    if (step != QProgressBar::value())
        QProgressBar::setValue(step);
}
