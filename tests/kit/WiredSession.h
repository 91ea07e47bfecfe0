#pragma once

#include "RawPeer.h"
#include "ScriptedUser.h"
#include "TestLink.h"

#include "adapters/SocketControl.h"
#include "core/Clock.h"
#include "core/Session.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <utility>

namespace TestKit {

// The transcript lines a session's signals make: its notices and chat lines.
inline void keepLines(Session &session, QStringList &lines)
{
    QObject::connect(&session, &Session::notice, [&lines](const QString &text) { lines << "*** " + text; });
    QObject::connect(&session, &Session::chatLine, [&lines](const QString &nick, const QString &text) {
        lines << nick + QStringLiteral(":\t") + text;
    });
    QObject::connect(&session, &Session::chatContinued,
                     [&lines](const QString &, const QString &text) { lines << QStringLiteral("\u2026") + text; });
}

// A session in the Server role on a real connection, a raw peer on the other end,
// both greeted; what the session tells is kept as transcript lines and progress.
struct WiredSession
{
    RawPeer raw;
    SocketControl *link = acceptFrom(raw);
    Session session{link ? static_cast<Link *>(link) : new TestLink};
    ScriptedUser user{session};
    QStringList lines;
    QList<QPair<qint64, qint64>> progress;

    bool start()
    {
        if (!link)
            return false;
        keepLines(session, lines);
        QObject::connect(&session, &Session::progressChanged,
                         [this](qint64 done, qint64 total) { progress << qMakePair(done, total); });
        session.greet(QStringLiteral("Alice"));
        if (!raw.waitForBytes(9) || raw.take(9) != "NickAlice")
            return false;
        raw.send("NickRaw");
        if (!QTest::qWaitFor([this] { return session.strNick() == QLatin1String("Raw"); }, 5000))
            return false;
        // The greeting's notice is the fixture's; each test looks at what follows it.
        if (lines != QStringList{QStringLiteral("*** Connected to Raw (127.0.0.1).")})
            return false;
        lines.clear();
        return true;
    }
    QString transcript() const { return lines.join(u'\n'); }
    Alarm *quietTimer() const { return session.findChild<Alarm *>(QStringLiteral("quietTimer")); }
    // Sends bytes as one arrival and waits until the session has handled them and
    // all the raw peer sent before.
    bool arrive(const QByteArray &bytes)
    {
        raw.send(bytes);
        const qint64 all = raw.sentBytes;
        return QTest::qWaitFor([&] { return session.bytesHandled() >= all; }, 5000);
    }
    // The next n bytes the session sends, or what came within the wait.
    QByteArray next(qsizetype n)
    {
        raw.waitForBytes(n);
        return raw.take(n);
    }
    // Waits until the session has handled everything the raw peer sent so far:
    // messages are handled in order.
    bool sync()
    {
        static int token = 0;
        const QString text = QStringLiteral("sync%1").arg(++token);
        raw.send("Chat" + text.toLatin1());
        return QTest::qWaitFor([&] { return lines.contains(QStringLiteral("Raw:\t") + text); }, 5000);
    }
    // Everything the session has sent until now: a chat line it sends now comes
    // after all of it.
    QByteArray sentUntilNow()
    {
        static int token = 0;
        const QByteArray marker = "Chatmark" + QByteArray::number(++token);
        session.SendChat(QString::fromLatin1(marker.mid(4)));
        if (!QTest::qWaitFor([&] { return raw.received.contains(marker); }, 5000))
            return "<no marker>";
        const qsizetype at = raw.received.indexOf(marker);
        QByteArray before = raw.received.left(at);
        raw.received.remove(0, at + marker.size());
        return before;
    }
    // The session offers path to the raw peer; returns the offer it sent.
    QByteArray offer(const QString &path)
    {
        session.SendFile(path);
        return sentUntilNow();
    }
};

// Two sessions connected over loopback and greeted, each with its scripted user;
// what each tells is kept as transcript lines and reports.
struct SessionPair
{
    std::pair<SocketControl *, SocketControl *> links = connectedControls();
    Session server{links.first ? static_cast<Link *>(links.first) : new TestLink};
    Session client{links.second ? static_cast<Link *>(links.second) : new TestLink};
    ScriptedUser serverUser{server};
    ScriptedUser clientUser{client};
    QStringList serverLines;
    QStringList clientLines;
    QList<TransferReport> serverReports;
    QList<TransferReport> clientReports;

    bool connect()
    {
        if (!links.first)
            return false;
        keepLines(server, serverLines);
        keepLines(client, clientLines);
        QObject::connect(&server, &Session::transferEnded, [this](const TransferReport &r) { serverReports << r; });
        QObject::connect(&client, &Session::transferEnded, [this](const TransferReport &r) { clientReports << r; });
        server.greet(QStringLiteral("Alice"));
        client.greet(QStringLiteral("Bob"));
        return QTest::qWaitFor(
                [this] {
                    return server.strNick() == QLatin1String("Bob") && client.strNick() == QLatin1String("Alice");
                },
                5000);
    }
};

} // namespace TestKit
