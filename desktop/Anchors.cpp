/*
 * Computes each place afresh from the geometry stored by add() plus the window's growth, so
 * repeated resizing adds up no drift; add() must therefore run while the control stands at its
 * default place.
 */
#include "Anchors.h"

#include <QWidget>

void Anchors::add(QWidget *control, int anchors)
{
    m_placed.append({control, control->geometry(), anchors});
}

void Anchors::place(QSize size) const
{
    const int wider = qMax(0, size.width() - m_defaultSize.width());
    const int taller = qMax(0, size.height() - m_defaultSize.height());
    for (const Placed &placed : m_placed) {
        QRect rect = placed.atDefault;
        if (placed.anchors & RightEdge)
            rect.translate(wider, 0);
        if (placed.anchors & BottomEdge)
            rect.translate(0, taller);
        if (placed.anchors & Wider)
            rect.setWidth(rect.width() + wider);
        if (placed.anchors & Taller)
            rect.setHeight(rect.height() + taller);
        placed.control->setGeometry(mirrored(placed.control, rect));
    }
}

QRect Anchors::mirrored(const QWidget *control, QRect rect)
{
    const QWidget *parent = control->parentWidget();
    // In a parent 300 wide, x 10 and width 80 give 300 - 10 - 80 = 210, again 10 from the edge.
    // The parent must already have its new width.
    if (parent && parent->isRightToLeft())
        rect.moveLeft(parent->width() - rect.x() - rect.width());
    return rect;
}
