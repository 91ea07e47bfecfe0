#pragma once

#include "ScriptedUser.h"
#include "TestLink.h"

#include "core/Channel.h"
#include "core/Session.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <functional>

// A session on a link in memory, on the link's clock: the test says when bytes come
// and when the stream goes quiet, and its user answers each question at once.
struct MemorySession
{
    TestLink *link = new TestLink;
    Session session{link, Session::Gate::Open, nullptr, &link->clock};
    ScriptedUser user{session};
    QStringList notices;

    MemorySession()
    {
        user.answering = ScriptedUser::Answering::AtOnce;
        QObject::connect(&session, &Session::notice, [this](const QString &text) { notices << text; });
    }
    // One message of free length, then the quiet that ends it.
    void say(QByteArrayView message)
    {
        link->arrive(message);
        link->quiet();
    }
    // What the session sent since the last call, once its pauses have passed, one
    // send a line.
    QByteArray sent()
    {
        for (int i = 0; i < 100 && session.hasUnsentOutput(); ++i)
            link->clock.advance(Channel::kPaceFloorMs);
        QByteArray all;
        for (const QByteArray &message : std::as_const(link->messages))
            all += message + '|';
        link->messages.clear();
        return all;
    }
};

// Two sessions whose links in memory are joined, on one clock, each with its user
// answering at once. Nothing happens but what run() lets happen.
struct MemoryPair
{
    DrivenClock clock;
    TestLink *serverLink = new TestLink(&clock);
    TestLink *clientLink = new TestLink(&clock);
    Session server{serverLink, Session::Gate::Open, nullptr, &clock};
    Session client{clientLink, Session::Gate::Open, nullptr, &clock};
    ScriptedUser serverUser{server};
    ScriptedUser clientUser{client};
    QList<TransferReport> serverReports;
    QList<TransferReport> clientReports;

    MemoryPair()
    {
        TestLink::join(*serverLink, *clientLink);
        serverUser.answering = clientUser.answering = ScriptedUser::Answering::AtOnce;
        QObject::connect(&server, &Session::transferEnded, [this](const TransferReport &r) { serverReports << r; });
        QObject::connect(&client, &Session::transferEnded, [this](const TransferReport &r) { clientReports << r; });
    }
    // Lets the event loop run and the clock go on a millisecond at a time, whenever
    // nothing else is to be done, until done() holds or limitMs have passed on the
    // clock. Returns done().
    bool run(const std::function<bool()> &done, qint64 limitMs = 60000)
    {
        for (qint64 passed = 0; !done(); ++passed) {
            if (passed > limitMs)
                return false;
            QCoreApplication::processEvents();
            if (!done())
                clock.advance(1);
        }
        return true;
    }
    bool greet()
    {
        server.greet(QStringLiteral("Alice"));
        client.greet(QStringLiteral("Bob"));
        return run([this] {
            return server.strNick() == QLatin1String("Bob") && client.strNick() == QLatin1String("Alice");
        });
    }
};
