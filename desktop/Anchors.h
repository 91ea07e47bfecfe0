#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// Controls placed for a window's default size keep those places there, and follow
// the edges they are anchored to when the window grows: a control that grows takes
// the growth, one that follows an edge moves with it.
class Anchors
{
public:
    enum Anchor {
        Fixed = 0,
        Wider = 1,      // the width grows with the window's
        Taller = 2,     // the height grows with the window's
        RightEdge = 4,  // moves with the right edge
        BottomEdge = 8, // moves with the bottom edge
    };

    // The window's size at which every control stands where it was placed.
    explicit Anchors(QSize defaultSize)
        : m_defaultSize(defaultSize)
    { }

    // Takes the control's present geometry as its place at the default size.
    void add(QWidget *control, int anchors);
    // Places every control for a window of this size (never smaller than the default).
    void place(QSize size) const;
    // Places given from the left, as seen in a language written from the right:
    // the same distance from the other edge of the control's parent. Layouts do
    // this by themselves; controls placed by hand need it said.
    static QRect mirrored(const QWidget *control, QRect rect);

private:
    struct Placed
    {
        QWidget *control;
        QRect atDefault;
        int anchors;
    };
    QSize m_defaultSize;
    QList<Placed> m_placed;
};
