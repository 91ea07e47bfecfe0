#include "ToolTitleBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

constexpr int kPadding = 4;

// Waits for the window's first show, then looks at the frame it got.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            // The platform window decides on its decoration as it is shown, after
            // this event: look once show() has returned.
            QTimer::singleShot(0, this, [this] {
                QWindow *handle = m_window->windowHandle();
                if (handle && ToolTitleBar::framedByQt(QGuiApplication::platformName(), handle->frameMargins()))
                    ToolTitleBar::takeOver(m_window);
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void ToolTitleBar::keepTitleWhole(QWidget *window)
{
    new FrameWatch(window);
}

bool ToolTitleBar::framedByQt(const QString &platform, const QMargins &frame)
{
    // A compositor's own frame lies outside the surface: Qt reports no margins.
    return platform.startsWith(QLatin1String("wayland")) && frame.top() > 0;
}

ToolTitleBar *ToolTitleBar::takeOver(QWidget *window)
{
    const bool shown = window->isVisible();
    const QSize client = window->size();
    const QList<QWidget *> controls = window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    auto *bar = new ToolTitleBar(window);
    const int height = bar->sizeHint().height();
    for (QWidget *control : controls) {
        if (control->isWindow())
            continue;
        control->move(control->pos() + QPoint(0, height));
    }
    // Changing the flags takes the window off the screen. Only the type stays: Qt
    // drops the frameless hint beside the title and button hints.
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    window->setFixedSize(client.width(), client.height() + height);
    bar->setGeometry(0, 0, client.width(), height);
    bar->show();
    if (shown)
        window->show();
    return bar;
}

ToolTitleBar::ToolTitleBar(QWidget *window)
    : QWidget(window)
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("toolTitleBar"));
    setFocusPolicy(Qt::NoFocus);
    setBackgroundRole(QPalette::Dark);
    setForegroundRole(QPalette::BrightText);
    setAutoFillBackground(true);
    m_close->setObjectName(QStringLiteral("toolTitleBarClose"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setToolTip(tr("Close"));
    connect(m_close, &QToolButton::clicked, window, &QWidget::close);
}

QSize ToolTitleBar::sizeHint() const
{
    const int line = fontMetrics().height();
    const int button = qMax(line, style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this));
    const int width = kPadding + fontMetrics().horizontalAdvance(window()->windowTitle()) + kPadding + button;
    return {width, qMax(line, button) + 2 * kPadding};
}

bool ToolTitleBar::event(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const int side = height() - 2 * kPadding;
        m_close->setGeometry(width() - kPadding - side, kPadding, side, side);
    }
    return QWidget::event(event);
}

void ToolTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(
            palette().color(window()->isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::BrightText));
    const QRect text(kPadding, 0, m_close->x() - 2 * kPadding, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, window()->windowTitle());
}

void ToolTitleBar::mousePressEvent(QMouseEvent *event)
{
    // The compositor moves the window: a program may not place it on Wayland.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}
