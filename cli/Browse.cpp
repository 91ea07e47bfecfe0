/*
 * Gathers announced servers for a fixed time, then prints them all at once. The browser feeds the
 * list model from construction on, start() only arms the single-shot timer, and its timeout runs
 * report(), which reads the rows and emits finished() once.
 */
#include "Browse.h"

#include "cli/ExitStatus.h"
#include "cli/Options.h"
#include "discovery/AvahiPublisher.h"

#include <QIODevice>

ServerBrowse::ServerBrowse(const Options &options, QIODevice *out, QIODevice *err, QObject *parent)
    : QObject(parent)
    , m_out(out)
    , m_err(err)
    , m_browser(QLatin1String(AvahiPublisher::kType))
{
    m_servers.setSource(&m_browser);
    m_looking.setSingleShot(true);
    // An explicit timeout of 0 is kept and reports on the next pass of the event loop; only an
    // absent one gives 3000 ms.
    m_looking.setInterval(options.timeoutMs.value_or(Options::kBrowseMs));
    connect(&m_looking, &QTimer::timeout, this, &ServerBrowse::report);
}

void ServerBrowse::start()
{
    m_looking.start();
}

void ServerBrowse::report()
{
    // Checked first, so that missing discovery is not taken for an empty network, which prints
    // nothing and still ends with kCompleted.
    if (!m_browser.available()) {
        m_err->write("tandem-cli: no discovery here: is avahi-daemon running, and the system bus?\n");
        emit finished(ExitStatus::kNoConnection);
        return;
    }
    for (int row = 0; row < m_servers.rowCount(); ++row) {
        const QModelIndex index = m_servers.index(row, 0);
        const QStringList fields{
                index.data(FoundServers::NicknameRole).toString(), index.data(FoundServers::HostRole).toString(),
                index.data(FoundServers::AddressRole).toString(), index.data(FoundServers::PortRole).toString()};
        m_out->write((fields.join(u'\t') + u'\n').toUtf8());
    }
    emit finished(ExitStatus::kCompleted);
}
