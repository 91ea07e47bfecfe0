<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Accessible</name>
    <message>
        <source>Clear</source>
        <translation>مسح</translation>
    </message>
</context>
<context>
    <name>Attention</name>
    <message>
        <source>%1 says</source>
        <translation>يقول %1</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new lines</source>
        <translation>
            <numerusform>%1: لا أسطر جديدة</numerusform>
            <numerusform>%1: سطر جديد واحد</numerusform>
            <numerusform>%1: سطران جديدان</numerusform>
            <numerusform>%1: %n أسطر جديدة</numerusform>
            <numerusform>%1: %n سطرًا جديدًا</numerusform>
            <numerusform>%1: %n سطر جديد</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 offers a file</source>
        <translation>يعرض %1 ملفًا</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file saved in %2</source>
        <translation>
            <numerusform>%1: لم يُحفظ أي ملف في %2</numerusform>
            <numerusform>%1: حُفظ ملف واحد في %2</numerusform>
            <numerusform>%1: حُفظ ملفان في %2</numerusform>
            <numerusform>%1: حُفظت %n ملفات في %2</numerusform>
            <numerusform>%1: حُفظ %n ملفًا في %2</numerusform>
            <numerusform>%1: حُفظ %n ملف في %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n files saved in %2</source>
        <translation>
            <numerusform>%1: لم يُحفظ أي ملف في %2</numerusform>
            <numerusform>%1: حُفظ ملف واحد في %2</numerusform>
            <numerusform>%1: حُفظ ملفان في %2</numerusform>
            <numerusform>%1: حُفظت %n ملفات في %2</numerusform>
            <numerusform>%1: حُفظ %n ملفًا في %2</numerusform>
            <numerusform>%1: حُفظ %n ملف في %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file saved in %2, %3 not saved</source>
        <translation>
            <numerusform>%1: لم يُحفظ أي ملف في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ ملف واحد في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ ملفان في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظت %n ملفات في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ %n ملفًا في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ %n ملف في %2، ولم يُحفظ %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n files saved in %2, %3 not saved</source>
        <translation>
            <numerusform>%1: لم يُحفظ أي ملف في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ ملف واحد في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ ملفان في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظت %n ملفات في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ %n ملفًا في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ %n ملف في %2، ولم يُحفظ %3</numerusform>
        </translation>
    </message>
    <message>
        <source>Sent to %1</source>
        <translation>أُرسل إلى %1</translation>
    </message>
    <message>
        <source>Received from %1</source>
        <translation>استُلم من %1</translation>
    </message>
    <message>
        <source>%1 declined the file</source>
        <translation>رفض %1 الملف</translation>
    </message>
    <message>
        <source>The transfer with %1 stopped</source>
        <translation>توقف النقل مع %1</translation>
    </message>
    <message>
        <source>The transfer with %1 failed</source>
        <translation>فشل النقل مع %1</translation>
    </message>
    <message>
        <source>The transfer with %1 was cut off</source>
        <translation>انقطع النقل مع %1</translation>
    </message>
    <message>
        <source>%1 has left</source>
        <translation>غادر %1</translation>
    </message>
    <message>
        <source>The connection is closed.</source>
        <translation>أُغلق الاتصال.</translation>
    </message>
</context>
<context>
    <name>FoundServers</name>
    <message>
        <source>%1 port %2</source>
        <translation>%1 المنفذ %2</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>%1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--from needs a HOST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only one of listen and connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connect needs a HOST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only one of listen, connect and browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only one of send and receive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>send needs a FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>listen or connect HOST is needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--from goes with listen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--no-announce goes with listen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--timeout goes with connect or browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>browse takes no send, receive or --chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--to, --yes and --overwrite go with receive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: tandem-cli [--nick NAME] (listen [--from HOST]... [--no-announce]
                                 | connect HOST [--timeout SECONDS])
                  [send FILE | receive [--to DIR] [--yes] [--overwrite]] [--chat]
       tandem-cli browse [--timeout SECONDS]
       tandem-cli --help | --version
</source>
        <extracomment>Only &quot;Usage:&quot; is for translating: the rest is the command line, whose lines stay lined up under &quot;tandem-cli&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Chat with a peer and send each other files over one TCP connection, with the
same protocol as the desktop program.
</source>
        <extracomment>Lines of at most 79 characters.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
  listen                wait for the peer on TCP port %1 (Server role); on a
                        terminal, each peer is let in only after a y/N question
                        (30 s, then no); without a terminal the first peer is
                        let in
  --from HOST           listen: let in only HOST (again for more), without a
                        question; others are closed without a byte
  --no-announce         listen without announcing it on the local network; by
                        default the listening is announced through Avahi, under
                        the nickname, until a peer comes (as the desktop Server)
  connect HOST          connect to HOST on port %1, trying every 100 ms
  --timeout SECONDS     give up connecting after this long (default: never)
  browse                list the servers announced on the local network (through
                        Avahi), one a line: nickname, host, address and port,
                        separated by tabs; --timeout: look this long (default 3)
  --nick NAME           the nickname the peer sees (default: Guest)
  send FILE             offer FILE, send it once accepted, then end
  receive               take the peer&apos;s files until the peer leaves
  --to DIR              save received files in DIR (default: .)
  --yes                 take every file without asking; an existing file is
                        kept and the new one saved as &quot;name (2).ext&quot;; after
                        1000 files offered without a 10 s pause, asks again
  --overwrite           replace existing files without asking
  --chat                chat on standard input and output (implied without
                        send or receive); end of input ends the chat
  -h, --help            show this help
  -V, --version         show the version
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Each transfer prints one line on standard output, for instance
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl-C stops a running transfer the protocol&apos;s way; a second Ctrl-C ends at once.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Exit status:
  0  every transfer it sent or took completed
  1  a file could not be read or written
  2  usage error
  3  an offer was declined
  4  a transfer was stopped (Ctrl-C here, or by the peer)
  5  the connection ended before a transfer did
  6  could not listen, or the server did not answer in time;
     browse: no discovery here (no avahi-daemon or no system bus)
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <extracomment>&quot;RTL&quot; for a language written from right to left, &quot;LTR&quot; for the others.</extracomment>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>ToolTitleBar</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
</TS>
