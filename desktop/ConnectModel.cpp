#include "ConnectModel.h"

#include "adapters/TextCodec.h"
#include "core/AttemptFailure.h"
#include "core/PeerText.h"
#include "core/Units.h"
#include "core/Words.h"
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
    return isConnecting() ? tr("C&ancel") : tr("&Connect");
}

QString ConnectModel::connectName() const
{
    return isConnecting() ? tr("Cancel") : tr("Connect");
}

QString ConnectModel::placeholder() const
{
    // The server's address box is disabled and empty: it tells that the window listens.
    return m_stage == Stage::Listening ? Words::listeningPlaceholder(m_port) : QString();
}

QString ConnectModel::shortPlaceholder() const
{
    return m_stage == Stage::Listening ? Words::listeningShort() : QString();
}

QString ConnectModel::addressTip() const
{
    // What the window is doing first, then what discovery offers; a server is
    // offered nothing.
    QStringList lines;
    if (!status().isEmpty())
        lines << status();
    if (m_role != Role::Server)
        lines << (m_discovery ? Words::serversFound() : Words::noDiscovery());
    return lines.join(u'\n');
}

QString ConnectModel::connectTip() const
{
    return isConnecting() ? status() + u'\n' + Words::cancelHint() : status();
}

QString ConnectModel::ownAddressTip() const
{
    return status().isEmpty() ? Words::copyAddressHint() : status() + u'\n' + Words::copyAddressHint();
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
    m_offeredAddress = address.isEmpty() ? Words::offeredAddress() : address;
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

QString ConnectModel::nicknameMark() const
{
    const QString carried = TextCodec::fromWire(TextCodec::toWire(m_nickname));
    return carried == m_nickname ? QString() : Words::peerReads(carried);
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
    return Words::welcomeTitle(m_nickname);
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
        showStatus(Mark::Warning, why, Words::typeServerAddress());
        emit focusWanted(Focus::Address);
        return;
    }
    // Every attempt goes to the address as it is now.
    m_tryingAddress = m_address;
    m_failedAttempts = 0;
    m_stage = Stage::Trying;
    showStatus(Mark::Trying, Words::tryingToReachStatus(m_address), Words::onPort(m_port));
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
        showStatus(Mark::None, Words::stoppedListeningStatus());
    } else {
        showStatus(Mark::None, Words::stoppedTryingStatus(m_tryingAddress));
        emit focusWanted(Focus::Address);
    }
}

// The run's news.

void ConnectModel::listening()
{
    m_stage = Stage::Listening;
    showStatus(Mark::None, Words::listeningForPeer(m_port));
}

void ConnectModel::notListening(const QString &error)
{
    m_stage = Stage::Choosing;
    showStatus(Mark::None, Words::notListening(m_port, error));
    emit problem(Words::cannotListenBox(m_port, error));
}

void ConnectModel::attemptFailed(const QString &address, const QString &reason)
{
    // Word of an address no longer tried is stale.
    if (m_stage != Stage::Trying || address != m_tryingAddress)
        return;
    ++m_failedAttempts;
    showStatus(Mark::Warning, Words::tryingFailed(address, reason),
               Words::attemptsFailedSoFar(m_port, m_failedAttempts));
}

void ConnectModel::attemptsEnded(const QString &address, const QString &reason, bool hostNotFound)
{
    if (m_stage != Stage::Trying || address != m_tryingAddress)
        return;
    m_stage = Stage::Choosing;
    showStatus(Mark::Warning, Words::hostFailed(address, reason), Words::noMoreAttempts(hostNotFound));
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
    showStatus(Mark::None, Words::acceptingStalled(reason));
}

void ConnectModel::waitingForServer()
{
    // The server answered: the address was right.
    rememberServer();
    showStatus(Mark::Trying, Words::waitingForServer());
}

void ConnectModel::turnedAway()
{
    rememberServer();
    m_stage = Stage::Choosing;
    // Nothing wrong with the address: no mark in its box.
    showStatus(Mark::None, Words::serverDeclined());
}

void ConnectModel::declined(const QString &nickname, const QString &address)
{
    showStatus(Mark::None, Words::declinedAdmission(nickname, address));
}

void ConnectModel::unanswered(const QString &nickname, const QString &address)
{
    showStatus(Mark::None, Words::unansweredAdmission(nickname, address));
}

void ConnectModel::questionsPaused(int declines, int seconds)
{
    showStatus(Mark::None, Words::questionsPaused(declines, seconds));
}

void ConnectModel::refusedAgain(const QString &nickname, const QString &address)
{
    showStatus(Mark::None, Words::turnedAway(nickname, address), Words::turnedAwayFrom(address));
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
