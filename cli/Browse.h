#pragma once

#include "discovery/AvahiBrowser.h"
#include "discovery/FoundServers.h"

#include <QObject>
#include <QTimer>

class QIODevice;
struct Options;

// tandem-cli browse: the servers announced on the local network, one a line
// ("nickname<TAB>host<TAB>address<TAB>port", the same cleaned text the Connect
// window suggests), after looking for as long as asked. It looks on the program's
// own event loop; finished() gives the exit status.
class ServerBrowse : public QObject
{
    Q_OBJECT
public:
    ServerBrowse(const Options &options, QIODevice *out, QIODevice *err, QObject *parent = nullptr);
    void start();

signals:
    void finished(int status);

private:
    void report();

    QIODevice *m_out;
    QIODevice *m_err;
    AvahiBrowser m_browser;
    FoundServers m_servers;
    QTimer m_looking;
};
