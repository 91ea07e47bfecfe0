#include "Browse.h"

#include "cli/ExitStatus.h"
#include "cli/Options.h"
#include "discovery/AvahiBrowser.h"
#include "discovery/AvahiPublisher.h"
#include "discovery/FoundServers.h"

#include <QEventLoop>
#include <QIODevice>
#include <QTimer>

int browseServers(const Options &options, QIODevice *out, QIODevice *err)
{
    AvahiBrowser browser{QLatin1String(AvahiPublisher::kType)};
    FoundServers servers;
    servers.setSource(&browser);

    QEventLoop loop;
    QTimer::singleShot(options.timeoutMs.value_or(Options::kBrowseMs), &loop, &QEventLoop::quit);
    loop.exec();

    if (!browser.available()) {
        err->write("tandem-cli: no discovery here: is avahi-daemon running, and the system bus?\n");
        return ExitStatus::kNoConnection;
    }
    for (int row = 0; row < servers.rowCount(); ++row) {
        const QModelIndex index = servers.index(row, 0);
        const QStringList fields{
                index.data(FoundServers::NicknameRole).toString(), index.data(FoundServers::HostRole).toString(),
                index.data(FoundServers::AddressRole).toString(), index.data(FoundServers::PortRole).toString()};
        out->write((fields.join(u'\t') + u'\n').toUtf8());
    }
    return ExitStatus::kCompleted;
}
