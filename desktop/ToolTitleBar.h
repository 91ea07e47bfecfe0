#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

class QToolButton;

// Under a Wayland compositor that leaves the frame to the program, Qt draws one of
// its own: the title centred between an icon and three buttons, which on a window
// as narrow as the Connect window leaves room for four letters. There such a
// window gets a tool-window title bar of its own instead, with the whole title and
// a close box, above its client area, which keeps its size. Where the compositor
// draws the frame (and on X11), nothing changes.
class ToolTitleBar : public QWidget
{
    Q_OBJECT
public:
    // Watches window, and once it is on the screen under Qt's own decoration puts
    // the title bar in place of that.
    static void keepTitleWhole(QWidget *window);
    // Whether a window on platform with these frame margins is framed by Qt itself.
    static bool framedByQt(const QString &platform, const QMargins &frame);
    // Takes window's frame over: frameless, the title bar on top, the controls
    // below it where they were, the window that much taller.
    static ToolTitleBar *takeOver(QWidget *window);

    QToolButton *closeButton() const { return m_close; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit ToolTitleBar(QWidget *window);
    QToolButton *m_close;
};
