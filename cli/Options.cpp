/*
 * Turns the words of a command line into the fields of Options, and builds the usage and help
 * texts. parse() reads from left to right through a Cursor that hands out each word once, so a
 * branch that needs a value, a host or paths takes the words after its own. Local flags note what
 * was given, and the checks on combinations wait until the loop has ended, so an option may come
 * before or after the command it belongs to. The first error ends the parse, and its text is the
 * result.
 */
#include "Options.h"

#include <cmath>

namespace {

// "--name=value" and "--name value" both give the value.
struct Cursor
{
    // A reference, not a copy: the list must outlive the cursor. In parse() it is the caller's
    // argument, which does.
    const QStringList &arguments;
    int at = 0;

    bool atEnd() const { return at >= arguments.size(); }
    // Moves past the word it returns. QStringList::at() needs a valid index, so atEnd() has to be
    // asked first.
    QString take() { return arguments.at(at++); }
};

// Gives whole milliseconds, rounded to the nearest: "1.5" becomes 1500, and "0.0004" becomes 0.
// Zero passes here; a caller that needs a positive time checks for it. Empty means the text is no
// acceptable number.
std::optional<int> parseSeconds(const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // Written as !(seconds >= 0) rather than seconds < 0 because "nan" parses as a number and
    // compares false with everything; this form refuses it too.
    if (!ok || !(seconds >= 0) || seconds > 86400.0 * 365)
        return std::nullopt;
    return int(std::lround(seconds * 1000));
}

// A word after send's files that is no further file: an option or a command.
// A file of such a name is given as ./NAME.
bool startsSomethingElse(const QString &word)
{
    // A lone "-" is not counted as an option, so after send it is taken as a path.
    if (word.startsWith(u'-') && word.size() > 1)
        return true;
    // These must stay the same words that parse() knows as commands. One missing here would be
    // swallowed as a path when it follows send's files. The comparison is case-sensitive: "Send"
    // is a path.
    for (const char *command : {"listen", "connect", "browse", "send", "receive"}) {
        if (word == QLatin1String(command))
            return true;
    }
    return false;
}

} // namespace

// Expects a fresh object and a list without the program's name, which would be refused as an
// unexpected word. Nothing is reset at the start, and from and files are appended to, so a second
// call would add to what the first one left. After an error the fields may be partly filled and
// are not to be used.
QString Options::parse(const QStringList &arguments)
{
    Cursor cursor{arguments};
    // The fields cannot tell a default from a given value: role starts as Listen, and --port may
    // name the default port. These flags keep the difference for the checks on repeated commands
    // and on combinations.
    bool roleGiven = false;
    bool modeGiven = false;
    bool receiveOnly = false; // --to, --yes or --overwrite seen
    bool timeoutGiven = false;
    bool quietGiven = false;
    bool portGiven = false;
    bool answerGiven = false;
    bool maxPeersGiven = false;

    while (!cursor.atEnd()) {
        QString word = cursor.take();
        std::optional<QString> inlineValue;
        // Only a word that starts with "--" is split, and at its first '=': "--nick=a=b" gives the
        // name "--nick" and the value "a=b". The branches below then compare the bare name, and
        // error texts show it without the value.
        if (word.startsWith(QLatin1String("--")) && word.contains(u'=')) {
            const qsizetype eq = word.indexOf(u'=');
            inlineValue = word.mid(eq + 1);
            word = word.left(eq);
        }
        // Fetches the value of the current option into out and returns an error text, empty on
        // success. The following word is taken as it stands, even if it looks like an option.
        auto value = [&](QString *out) -> QString {
            // An inline value leaves the cursor where it is. An empty one still counts as given:
            // "--nick=" sets an empty nickname, whereas "--nick" as the last word is an error.
            if (inlineValue) {
                *out = *inlineValue;
                return QString();
            }
            if (cursor.atEnd())
                return tr("%1 needs a value").arg(word);
            *out = cursor.take();
            return QString();
        };
        // For options without a value: "--yes=1" is refused instead of having its "=1" silently
        // ignored.
        auto flag = [&]() -> QString { return inlineValue ? tr("%1 takes no value").arg(word) : QString(); };
        QString error;

        // Help and version end the parse at once: later words are not read and the checks after
        // the loop are skipped. Success is returned even without a role, so wantsHelp and
        // wantsVersion have to be looked at before the other fields are used.
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            wantsHelp = true;
            return QString();
        } else if (word == QLatin1String("--version") || word == QLatin1String("-V")) {
            wantsVersion = true;
            return QString();
        } else if (word == QLatin1String("--nick")) {
            error = value(&nickname);
        } else if (word == QLatin1String("--timeout")) {
            QString text;
            error = value(&text);
            if (error.isEmpty()) {
                // Zero is accepted and stored as 0, which differs from an empty timeoutMs: that
                // one means no limit was given.
                timeoutMs = parseSeconds(text);
                if (!timeoutMs)
                    error = tr("--timeout needs a number of seconds, not \"%1\"").arg(text);
            }
            timeoutGiven = true;
        } else if (word == QLatin1String("--port")) {
            QString text;
            error = value(&text);
            if (error.isEmpty()) {
                bool ok = false;
                // toUInt() fails on a sign of minus, on trailing letters and on a number too large
                // for uint, so ok has to be tested along with the range.
                const uint number = text.toUInt(&ok);
                if (!ok || number == 0 || number > 65535)
                    error = tr("--port needs a number from 1 to 65535, not \"%1\"").arg(text);
                // Runs for a refused number too, where the cast may wrap: 70000 becomes 4464. The
                // error set above makes parse() return before the port counts.
                port = quint16(number);
            }
            portGiven = true;
        } else if (word == QLatin1String("--answer-within")) {
            QString text;
            error = value(&text);
            if (error.isEmpty()) {
                const std::optional<int> ms = parseSeconds(text);
                // Unlike --timeout, zero is refused, also when it comes from rounding: "0.0004"
                // gives 0 ms and is an error.
                if (!ms || *ms <= 0)
                    error = tr("--answer-within needs a number of seconds, not \"%1\"").arg(text);
                // value_or() because ms may be empty here; the error is returned only at the end
                // of the loop's pass.
                answerWithinMs = ms.value_or(0);
            }
            answerGiven = true;
        } else if (word == QLatin1String("--many")) {
            error = flag();
            many = true;
        } else if (word == QLatin1String("--max-peers")) {
            QString text;
            error = value(&text);
            if (error.isEmpty()) {
                bool ok = false;
                maxPeers = text.toInt(&ok);
                // The user's text is filled in last, so that a "%1" or "%2" typed in it is not
                // taken for a place marker.
                if (!ok || maxPeers < 1 || maxPeers > kMostPeers)
                    error = tr("--max-peers needs a number from 1 to %1, not \"%2\"").arg(kMostPeers).arg(text);
            }
            maxPeersGiven = true;
        } else if (word == QLatin1String("--from")) {
            // This local host hides the member of the same name, which belongs to connect. Each
            // --from adds one entry to the list, trimmed; a blank one is an error, so a list that
            // is not empty proves that the option was given.
            QString host;
            error = value(&host);
            if (error.isEmpty() && host.trimmed().isEmpty())
                error = tr("--from needs a HOST");
            from << host.trimmed();
        } else if (word == QLatin1String("--to")) {
            // Given again, --to replaces the folder before it: the last one counts.
            error = value(&folder);
            receiveOnly = true;
        } else if (word == QLatin1String("--yes")) {
            error = flag();
            yes = true;
            receiveOnly = true;
        } else if (word == QLatin1String("--overwrite")) {
            error = flag();
            overwrite = true;
            receiveOnly = true;
        } else if (word == QLatin1String("--chat")) {
            error = flag();
            chat = true;
        } else if (word == QLatin1String("--no-announce")) {
            error = flag();
            announce = false;
            quietGiven = true;
        } else if (word.startsWith(u'-') && word.size() > 1) {
            // Has to come after every known option, or it would refuse them. A lone "-" passes by
            // and ends as an unexpected word.
            error = tr("unknown option %1").arg(word);
        } else if (word == QLatin1String("listen") || word == QLatin1String("connect")) {
            if (roleGiven)
                error = tr("only one of listen and connect");
            roleGiven = true;
            role = word == QLatin1String("listen") ? Role::Listen : Role::Connect;
            // The host is the very next word, so options for connect go before the command or
            // after its host: "connect --port 5 HOST" would take "--port" as the host.
            if (role == Role::Connect) {
                if (cursor.atEnd())
                    error = tr("connect needs a HOST");
                else
                    host = cursor.take();
            }
        } else if (word == QLatin1String("browse")) {
            if (roleGiven)
                error = tr("only one of listen, connect and browse");
            roleGiven = true;
            role = Role::Browse;
        } else if (word == QLatin1String("send") || word == QLatin1String("receive")) {
            // mode starts as Chat, and a run with neither word keeps it; --chat does not touch
            // mode, so it can go along with send or receive.
            if (modeGiven)
                error = tr("only one of send and receive");
            modeGiven = true;
            mode = word == QLatin1String("send") ? Mode::Send : Mode::Receive;
            if (mode == Mode::Send) {
                // The first word after send is taken as a path without a look at what it is: "send
                // listen" offers something called listen. From the second word on, such a name
                // ends the list.
                if (cursor.atEnd())
                    error = tr("send needs a FILE");
                else
                    files << cursor.take();
                // More files and folders follow, up to the next option or command.
                while (!cursor.atEnd() && !startsSomethingElse(cursor.arguments.at(cursor.at)))
                    files << cursor.take();
            }
        } else {
            // Also reached by a path that comes after an option: in "send a --chat b" the list
            // ends at --chat, and b belongs to nothing.
            error = tr("unexpected \"%1\"").arg(word);
        }
        // The one place where a branch's error leaves the loop, so a new branch only has to set
        // error.
        if (!error.isEmpty())
            return error;
    }

    // From here on the words are judged together. The order decides which message a command line
    // with several faults gets.
    if (!roleGiven)
        return tr("listen or connect HOST is needed");
    if (!from.isEmpty() && role != Role::Listen)
        return tr("--from goes with listen");
    if (answerGiven && role != Role::Listen)
        return tr("--answer-within goes with listen");
    if (quietGiven && role != Role::Listen)
        return tr("--no-announce goes with listen");
    if (portGiven && role == Role::Browse)
        return tr("--port goes with listen or connect");
    // A listening run has no time limit of its own; the time a question waits is --answer-within.
    if (timeoutGiven && role == Role::Listen)
        return tr("--timeout goes with connect or browse");
    // The other way round is fine: --many without --max-peers keeps the default number.
    if (maxPeersGiven && !many)
        return tr("--max-peers goes with --many");
    // Several peers can only bring files: one terminal cannot chat with, or send
    // to, several at once.
    if (many && (role != Role::Listen || mode != Mode::Receive || chat))
        return tr("--many goes with listen and receive, without --chat: it takes files from several peers at "
                  "once");
    // Comes before the check on receive's options, so "browse --yes" is told about browse rather
    // than about a missing receive.
    if (role == Role::Browse && (modeGiven || receiveOnly || chat))
        return tr("browse takes no send, receive or --chat");
    // mode must be Receive, which takes the word itself: "listen --yes" alone leaves mode at Chat
    // and is refused.
    if (receiveOnly && mode != Mode::Receive)
        return tr("--to, --yes and --overwrite go with receive");
    // Catches a host that was given but is blank, such as "" or " " from an unset variable in a
    // script; a missing word was refused in the loop.
    if (role == Role::Connect && host.trimmed().isEmpty())
        return tr("connect needs a HOST");
    if (mode == Mode::Send && files.isEmpty())
        return tr("send needs a FILE");
    return QString();
}

// Two separately translated pieces joined into one text. It ends with a line break, so that
// helpText() can go straight on after it.
QString Options::usage()
{
    //: Only "Usage:" is for translating: the rest is the command line, whose
    //: lines stay lined up under "tandem-cli".
    return tr("Usage: tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]\n"
              "                                                 [--answer-within SECONDS]\n"
              "                                               | connect HOST [--timeout SECONDS])\n"
              "                  [send PATH... | receive [--to DIR] [--yes] [--overwrite]]\n"
              "                  [--chat]\n"
              "       tandem-cli browse [--timeout SECONDS]\n"
              "       tandem-cli --help | --version\n")
            //: Only "Usage:" above is for translating: the drop box's command line,
            //: lined up under the lines before.
            + tr("       tandem-cli [--nick NAME] [--port PORT] listen --many [--max-peers N]\n"
                 "                  [--from HOST]... [--no-announce] [--answer-within SECONDS]\n"
                 "                  receive [--to DIR] [--yes] [--overwrite]\n");
}

QString Options::helpText()
{
    // Each arg() binds to the tr() piece right before it, not to the whole sum, so %1 is the port
    // in the list of options and the default number of peers in the drop box part. There %2 stands
    // before %1 in the text, but the arguments go by number: kMaxPeers fills %1, then kMostPeers
    // fills %2. The numbers under "Exit status" are typed into the text and have to be kept equal
    // to those in ExitStatus.h by hand.
    return usage()
            //: Lines of at most 79 characters.
            + tr("\n"
                 "Chat with a peer and send each other files over one TCP connection, with the\n"
                 "same protocol as the desktop program.\n")
            //: Keep the option names in the first column and the descriptions lined
            //: up in the second, at column 25; lines of at most 79 characters.
            + tr("\n"
                 "  listen                wait for the peer on TCP port %1 (Server role); on a\n"
                 "                        terminal, each peer is let in only after a y/N question\n"
                 "                        (30 s, then no); without a terminal the first peer is\n"
                 "                        let in\n"
                 "  --from HOST           listen: let in only HOST (again for more), without a\n"
                 "                        question; others are closed without a byte\n"
                 "  --answer-within SECONDS\n"
                 "                        listen: the time a y/N question waits for its answer\n"
                 "                        (default 30)\n"
                 "  --no-announce         listen without announcing it on the local network; by\n"
                 "                        default the listening is announced through Avahi, under\n"
                 "                        the nickname, until a peer comes (as the desktop Server)\n"
                 "  connect HOST          connect to HOST on port %1, trying every 100 ms\n"
                 "  --timeout SECONDS     give up when the server has not answered after this long,\n"
                 "                        its first word included (default: never)\n"
                 "  --port PORT           listen on or connect to PORT instead of %1\n"
                 "  browse                list the servers announced on the local network (through\n"
                 "                        Avahi), one a line: nickname, host, address and port,\n"
                 "                        separated by tabs; --timeout: look this long (default 3)\n"
                 "  --nick NAME           the nickname the peer sees (default: Guest)\n"
                 "  send PATH...          offer each file, and every file in each folder and its\n"
                 "                        sub-folders, one after another over the one connection,\n"
                 "                        then end; a file of a sub-folder goes under its path as\n"
                 "                        one name (\"2024 \u2013 a.jpg\"); links and special\n"
                 "                        files are left out\n"
                 "  receive               take the peer's files until the peer leaves\n"
                 "  --to DIR              save received files in DIR (default: .)\n"
                 "  --yes                 take every file without asking; an existing file is\n"
                 "                        kept and the new one saved as \"name (2).ext\"; after\n"
                 "                        1000 files offered without a 10 s pause, asks again\n"
                 "  --overwrite           replace existing files without asking\n"
                 "  --chat                chat on standard input and output (implied without\n"
                 "                        send or receive); end of input ends the chat\n"
                 "  -h, --help            show this help\n"
                 "  -V, --version         show the version\n")
                      .arg(Rendezvous::kPort)
            //: Keep the option names in the first column and the descriptions lined
            //: up in the second, at column 25; lines of at most 79 characters.
            + tr("\n"
                 "A drop box for several peers at once:\n"
                 "  --many                listen receive: listening goes on behind each peer let\n"
                 "                        in, so that several send their files, one after another\n"
                 "                        and side by side; each is let in as the first is, and\n"
                 "                        its files go into DIR under free names (a y/N question\n"
                 "                        for each offer without --yes); each summary line tells\n"
                 "                        the peer's nickname and address; runs until Ctrl-C\n"
                 "  --max-peers N         --many: at most N peers at once, 1 to %2 (default %1);\n"
                 "                        one more is turned away without a byte\n")
                      .arg(Rendezvous::kMaxPeers)
                      .arg(kMostPeers)
            + tr("\n"
                 "Each transfer, one per file, prints a line on standard output, for instance\n")
            // What scripts read: never translated.
            + QStringLiteral("  sent name=\"a.iso\" outcome=completed bytes=5000 size=5000 seconds=0.012"
                             " rate=416666 sha256=...\n")
            + tr("Ctrl-C stops a running transfer the protocol's way; a second Ctrl-C ends at once.\n")
            + tr("With --many, Ctrl-C stops every running transfer so, and the exit status is the\n"
                 "worst of the peers': 1, then 5, 4 and 3, in that order, else 0.\n")
            //: Keep the numbers; lines of at most 79 characters.
            + tr("\n"
                 "Exit status:\n"
                 "  0  every transfer it sent or took completed\n"
                 "  1  a file could not be read or written\n"
                 "  2  usage error\n"
                 "  3  an offer was declined\n"
                 "  4  a transfer was stopped (Ctrl-C here, or by the peer)\n"
                 "  5  the connection ended before a transfer did\n"
                 "  6  could not listen, or no connection: host not found, turned away,\n"
                 "     or the server did not answer in time;\n"
                 "     browse: no discovery here (no avahi-daemon or no system bus)\n");
}
