#include "ConnectWindow.h"

#include "adapters/SocketControl.h"
#include "core/Rendezvous.h"
#include "core/Words.h"
#include "desktop/ClickLabel.h"
#include "desktop/Dialogs.h"
#include "desktop/Program.h"
#include "desktop/Remembered.h"
#include "desktop/ToolTitleBar.h"
#include "desktop/Twips.h"
#include "discovery/FoundServers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QGroupBox>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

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

} // namespace

ConnectWindow::ConnectWindow(Program &program)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Connect"));
    // Too narrow for the title in the frame Qt draws on some Wayland desktops.
    ToolTitleBar::keepTitleWhole(this);
    buildControls();
    describeControls();
    load();
    connect(&m_program, &Program::attemptFailed, this, &ConnectWindow::showAttemptFailed);
    connect(&m_program, &Program::handOffNews, this, &ConnectWindow::showHandOffNews);
    // The server answered, if only to turn us away: the address was right.
    Rendezvous *rendezvous = m_program.rendezvous();
    connect(rendezvous, &Rendezvous::waitingForServer, this, &ConnectWindow::rememberServer);
    connect(rendezvous, &Rendezvous::turnedAway, this, &ConnectWindow::rememberServer);
    connect(rendezvous, &Rendezvous::refusedAgain, this, &ConnectWindow::showTurnedAway);
}

void ConnectWindow::buildControls()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips::rect(this, 0, 0, 2415, 735));

    cmdServer = new QPushButton(QStringLiteral("&Server"), Frame1);
    cmdServer->setObjectName(QStringLiteral("cmdServer"));
    cmdServer->setGeometry(Twips::rect(this, 120, 240, 975, 375));
    connect(cmdServer, &QPushButton::clicked, this, &ConnectWindow::chooseServer);

    cmdClient = new QPushButton(QStringLiteral("C&lient"), Frame1);
    cmdClient->setObjectName(QStringLiteral("cmdClient"));
    cmdClient->setGeometry(Twips::rect(this, 1320, 240, 975, 375));
    connect(cmdClient, &QPushButton::clicked, this, &ConnectWindow::chooseClient);

    txtIP = new QLineEdit(this);
    txtIP->setObjectName(QStringLiteral("txtIP"));
    txtIP->setGeometry(Twips::rect(this, 120, 840, 2175, 285));

    txtName = new QLineEdit(QStringLiteral("Guest"), this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(Twips::rect(this, 120, 1200, 2175, 285));

    // What the retries are doing, at the end of the address box.
    m_statusMark = txtIP->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_statusMark->setObjectName(QStringLiteral("statusMark"));
    m_statusMark->setVisible(false);

    lblIP = new ClickLabel(this);
    lblIP->setObjectName(QStringLiteral("lblIP"));
    lblIP->setGeometry(Twips::rect(this, 120, 1560, 2175, 255));
    lblIP->setAlignment(Qt::AlignCenter);
    lblIP->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblIP->setTextFormat(Qt::PlainText);
    lblIP->setAutoFillBackground(false);
    lblIP->setForegroundRole(QPalette::WindowText);
    connect(lblIP, &ClickLabel::clicked, this, &ConnectWindow::copyLocalIP);

    cmdConnect = new QPushButton(QStringLiteral("&Connect"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdConnect->setGeometry(Twips::rect(this, 720, 1920, 975, 375));
    connect(cmdConnect, &QPushButton::clicked, this, &ConnectWindow::clickConnect);

    // Below the specified client area, which keeps its controls where they are:
    // a few lines of text, and the window taller by them.
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setAlignment(Qt::AlignCenter);
    const QRect specified(QPoint(0, 0), Twips::size(this, 2415, 2385));
    const QRect across = Twips::rect(this, 120, 0, 2175, 0);
    lblStatus->setGeometry(across.x(), specified.height(), across.width(),
                           kStatusLines * lblStatus->fontMetrics().lineSpacing());
    setFixedSize(specified.width(), lblStatus->geometry().bottom() + 1 + Twips::size(this, 0, 120).height());

    // Enter presses Connect alone, and only while it is enabled.
    for (QPushButton *button : {cmdServer, cmdClient, cmdConnect})
        button->setAutoDefault(false);
    cmdConnect->setDefault(true);

    QWidget::setTabOrder(cmdServer, cmdClient);
    QWidget::setTabOrder(cmdClient, txtIP);
    QWidget::setTabOrder(txtIP, cmdConnect);
    QWidget::setTabOrder(cmdConnect, txtName);
    cmdServer->setFocus();

    tmrClient = new QTimer(this);
    tmrClient->setInterval(Rendezvous::kRetryMs);
}

void ConnectWindow::describeControls()
{
    const struct
    {
        QWidget *control;
        const char *name;
        const char *description;
    } controls[] = {
            {Frame1, "Role", "Server listens for the peer; Client connects to the peer's address"},
            {cmdServer, "Server", "Wait for the peer to connect to this machine"},
            {cmdClient, "Client", "Connect to the peer's machine"},
            {txtIP, "Server's address", "The address or host name of the peer that listens"},
            {txtName, "Nickname", "The name the peer sees"},
            {lblIP, "Your address", "This machine's address; a click or Alt+I copies it into the address box"},
            {cmdConnect, "Connect", "Listen as server, or keep trying the server's address as client"},
            {lblStatus, "Status", "What the window is doing, and what happened last"},
    };
    for (const auto &c : controls) {
        c.control->setAccessibleName(QString::fromLatin1(c.name));
        c.control->setAccessibleDescription(QString::fromLatin1(c.description));
    }

    // The label takes no focus, so that the tab order stays as it is; a shortcut
    // does what its click does.
    auto *copyShortcut = new QShortcut(kCopyAddressKey, this);
    connect(copyShortcut, &QShortcut::activated, this, &ConnectWindow::copyLocalIP);
}

void ConnectWindow::load()
{
    txtIP->setEnabled(false);
    cmdConnect->setEnabled(false);
    lblIP->setText(m_program.localIP());
    showStatus(Status::Idle, QString());
    // The nickname used last, "Guest" the first time.
    const QString nickname = Remembered::text(Remembered::kNickname);
    if (!nickname.isEmpty())
        txtName->setText(nickname);
    // Typing replaces the address the Client button put there.
    txtIP->installEventFilter(this);
}

void ConnectWindow::chooseServer()
{
    cmdServer->setEnabled(false);
    cmdClient->setEnabled(false);
    txtIP->setEnabled(false);
    cmdConnect->setEnabled(true);
    strRole = QStringLiteral("Server");
    // Nothing more to type: Enter or Space listens.
    cmdConnect->setFocus(Qt::OtherFocusReason);
}

void ConnectWindow::chooseClient()
{
    cmdServer->setEnabled(false);
    cmdClient->setEnabled(false);
    txtIP->setEnabled(true);
    cmdConnect->setEnabled(true);
    // The server's address used last, "Server's IP" the first time.
    const QString address = Remembered::text(Remembered::kServerAddress);
    m_offeredAddress = address.isEmpty() ? QStringLiteral("Server's IP") : address;
    txtIP->setText(m_offeredAddress);
    strRole = QStringLiteral("Client");
    // What is typed next replaces the offered address, and never the nickname.
    editAddress();
}

void ConnectWindow::editAddress()
{
    txtIP->setFocus(Qt::OtherFocusReason);
    txtIP->selectAll();
}

void ConnectWindow::copyLocalIP()
{
    txtIP->setText(m_program.localIP());
}

void ConnectWindow::rememberServer()
{
    if (strRole == QLatin1String("Client") && !m_tryingAddress.isEmpty())
        Remembered::keep(Remembered::kServerAddress, m_tryingAddress.trimmed());
}

QString ConnectWindow::notAnAddress(const QString &text)
{
    QString host = text.trimmed();
    if (host.isEmpty())
        return Words::noAddressGiven();
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    // Qt would read "10.0.0. 5" as an address; nobody types a blank on purpose.
    if (host.contains(QRegularExpression(QStringLiteral("\\s"))))
        return Words::notAnAddress(text.trimmed());
    if (!QHostAddress(host).isNull())
        return QString();
    // A host name: labels of letters, digits and hyphens (international ones as
    // their ASCII form), dot-separated, and no all-numeric last one, which would
    // be a mistyped IPv4 address.
    const QString ace = QString::fromLatin1(QUrl::toAce(host));
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?$"));
    static const QRegularExpression numeric(QStringLiteral("^[0-9]+$"));
    QStringList labels = ace.split(u'.');
    if (labels.size() > 1 && labels.last().isEmpty())
        labels.removeLast(); // the root's dot, "example.org."
    bool named = !ace.isEmpty() && ace.size() <= 253 && !numeric.match(labels.last()).hasMatch();
    for (const QString &part : std::as_const(labels))
        named = named && label.match(part).hasMatch();
    return named ? QString() : Words::notAnAddress(text.trimmed());
}

void ConnectWindow::clickConnect()
{
    if (isConnecting())
        cancelConnecting();
    else
        Connect();
}

void ConnectWindow::Connect()
{
    Remembered::keep(Remembered::kNickname, txtName->text());
    const QString caption = Words::welcomeTitle(txtName->text());
    if (strRole == QStringLiteral("Server")) {
        const QString error = m_program.listen(caption);
        if (error.isEmpty()) {
            setStage(Stage::Listening);
            showStatus(Status::Listening, Words::listeningForPeer(m_program.port()));
        } else {
            setStage(Stage::Choosing);
            showStatus(Status::Idle, Words::notListening(m_program.port(), error));
            m_program.dialogs().inform(this, Words::cannotListenBox(m_program.port(), error), Words::connectTitle());
        }
    } else if (strRole == QStringLiteral("Client")) {
        // Told at once: trying it would only fail again and again.
        const QString why = notAnAddress(txtIP->text());
        if (!why.isEmpty()) {
            showStatus(Status::Failed, why, Words::typeServerAddress());
            editAddress();
            return;
        }
        m_program.prepareClient(caption);
        // Every attempt goes to the address as it was now: the box is locked
        // while they run, so that nothing half typed is ever tried.
        setStage(Stage::Trying);
        showTrying(txtIP->text());
        m_program.connectTo(txtIP->text(), tmrClient);
    }
}

void ConnectWindow::cancelConnecting()
{
    if (!isConnecting())
        return;
    const bool listening = m_stage == Stage::Listening;
    m_program.cancelConnecting();
    tmrClient->stop();
    setStage(Stage::Choosing);
    if (listening) {
        showStatus(Status::Idle, Words::stoppedListeningStatus());
    } else {
        showStatus(Status::Idle, Words::stoppedTryingStatus(m_tryingAddress.trimmed()));
        editAddress();
    }
}

void ConnectWindow::setStage(Stage stage)
{
    m_stage = stage;
    const bool busy = isConnecting();
    cmdConnect->setText(busy ? QString::fromLatin1(kCancelCaption) : QStringLiteral("&Connect"));
    cmdConnect->setAccessibleName(busy ? QStringLiteral("Cancel") : QStringLiteral("Connect"));
    // Enter never cancels by accident; Escape does it on purpose.
    cmdConnect->setDefault(!busy);
    txtIP->setReadOnly(stage == Stage::Trying);
    // Once the listening or the attempts are over, the other role may be chosen.
    if (!busy && !strRole.isEmpty()) {
        cmdServer->setEnabled(true);
        cmdClient->setEnabled(true);
    }
}

void ConnectWindow::showStatus(Status status, const QString &shown, const QString &more)
{
    // In the status line, and again in the tooltips; the title, elided in the
    // narrow frame, stays "Connect".
    const QString detail = more.isEmpty() ? shown : shown + u'\n' + more;
    m_status = detail;
    lblStatus->setText(inStatusLines(shown, lblStatus->font(), lblStatus->width()));
    lblStatus->setToolTip(detail);
    setAccessibleDescription(detail);
    cmdConnect->setToolTip(isConnecting() ? Words::escapeStops(detail) : detail);
    showAddressTip();
    const QString copyHint = Words::copyAddressHint();
    lblIP->setToolTip(detail.isEmpty() ? copyHint : detail + u'\n' + copyHint);
    // The server's address box is disabled and empty: it tells that the window listens.
    txtIP->setPlaceholderText(status == Status::Listening ? Words::listeningPlaceholder(m_program.port()) : QString());
    const bool marked = status == Status::Trying || status == Status::Failed;
    if (marked) {
        m_statusMark->setIcon(style()->standardIcon(status == Status::Failed ? QStyle::SP_MessageBoxWarning
                                                                             : QStyle::SP_BrowserReload));
        m_statusMark->setToolTip(detail);
    }
    m_statusMark->setVisible(marked);
}

void ConnectWindow::showTrying(const QString &address)
{
    m_tryingAddress = address;
    m_failedAttempts = 0;
    showStatus(Status::Trying, Words::tryingToReachStatus(address.trimmed()), Words::onPort(m_program.port()));
}

void ConnectWindow::showHandOffNews(const QString &text)
{
    const bool listening = strRole == QStringLiteral("Server");
    showStatus(listening                                                            ? Status::Listening
                       : tmrClient->isActive() || text == Words::waitingForServer() ? Status::Trying
                                                                                    : Status::Failed,
               text);
}

void ConnectWindow::showTurnedAway(const QString &nickname, const QString &address)
{
    showStatus(Status::Listening, Words::turnedAway(nickname, address), Words::turnedAwayFrom(address));
}

void ConnectWindow::showAttemptFailed(const QString &address, const QString &reason)
{
    // Word of an address no longer in the box is stale.
    if (address != m_tryingAddress || !tmrClient->isActive())
        return;
    if (reason == QLatin1String(SocketControl::kHostNotFound)) {
        // The name has no address: the next attempt would find none either.
        m_program.cancelConnecting();
        tmrClient->stop();
        setStage(Stage::Choosing);
        showStatus(Status::Failed, Words::hostFailed(address.trimmed(), reason), Words::nameHasNoAddress());
        editAddress();
        return;
    }
    ++m_failedAttempts;
    showStatus(Status::Failed, Words::tryingFailed(address.trimmed(), reason),
               Words::attemptsFailedSoFar(m_program.port(), m_failedAttempts));
}

QString ConnectWindow::nickname() const
{
    return txtName->text();
}

void ConnectWindow::stopRetrying()
{
    tmrClient->stop();
    setStage(Stage::Choosing);
}

void ConnectWindow::closeForHandOff()
{
    // The nickname is read again at hand-off: the one the peer gets is the one kept.
    Remembered::keep(Remembered::kNickname, txtName->text());
    rememberServer();
    m_handingOff = true;
    tmrClient->stop();
    setAttribute(Qt::WA_DeleteOnClose); // its timer goes with it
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
    txtIP->installEventFilter(this);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_suggestionFilter, signal, this, &ConnectWindow::fitSuggestions);
    connect(m_suggestionFilter, &QAbstractItemModel::dataChanged, this, &ConnectWindow::fitSuggestions);
    connect(m_suggestionFilter, &QAbstractItemModel::layoutChanged, this, &ConnectWindow::fitSuggestions);
    connect(m_suggestionFilter, &QAbstractItemModel::modelReset, this, &ConnectWindow::fitSuggestions);

    auto explain = [this, servers] {
        m_discoveryTip = servers->available() ? Words::serversFound() : Words::noDiscovery();
        showAddressTip();
    };
    connect(servers, &FoundServers::availableChanged, this, explain);
    explain();
}

void ConnectWindow::showAddressTip()
{
    // What the window is doing first, then what discovery offers; a server
    // is offered nothing.
    QStringList lines;
    const QString discovery = strRole == QLatin1String("Server") ? QString() : m_discoveryTip;
    for (const QString &line : {m_status, discovery}) {
        if (!line.isEmpty())
            lines << line;
    }
    txtIP->setToolTip(lines.join(u'\n'));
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
    if (watched == txtIP && event->type() == QEvent::FocusIn && !m_offeredAddress.isEmpty()
        && txtIP->text() == m_offeredAddress) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, txtIP, [box = txtIP, offered = m_offeredAddress] {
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
    cancelConnecting();
}
