#pragma once

#include "ScriptedUser.h"
#include "TestLink.h"

#include "core/Session.h"

#include <QByteArray>
#include <QStringList>

// A session on a link in memory: the test says when bytes come and when the stream
// goes quiet, and its user answers each question at once.
struct MemorySession
{
    TestLink *link = new TestLink;
    Session session{link};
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
    // What the session sent since the last call, one message a line.
    QByteArray sent()
    {
        QByteArray all;
        for (const QByteArray &message : std::as_const(link->messages))
            all += message + '|';
        link->messages.clear();
        return all;
    }
};
