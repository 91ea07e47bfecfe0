#pragma once

#include "core/Rendezvous.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of the terminal peer, parsed.
struct Options
{
    Q_DECLARE_TR_FUNCTIONS(Options)

public:
    enum class Role { Listen, Connect, Browse };
    enum class Mode { Chat, Send, Receive };

    QString nickname = QStringLiteral("Guest");
    Role role = Role::Listen;
    QString host;
    std::optional<int> timeoutMs; // connect: give up after this long; empty tries for ever
                                  // browse: look this long (default kBrowseMs)
    static constexpr int kBrowseMs = 3000;
    Mode mode = Mode::Chat;
    QStringList files;                    // send: files and folders, offered in turn
    QString folder = QStringLiteral("."); // receive --to
    bool yes = false;
    bool overwrite = false;
    bool chat = false;                             // --chat; a run without send or receive chats anyway
    QStringList from;                              // listen: only these hosts are let in, without a question
    bool announce = true;                          // listen: on the local network while listening (--no-announce)
    int answerWithinMs = Rendezvous::kAdmissionMs; // listen: a question's time for its answer
    bool many = false;                             // listen receive: a drop box for several peers at once
    int maxPeers = Rendezvous::kMaxPeers;          // --many: how many peers may be in at once
    static constexpr int kMostPeers = 64;          // the largest --max-peers
    bool wantsHelp = false;
    bool wantsVersion = false;
    quint16 port = Rendezvous::kPort;

    // Empty on success, else what is wrong, for the usage message.
    QString parse(const QStringList &arguments);
    // Chat lines are read from standard input.
    bool chats() const { return chat || mode == Mode::Chat; }

    static QString usage();
    static QString helpText();
};
