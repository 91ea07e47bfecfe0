#include "Attention.h"

#include "desktop/Notifier.h"
#include "desktop/PeerWindow.h"

Attention::Attention(PeerWindow &window, Notifier *notifier)
    : QObject(&window)
    , m_window(window)
    , m_notifier(notifier)
{
    Session *session = window.session();
    connect(session, &Session::peerChat, this, &Attention::onPeerChat);
    connect(session, &Session::phaseChanged, this, &Attention::onPhaseChanged);
    connect(session, &Session::transferEnded, this, &Attention::onTransferEnded);
    connect(session, &Session::peerLeft, this, &Attention::onPeerLeft);
}

QString Attention::bounded(const QString &text, int max)
{
    QString line;
    line.reserve(qMin<qsizetype>(text.size(), max + 1));
    for (const QChar c : text) {
        const bool blank =
                c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        line += blank ? u' ' : c;
    }
    line = line.simplified();
    if (line.size() <= max)
        return line;
    // Cut between characters, never inside a surrogate pair.
    qsizetype cut = max - 1;
    if (cut > 0 && line.at(cut).isLowSurrogate())
        --cut;
    return line.left(cut) + QChar(0x2026);
}

QString Attention::nickname() const
{
    return bounded(m_window.session()->peerName(), kMaxNickname);
}

void Attention::onPeerChat(const QString &text)
{
    call(QStringLiteral("%1 says").arg(nickname()), text);
}

void Attention::onPhaseChanged()
{
    const Session::ReceivePhase phase = m_window.session()->receivePhase();
    const bool offered = phase == Session::ReceivePhase::Asking && m_receivePhase != phase;
    m_receivePhase = phase;
    // Raised before the question opens, which waits for the user.
    if (offered)
        call(QStringLiteral("%1 offers a file").arg(nickname()), m_window.session()->strFileName());
}

void Attention::onTransferEnded(const TransferReport &report)
{
    using Outcome = TransferReport::Outcome;
    const bool sent = report.direction == TransferReport::Direction::Sent;
    // A decline on this side was the user's own answer.
    if (!sent && report.outcome == Outcome::Declined)
        return;
    QString summary;
    switch (report.outcome) {
    case Outcome::Completed:
        summary = sent ? QStringLiteral("Sent to %1") : QStringLiteral("Received from %1");
        break;
    case Outcome::Declined:
        summary = QStringLiteral("%1 declined the file");
        break;
    case Outcome::Stopped:
        summary = QStringLiteral("The transfer with %1 stopped");
        break;
    case Outcome::Failed:
        summary = QStringLiteral("The transfer with %1 failed");
        break;
    case Outcome::Lost:
        summary = QStringLiteral("The transfer with %1 was cut off");
        break;
    }
    QString body = report.fileName;
    if (!report.reason.isEmpty())
        body += QStringLiteral(": ") + report.reason;
    call(summary.arg(nickname()), body);
}

void Attention::onPeerLeft(const QString &reason)
{
    call(QStringLiteral("%1 has left").arg(nickname()),
         reason.isEmpty() ? QStringLiteral("The connection is closed.") : reason);
}

void Attention::call(const QString &summary, const QString &body)
{
    // The user is looking already, or the window is not on the screen at all.
    if (!m_notifier || !m_window.isVisible() || m_window.isActiveWindow())
        return;
    m_notifier->alert(&m_window);
    m_notifier->notify(summary, bounded(body, kMaxBody));
}
