#include "ConnectModel.h"

#include "core/AttemptFailure.h"
#include "core/PeerText.h"
#include "core/Units.h"
#include "desktop/Remembered.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

ConnectModel::ConnectModel(const QString &ownAddress, quint16 port, QObject *parent)
    : QObject(parent)
    , m_ownAddress(ownAddress)
    , m_port(port)
    , m_nickname(QStringLiteral("Guest"))
{
    // The nickname used last, "Guest" the first time.
    const QString nickname = Remembered::text(Remembered::kNickname);
    if (!nickname.isEmpty())
        m_nickname = nickname;
}

QString ConnectModel::status() const
{
    return m_more.isEmpty() ? m_shown : m_shown + u'\n' + m_more;
}

QString ConnectModel::connectCaption() const
{
    return isConnecting() ? QStringLiteral("C&ancel") : QStringLiteral("&Connect");
}

QString ConnectModel::connectName() const
{
    return isConnecting() ? QStringLiteral("Cancel") : QStringLiteral("Connect");
}

QString ConnectModel::placeholder() const
{
    // The server's address box is disabled and empty: it tells that the window listens.
    return m_stage == Stage::Listening ? ConnectWords::listening(m_port) : QString();
}

QString ConnectModel::shortPlaceholder() const
{
    return m_stage == Stage::Listening ? QStringLiteral("Listening\u2026") : QString();
}

QString ConnectModel::addressTip() const
{
    // What the window is doing first, then what discovery offers; a server is
    // offered nothing.
    QStringList lines;
    if (!status().isEmpty())
        lines << status();
    if (m_role != Role::Server)
        lines << (m_discovery ? ConnectWords::discoveryFound() : ConnectWords::discoveryMissing());
    return lines.join(u'\n');
}

QString ConnectModel::connectTip() const
{
    return isConnecting() ? status() + u'\n' + ConnectWords::cancelHint() : status();
}

QString ConnectModel::ownAddressTip() const
{
    return status().isEmpty() ? ConnectWords::copyHint() : status() + u'\n' + ConnectWords::copyHint();
}

void ConnectModel::setDiscoveryAvailable(bool available)
{
    m_discovery = available;
    emit changed();
}

QString ConnectModel::notAnAddress(const QString &text)
{
    QString host = text.trimmed();
    if (host.isEmpty())
        return ConnectWords::noAddress();
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    // Qt would read "10.0.0. 5" as an address; nobody types a blank on purpose.
    if (host.contains(QRegularExpression(QStringLiteral("\\s"))))
        return ConnectWords::notAnAddress(text.trimmed());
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
    return named ? QString() : ConnectWords::notAnAddress(text.trimmed());
}

// The user's intents.

void ConnectModel::chooseServer()
{
    if (!rolesEnabled())
        return;
    m_role = Role::Server;
    m_stage = Stage::Chosen;
    emit changed();
    // Nothing more to type: Enter or Space listens.
    emit focusWanted(Focus::Connect);
}

void ConnectModel::chooseClient()
{
    if (!rolesEnabled())
        return;
    m_role = Role::Client;
    m_stage = Stage::Chosen;
    // The server's address used last, a hint the first time.
    const QString address = Remembered::text(Remembered::kServerAddress);
    m_offeredAddress = address.isEmpty() ? ConnectWords::offeredAddress() : address;
    m_address = m_offeredAddress;
    emit changed();
    // What is typed next replaces the offered address, and never the nickname.
    emit focusWanted(Focus::Address);
}

void ConnectModel::editAddress(const QString &text)
{
    if (text == m_address)
        return;
    m_address = text;
    // The warning was about the address as it was.
    if (m_mark == Mark::Warning && !isConnecting())
        m_mark = Mark::None;
    emit changed();
}

void ConnectModel::editNickname(const QString &text)
{
    if (text == m_nickname)
        return;
    m_nickname = text;
    emit changed();
}

void ConnectModel::copyOwnAddress()
{
    editAddress(m_ownAddress);
}

void ConnectModel::pressConnect()
{
    if (isConnecting())
        cancel();
    else
        connectNow();
}

QString ConnectModel::caption() const
{
    return QStringLiteral("Welcome [") + m_nickname + u']';
}

void ConnectModel::connectNow()
{
    if (m_role == Role::None)
        return;
    Remembered::keep(Remembered::kNickname, m_nickname);
    if (m_role == Role::Server) {
        emit listenWanted(caption());
        return;
    }
    // Told at once: trying it would only fail again and again.
    const QString why = notAnAddress(m_address);
    if (!why.isEmpty()) {
        showStatus(Mark::Warning, why, ConnectWords::typeAnAddress());
        emit focusWanted(Focus::Address);
        return;
    }
    // Every attempt goes to the address as it is now.
    m_tryingAddress = m_address;
    m_failedAttempts = 0;
    m_stage = Stage::Trying;
    showStatus(Mark::Trying, ConnectWords::trying(m_address), ConnectWords::onPort(m_port));
    emit connectWanted(m_address, caption());
}

void ConnectModel::cancel()
{
    if (!isConnecting())
        return;
    const bool listened = m_stage == Stage::Listening;
    emit cancelWanted();
    m_stage = Stage::Choosing;
    if (listened) {
        showStatus(Mark::None, ConnectWords::stoppedListening());
    } else {
        showStatus(Mark::None, ConnectWords::stoppedTrying(m_tryingAddress));
        emit focusWanted(Focus::Address);
    }
}

// The run's news.

void ConnectModel::listening()
{
    m_stage = Stage::Listening;
    showStatus(Mark::None, ConnectWords::listeningForPeer(m_port));
}

void ConnectModel::notListening(const QString &error)
{
    m_stage = Stage::Choosing;
    showStatus(Mark::None, ConnectWords::notListening(m_port, error));
    emit problem(ConnectWords::cannotListen(m_port, error));
}

void ConnectModel::attemptFailed(const QString &address, const QString &reason)
{
    // Word of an address no longer tried is stale.
    if (m_stage != Stage::Trying || address != m_tryingAddress)
        return;
    ++m_failedAttempts;
    showStatus(Mark::Warning, ConnectWords::attemptFailed(address, reason),
               ConnectWords::attemptsGoOn(m_port, m_failedAttempts));
}

void ConnectModel::attemptsEnded(const QString &address, const QString &reason, bool hostNotFound)
{
    if (m_stage != Stage::Trying || address != m_tryingAddress)
        return;
    m_stage = Stage::Choosing;
    showStatus(Mark::Warning, ConnectWords::attemptsEnded(address, reason), ConnectWords::noMoreAttempts(hostNotFound));
    emit focusWanted(Focus::Address);
}

void ConnectModel::serverSilent(const QString &text)
{
    if (m_stage != Stage::Trying)
        return;
    // The address was right; the user may wait on, or cancel.
    showStatus(Mark::Trying, text);
}

void ConnectModel::acceptingStalled(const QString &reason)
{
    showStatus(Mark::None, describeAcceptingStalled(reason));
}

void ConnectModel::waitingForServer()
{
    // The server answered: the address was right.
    rememberServer();
    showStatus(Mark::Trying, ConnectWords::waitingForServer());
}

void ConnectModel::turnedAway()
{
    rememberServer();
    m_stage = Stage::Choosing;
    // Nothing wrong with the address: no mark in its box.
    showStatus(Mark::None, ConnectWords::turnedAway());
}

void ConnectModel::declined(const QString &nickname, const QString &address)
{
    showStatus(Mark::None, ConnectWords::declined(nickname, address));
}

void ConnectModel::unanswered(const QString &nickname, const QString &address)
{
    showStatus(Mark::None, ConnectWords::unanswered(nickname, address));
}

void ConnectModel::questionsPaused(int declines, int seconds)
{
    showStatus(Mark::None, ConnectWords::questionsPaused(declines, seconds));
}

void ConnectModel::refusedAgain(const QString &nickname, const QString &address)
{
    showStatus(Mark::None, ConnectWords::refusedAgain(nickname, address), ConnectWords::refusedAgainWhere(address));
}

void ConnectModel::handedOff()
{
    // The nickname is read again at hand-off: the one the peer gets is the one kept.
    Remembered::keep(Remembered::kNickname, m_nickname);
    rememberServer();
}

void ConnectModel::rememberServer()
{
    if (m_role == Role::Client && !m_tryingAddress.isEmpty())
        Remembered::keep(Remembered::kServerAddress, m_tryingAddress.trimmed());
}

void ConnectModel::showStatus(Mark mark, const QString &shown, const QString &more)
{
    m_mark = mark;
    m_shown = shown;
    m_more = more;
    emit changed();
}

namespace ConnectWords {

QString listening(quint16 port)
{
    return QStringLiteral("Listening on port %1").arg(port);
}

QString listeningForPeer(quint16 port)
{
    return QStringLiteral("Listening on port %1 for the peer to connect").arg(port);
}

QString notListening(quint16 port, const QString &error)
{
    return QStringLiteral("Not listening on port %1: %2").arg(port).arg(error);
}

QString cannotListen(quint16 port, const QString &error)
{
    return QStringLiteral("The program cannot listen on port %1: %2").arg(port).arg(error);
}

QString stoppedListening()
{
    return QStringLiteral("Stopped listening");
}

QString trying(const QString &address)
{
    return QStringLiteral("Trying to reach %1").arg(address.trimmed());
}

QString onPort(quint16 port)
{
    return QStringLiteral("on port %1").arg(port);
}

QString stoppedTrying(const QString &address)
{
    return QStringLiteral("Stopped trying to reach %1").arg(address.trimmed());
}

QString attemptFailed(const QString &address, const QString &reason)
{
    return QStringLiteral("Trying to reach %1\n%2").arg(address.trimmed(), reason);
}

QString attemptsGoOn(quint16 port, int failed)
{
    return QStringLiteral("on port %1: %2 failed so far; the attempts go on")
            .arg(port)
            .arg(Units::count(failed, "attempt", "attempts"));
}

QString attemptsEnded(const QString &address, const QString &reason)
{
    return QStringLiteral("%1:\n%2").arg(address.trimmed(), reason);
}

QString noMoreAttempts(bool hostNotFound)
{
    return hostNotFound ? QStringLiteral("The name has no address: no more attempts")
                        : QStringLiteral("No more attempts");
}

QString noAddress()
{
    return QStringLiteral("No address given");
}

QString notAnAddress(const QString &text)
{
    return QStringLiteral("Not an address:\n%1").arg(text);
}

QString typeAnAddress()
{
    return QStringLiteral("Type the server's IP address or host name");
}

QString waitingForServer()
{
    return QStringLiteral("Waiting for the server to accept\u2026");
}

QString turnedAway()
{
    return QStringLiteral("The server declined, or is busy.");
}

QString declined(const QString &nickname, const QString &address)
{
    return QStringLiteral("Declined %1 (%2)").arg(PeerText::nicknameOrNone(nickname), address);
}

QString unanswered(const QString &nickname, const QString &address)
{
    return QStringLiteral("%1 (%2) was not let in: nobody answered in time")
            .arg(PeerText::nicknameOrNone(nickname), address);
}

QString questionsPaused(int declines, int seconds)
{
    return QStringLiteral("%1 requests declined in the last minute: new requests are ignored for %2 s")
            .arg(declines)
            .arg(seconds);
}

QString refusedAgain(const QString &nickname, const QString &address)
{
    if (nickname.isEmpty())
        return QStringLiteral("A client at %1 was turned away: declined less than a minute ago").arg(address);
    return QStringLiteral("%1 was turned away: declined less than a minute ago").arg(PeerText::inLine(nickname));
}

QString refusedAgainWhere(const QString &address)
{
    return QStringLiteral("from %1; listening goes on").arg(address);
}

QString offeredAddress()
{
    return QStringLiteral("Server's IP");
}

QString discoveryFound()
{
    return QStringLiteral("Press Down for the servers found on the network.");
}

QString discoveryMissing()
{
    return QStringLiteral("No automatic discovery of servers is available here: type the server's address.");
}

QString copyHint()
{
    return QStringLiteral("Click or press Alt+I to copy this address into the address box");
}

QString cancelHint()
{
    return QStringLiteral("Escape or Alt+A stops");
}

QString admissionQuestion(const QString &whoWants)
{
    return QStringLiteral("%1 Accept?").arg(whoWants);
}

QString admissionTitle()
{
    return QStringLiteral("Connection request");
}

QString foundAs(const QString &nickname)
{
    return QStringLiteral("found on the network as %1").arg(nickname);
}

QString againListening(quint16 port)
{
    return QStringLiteral("Listening on port %1\u2026").arg(port);
}

QString againTrying(const QString &address)
{
    return QStringLiteral("Trying to reach %1\u2026").arg(address);
}

QString againAttemptFailed(const QString &address, const QString &reason)
{
    return QStringLiteral("Trying to reach %1: %2; the attempts go on").arg(address, reason);
}

QString againNoMoreAttempts(const QString &address, const QString &reason)
{
    return QStringLiteral("%1: %2; no more attempts").arg(address, reason);
}

QString againStoppedListening()
{
    return QStringLiteral("Stopped listening.");
}

QString againStoppedTrying(const QString &address)
{
    return QStringLiteral("Stopped trying to reach %1.").arg(address);
}

} // namespace ConnectWords
