/*
 * Carries an admission request from the rendezvous to a timed box, and the user's answer back to
 * admit(). A request first waits for a reverse lookup or its time limit, whichever ends first, so
 * it may be void before its box opens. m_openId holds the id of the request whose box is open, and
 * 0 once that is answered or void; comparing ids keeps a late event of one request from touching
 * another's question.
 */
#include "AdmissionQuestion.h"

#include "adapters/SocketControl.h"
#include "core/PeerText.h"
#include "core/Words.h"
#include "discovery/FoundServers.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

AdmissionQuestion::AdmissionQuestion(Rendezvous &rendezvous, Dialogs &dialogs, const FoundServers &found, quint16 port,
                                     WhereToAsk whereToAsk)
    : m_rendezvous(rendezvous)
    , m_dialogs(dialogs)
    , m_found(found)
    , m_port(port)
    , m_whereToAsk(std::move(whereToAsk))
{
    connect(&m_rendezvous, &Rendezvous::admissionWanted, this, &AdmissionQuestion::ask);
    connect(&m_rendezvous, &Rendezvous::admissionVoid, this, [this](quint64 id) {
        if (id != m_openId)
            return;
        m_openId = 0;
        Dialogs::dismiss(m_box);
    });
}

QString AdmissionQuestion::text(const QString &nickname, const QString &address, const QString &hostName) const
{
    QStringList about;
    if (!hostName.isEmpty() && hostName != address)
        about << PeerText::inLine(hostName);
    // A client on this machine comes from one of our own addresses; without this list it could be
    // introduced under the nickname this server itself announces. A listing at our address but
    // another port still counts.
    const QList<QHostAddress> ours = QNetworkInterface::allAddresses();
    for (int row = 0; row < m_found.rowCount(); ++row) {
        const QModelIndex index = m_found.index(row);
        const QString listed = SocketControl::plainAddress(index.data(FoundServers::AddressRole).toString());
        // While we listen, a service on one of our addresses at our port is our own.
        const bool ourOwn =
                index.data(FoundServers::PortRole).toUInt() == m_port && ours.contains(QHostAddress(listed));
        if (listed == address && !ourOwn) {
            about << Words::foundOnNetworkAs(PeerText::inLine(index.data(FoundServers::NicknameRole).toString()));
            break;
        }
    }
    return Words::admissionBox(Words::admissionQuestion(address, about, nickname));
}

void AdmissionQuestion::ask(const Rendezvous::Request &request)
{
    // The host name only if it comes quickly: the peer waits meanwhile.
    auto asked = std::make_shared<bool>(false);
    // Started before the lookup so that its wait is taken off the time shown. What remains is
    // rounded up to whole seconds, at least 1: 29400 ms left give (29400 + 999) / 1000 = 30.
    QElapsedTimer since;
    since.start();
    auto ask = [this, asked, request, since](const QString &hostName) {
        // The lookup and the timer each hold a copy of this lambda but share the one flag, so
        // whichever comes second returns here. So does a request the rendezvous no longer asks
        // about.
        if (*asked || m_rendezvous.asking() != request.id)
            return;
        *asked = true;
        Dialogs::dismiss(m_box);
        m_openId = request.id;
        // The time limit runs from the question, the lookup's wait included.
        const int seconds = int(qMax<qint64>(1, (Rendezvous::kAdmissionMs - since.elapsed() + 999) / 1000));
        const Over over = m_whereToAsk();
        m_box = m_dialogs.askAdmission(
                over.window, text(request.nickname, request.address, hostName), Words::admissionTitle(), seconds,
                over.alongside, [self = QPointer<AdmissionQuestion>(this), id = request.id](Dialogs::Answer answer) {
                    if (!self)
                        return;
                    // A newer question may have taken m_openId by now, so only this box's own id
                    // is cleared.
                    if (self->m_openId == id)
                        self->m_openId = 0;
                    // Any answer but Yes refuses the client.
                    self->m_rendezvous.admit(id, answer == Dialogs::Yes);
                });
    };
    const int lookup = QHostInfo::lookupHost(request.address, this, [ask](const QHostInfo &info) {
        ask(info.error() == QHostInfo::NoError ? info.hostName() : QString());
    });
    // The timer is not stopped when the lookup answers first; it then finds the flag set and opens
    // nothing.
    QTimer::singleShot(kLookupLimitMs, this, [ask, lookup] {
        QHostInfo::abortHostLookup(lookup);
        ask(QString());
    });
}
