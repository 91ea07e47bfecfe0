#include "ConnectWindow.h"

#include "core/Words.h"
#include "desktop/AccessKeys.h"
#include "desktop/Accessible.h"
#include "desktop/Anchors.h"
#include "desktop/ClickLabel.h"
#include "desktop/Dialogs.h"
#include "desktop/ToolTitleBar.h"
#include "desktop/Twips.h"
#include "discovery/FoundServers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

namespace {

// The status line holds this many lines of the window's width, which is narrow:
// the texts it must show whole take up to four ("3 requests declined in the last
// minute: new requests are ignored for 60 s"); with three, its end was cut.
constexpr int kStatusLines = 4;

// Each line of text wrapped at its words into the width; past the last line that
// is shown, the rest ends in an ellipsis.
QString inStatusLines(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    QStringList wrapped;
    for (const QString &line : text.split(u'\n')) {
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(width);
            wrapped << line.mid(row.textStart(), row.textLength()).trimmed();
        }
        layout.endLayout();
    }
    if (wrapped.size() > kStatusLines) {
        const QString rest = wrapped.mid(kStatusLines - 1).join(u' ');
        wrapped = wrapped.mid(0, kStatusLines - 1);
        wrapped << metrics.elidedText(rest, Qt::ElideRight, width);
    }
    return wrapped.join(u'\n');
}

// Whether text fits whole where box shows its text.
bool fitsIn(const QLineEdit *box, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    const QRect inside = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    // Qt's own margin of the text inside the contents, on each side.
    constexpr int kLineEditMargin = 2;
    const int room = inside.width() - margins.left() - margins.right() - 2 * kLineEditMargin;
    return box->fontMetrics().horizontalAdvance(text) <= room;
}

void setTextKeepingCursor(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace

ConnectWindow::ConnectWindow(ConnectModel &model, Dialogs &dialogs)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_model(model)
    , m_dialogs(dialogs)
{
    setWindowTitle(Words::connectTitle());
    // Too narrow for the title in the frame Qt draws on some Wayland desktops.
    ToolTitleBar::keepTitleWhole(this);
    buildControls();
    describeControls();
    AccessKeys::keepOutOfTyping(this);
    connect(&m_model, &ConnectModel::changed, this, &ConnectWindow::render);
    connect(&m_model, &ConnectModel::focusWanted, this, &ConnectWindow::moveFocus);
    connect(&m_model, &ConnectModel::problem, this,
            [this](const QString &text) { m_dialogs.inform(this, text, Words::connectTitle()); });
    // Typing replaces the address the Client button put there.
    txtIP->installEventFilter(this);
    render();
}

void ConnectWindow::buildControls()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips::rect(this, 0, 0, 2415, 735));

    // Checkable, so that the chosen role stays marked while both are disabled.
    cmdServer = new QPushButton(tr("&Server"), Frame1);
    cmdServer->setObjectName(QStringLiteral("cmdServer"));
    cmdServer->setGeometry(Twips::rect(this, 120, 240, 975, 375));
    cmdServer->setCheckable(true);
    connect(cmdServer, &QPushButton::clicked, &m_model, &ConnectModel::chooseServer);
    // Assistive technology toggles a checkable button rather than clicking it.
    connect(cmdServer, &QPushButton::toggled, &m_model, [this](bool on) {
        if (on)
            m_model.chooseServer();
    });

    cmdClient = new QPushButton(tr("C&lient"), Frame1);
    cmdClient->setObjectName(QStringLiteral("cmdClient"));
    cmdClient->setGeometry(Twips::rect(this, 1320, 240, 975, 375));
    cmdClient->setCheckable(true);
    connect(cmdClient, &QPushButton::clicked, &m_model, &ConnectModel::chooseClient);
    connect(cmdClient, &QPushButton::toggled, &m_model, [this](bool on) {
        if (on)
            m_model.chooseClient();
    });

    txtIP = new QLineEdit(this);
    txtIP->setObjectName(QStringLiteral("txtIP"));
    txtIP->setGeometry(Twips::rect(this, 120, 840, 2175, 285));
    connect(txtIP, &QLineEdit::textChanged, &m_model, &ConnectModel::editAddress);

    txtName = new QLineEdit(m_model.nickname(), this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(Twips::rect(this, 120, 1200, 2175, 285));
    connect(txtName, &QLineEdit::textChanged, &m_model, &ConnectModel::editNickname);

    // What the attempts are doing, at the end of the address box.
    m_statusMark = txtIP->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_statusMark->setObjectName(QStringLiteral("statusMark"));
    m_statusMark->setVisible(false);
    // Letters of the nickname that the connection cannot carry, told as they are typed.
    m_nameMark = txtName->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    m_nameMark->setObjectName(QStringLiteral("nameMark"));
    m_nameMark->setVisible(false);

    lblIP = new ClickLabel(this);
    lblIP->setObjectName(QStringLiteral("lblIP"));
    lblIP->setGeometry(Twips::rect(this, 120, 1560, 2175, 255));
    lblIP->setAlignment(Qt::AlignCenter);
    lblIP->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblIP->setTextFormat(Qt::PlainText);
    lblIP->setAutoFillBackground(false);
    lblIP->setForegroundRole(QPalette::WindowText);
    lblIP->setText(m_model.ownAddress());
    connect(lblIP, &ClickLabel::clicked, &m_model, &ConnectModel::copyOwnAddress);

    cmdConnect = new QPushButton(tr("&Connect"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdConnect->setGeometry(Twips::rect(this, 720, 1920, 975, 375));
    connect(cmdConnect, &QPushButton::clicked, &m_model, &ConnectModel::pressConnect);

    // Below the default client area, which keeps its controls where they are: a
    // few lines of text, and the window taller by them.
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setAlignment(Qt::AlignCenter);
    const QRect client(QPoint(0, 0), Twips::size(this, 2415, 2385));
    const QRect across = Twips::rect(this, 120, 0, 2175, 0);
    lblStatus->setGeometry(across.x(), client.height(), across.width(),
                           kStatusLines * lblStatus->fontMetrics().lineSpacing());
    setFixedSize(client.width(), lblStatus->geometry().bottom() + 1 + Twips::size(this, 0, 120).height());
    // In a language written from the right the window reads from the right too.
    for (QWidget *control :
         std::initializer_list<QWidget *>{Frame1, cmdServer, cmdClient, txtIP, txtName, lblIP, cmdConnect, lblStatus})
        control->setGeometry(Anchors::mirrored(control, control->geometry()));

    // Enter presses Connect alone, and only while it is enabled.
    for (QPushButton *button : {cmdServer, cmdClient, cmdConnect})
        button->setAutoDefault(false);

    QWidget::setTabOrder(cmdServer, cmdClient);
    QWidget::setTabOrder(cmdClient, txtIP);
    QWidget::setTabOrder(txtIP, cmdConnect);
    QWidget::setTabOrder(cmdConnect, txtName);
    cmdServer->setFocus();
}

void ConnectWindow::describeControls()
{
    const struct
    {
        QWidget *control;
        const char *name;
        const char *description;
    } controls[] = {
            {Frame1, QT_TR_NOOP("Role"),
             QT_TR_NOOP("Server listens for the peer; Client connects to the peer's address")},
            {cmdServer, QT_TR_NOOP("Server"), QT_TR_NOOP("Wait for the peer to connect to this machine")},
            {cmdClient, QT_TR_NOOP("Client"), QT_TR_NOOP("Connect to the peer's machine")},
            {txtIP, QT_TR_NOOP("Server's address"), QT_TR_NOOP("The address or host name of the peer that listens")},
            {txtName, QT_TR_NOOP("Nickname"), QT_TR_NOOP("The name the peer sees")},
            {lblIP, QT_TR_NOOP("Your address"),
             QT_TR_NOOP("This machine's address; a click or Alt+I copies it into the address box")},
            {cmdConnect, QT_TR_NOOP("Connect"),
             QT_TR_NOOP("Listen as server, or keep trying the server's address as client")},
            {lblStatus, QT_TR_NOOP("Status"), QT_TR_NOOP("What the window is doing, and what happened last")},
    };
    for (const auto &c : controls) {
        c.control->setAccessibleName(tr(c.name));
        c.control->setAccessibleDescription(tr(c.description));
    }
    Accessible::nameInnerButtons(this);

    // The label takes no focus, so that the tab order stays as it is; a shortcut
    // does what its click does.
    auto *copyShortcut = new QShortcut(kCopyAddressKey, this);
    connect(copyShortcut, &QShortcut::activated, &m_model, &ConnectModel::copyOwnAddress);
}

void ConnectWindow::render()
{
    using Role = ConnectModel::Role;
    cmdServer->setEnabled(m_model.rolesEnabled());
    cmdClient->setEnabled(m_model.rolesEnabled());
    for (QPushButton *button : {cmdServer, cmdClient}) {
        const bool chosen = m_model.role() == (button == cmdServer ? Role::Server : Role::Client);
        button->setChecked(chosen);
        // Pressed, and its caption as legible as ever: the role chosen, not a
        // role that cannot be had.
        QPalette palette = Frame1->palette();
        palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                         palette.color(QPalette::Active, QPalette::ButtonText));
        button->setPalette(chosen ? palette : QPalette()); // else the frame's, as any control's
    }
    txtIP->setEnabled(m_model.addressEnabled());
    txtIP->setReadOnly(m_model.addressReadOnly());
    setTextKeepingCursor(txtIP, m_model.address());
    setTextKeepingCursor(txtName, m_model.nickname());
    cmdConnect->setEnabled(m_model.connectEnabled());
    cmdConnect->setText(m_model.connectCaption());
    cmdConnect->setAccessibleName(m_model.connectName());
    cmdConnect->setDefault(m_model.connectIsDefault());

    // In the status line, and again in the tooltips; the title, elided in the
    // narrow frame, stays "Connect".
    const QString status = m_model.status();
    lblStatus->setText(inStatusLines(m_model.statusLine(), lblStatus->font(), lblStatus->width()));
    lblStatus->setToolTip(status);
    Accessible::statusChanged(lblStatus, status);
    setAccessibleDescription(status);
    cmdConnect->setToolTip(m_model.connectTip());
    txtIP->setToolTip(m_model.addressTip());
    lblIP->setToolTip(m_model.ownAddressTip());
    // Whole where it fits; the status line below says it whole anyway.
    const QString placeholder = m_model.placeholder();
    txtIP->setPlaceholderText(fitsIn(txtIP, placeholder) ? placeholder : m_model.shortPlaceholder());

    const ConnectModel::Mark mark = m_model.mark();
    if (mark != ConnectModel::Mark::None) {
        m_statusMark->setIcon(style()->standardIcon(mark == ConnectModel::Mark::Warning ? QStyle::SP_MessageBoxWarning
                                                                                        : QStyle::SP_BrowserReload));
        m_statusMark->setToolTip(status);
    }
    m_statusMark->setVisible(mark != ConnectModel::Mark::None);

    const QString nameMark = m_model.nicknameMark();
    if (nameMark != m_nameMark->toolTip() && !nameMark.isEmpty() && txtName->hasFocus())
        QToolTip::showText(txtName->mapToGlobal(txtName->rect().bottomLeft()), nameMark, txtName);
    m_nameMark->setToolTip(nameMark);
    m_nameMark->setVisible(!nameMark.isEmpty());
    txtName->setToolTip(nameMark);
    txtName->setAccessibleDescription(nameMark.isEmpty() ? tr("The name the peer sees") : nameMark);
}

void ConnectWindow::moveFocus(ConnectModel::Focus focus)
{
    if (focus == ConnectModel::Focus::Connect) {
        cmdConnect->setFocus(Qt::OtherFocusReason);
        return;
    }
    txtIP->setFocus(Qt::OtherFocusReason);
    txtIP->selectAll();
}

void ConnectWindow::closeForHandOff()
{
    m_handingOff = true;
    setAttribute(Qt::WA_DeleteOnClose);
    close();
}

void ConnectWindow::offerFoundServers(FoundServers *servers)
{
    m_suggestionFilter = new FoundServersFilter(this);
    m_suggestionFilter->setSourceModel(servers);
    // The list narrows itself to what was typed; the completer shows it as it is.
    m_suggestions = new QCompleter(m_suggestionFilter, this);
    m_suggestions->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_suggestions->setCaseSensitivity(Qt::CaseInsensitive);
    m_suggestions->setMaxVisibleItems(8);
    txtIP->setCompleter(m_suggestions);
    // Before the box's own completion step, so that it shows the narrowed list.
    connect(txtIP, &QLineEdit::textEdited, m_suggestionFilter, &FoundServersFilter::setTyped);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_suggestionFilter, signal, this, &ConnectWindow::fitSuggestions);
    connect(m_suggestionFilter, &QAbstractItemModel::dataChanged, this, &ConnectWindow::fitSuggestions);
    connect(m_suggestionFilter, &QAbstractItemModel::layoutChanged, this, &ConnectWindow::fitSuggestions);
    connect(m_suggestionFilter, &QAbstractItemModel::modelReset, this, &ConnectWindow::fitSuggestions);
    connect(servers, &FoundServers::availableChanged, this,
            [this, servers] { m_model.setDiscoveryAvailable(servers->available()); });
    m_model.setDiscoveryAvailable(servers->available());
}

void ConnectWindow::fitSuggestions()
{
    // The list may be wider than the box: it floats above the window, and an
    // entry cut short would hide the very address it offers.
    QAbstractItemView *popup = m_suggestions->popup();
    const QFontMetrics metrics(popup->font());
    int widest = 0;
    for (int row = 0; row < m_suggestionFilter->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(m_suggestionFilter->index(row, 0).data().toString()));
    const int scrollBar = popup->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int margins = 2 * popup->frameWidth() + scrollBar + 4 * metrics.averageCharWidth();
    const int limit = screen() ? screen()->availableGeometry().width() * 2 / 3 : 640;
    popup->setMinimumWidth(std::min(widest + margins, limit));
}

void ConnectWindow::showSuggestions()
{
    if (!m_suggestions)
        return;
    m_suggestionFilter->setTyped(QString());
    if (m_suggestionFilter->rowCount() == 0)
        return;
    m_suggestions->complete();
    // Down then Enter takes the first server found.
    m_suggestions->popup()->setCurrentIndex(m_suggestions->completionModel()->index(0, 0));
}

bool ConnectWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QString offered = m_model.offeredAddress();
    if (watched == txtIP && event->type() == QEvent::FocusIn && !offered.isEmpty() && txtIP->text() == offered) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, txtIP, [box = txtIP, offered] {
            if (box->hasFocus() && box->text() == offered)
                box->selectAll();
        });
    }
    if (watched == txtIP && event->type() == QEvent::KeyPress && m_suggestions
        && !m_suggestions->popup()->isVisible()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            showSuggestions();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ConnectWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Before a connection stands, nothing else is visible: the program ends.
    if (!m_handingOff)
        emit closedByUser();
}

void ConnectWindow::reject()
{
    // Escape stops the listening or the attempts; only the close box ends the
    // program.
    m_model.cancel();
}
