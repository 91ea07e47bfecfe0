<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Accessible</name>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>Attention</name>
    <message>
        <source>%1 says</source>
        <translation>%1 schreibt</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new lines</source>
        <translation>
            <numerusform>%1: %n neue Zeile</numerusform>
            <numerusform>%1: %n neue Zeilen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 offers a file</source>
        <translation>%1 bietet eine Datei an</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file saved in %2</source>
        <translation>
            <numerusform>%1: %n Datei in %2 gespeichert</numerusform>
            <numerusform>%1: %n Dateien in %2 gespeichert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n files saved in %2</source>
        <translation>
            <numerusform>%1: %n Datei in %2 gespeichert</numerusform>
            <numerusform>%1: %n Dateien in %2 gespeichert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file saved in %2, %3 not saved</source>
        <translation>
            <numerusform>%1: %n Datei in %2 gespeichert, %3 nicht gespeichert</numerusform>
            <numerusform>%1: %n Dateien in %2 gespeichert, %3 nicht gespeichert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n files saved in %2, %3 not saved</source>
        <translation>
            <numerusform>%1: %n Datei in %2 gespeichert, %3 nicht gespeichert</numerusform>
            <numerusform>%1: %n Dateien in %2 gespeichert, %3 nicht gespeichert</numerusform>
        </translation>
    </message>
    <message>
        <source>Sent to %1</source>
        <translation>An %1 gesendet</translation>
    </message>
    <message>
        <source>Received from %1</source>
        <translation>Von %1 empfangen</translation>
    </message>
    <message>
        <source>%1 declined the file</source>
        <translation>%1 hat die Datei abgelehnt</translation>
    </message>
    <message>
        <source>The transfer with %1 stopped</source>
        <translation>Die Übertragung mit %1 wurde gestoppt</translation>
    </message>
    <message>
        <source>The transfer with %1 failed</source>
        <translation>Die Übertragung mit %1 ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>The transfer with %1 was cut off</source>
        <translation>Die Übertragung mit %1 wurde abgebrochen</translation>
    </message>
    <message>
        <source>%1 has left</source>
        <translation>%1 ist gegangen</translation>
    </message>
    <message>
        <source>The connection is closed.</source>
        <translation>Die Verbindung ist geschlossen.</translation>
    </message>
</context>
<context>
    <name>FoundServers</name>
    <message>
        <source>%1 port %2</source>
        <translation>%1 Port %2</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 nimmt keinen Wert</translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds, not &quot;%1&quot;</source>
        <translation>--timeout braucht eine Zahl von Sekunden, nicht „%1“</translation>
    </message>
    <message>
        <source>--from needs a HOST</source>
        <translation>--from braucht einen HOST</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>only one of listen and connect</source>
        <translation>nur eines von listen und connect</translation>
    </message>
    <message>
        <source>connect needs a HOST</source>
        <translation>connect braucht einen HOST</translation>
    </message>
    <message>
        <source>only one of listen, connect and browse</source>
        <translation>nur eines von listen, connect und browse</translation>
    </message>
    <message>
        <source>only one of send and receive</source>
        <translation>nur eines von send und receive</translation>
    </message>
    <message>
        <source>send needs a FILE</source>
        <translation>send braucht eine FILE</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>unerwartet: „%1“</translation>
    </message>
    <message>
        <source>listen or connect HOST is needed</source>
        <translation>listen oder connect HOST wird gebraucht</translation>
    </message>
    <message>
        <source>--from goes with listen</source>
        <translation>--from gehört zu listen</translation>
    </message>
    <message>
        <source>--no-announce goes with listen</source>
        <translation>--no-announce gehört zu listen</translation>
    </message>
    <message>
        <source>--timeout goes with connect or browse</source>
        <translation>--timeout gehört zu connect oder browse</translation>
    </message>
    <message>
        <source>browse takes no send, receive or --chat</source>
        <translation>browse nimmt kein send, receive oder --chat</translation>
    </message>
    <message>
        <source>--to, --yes and --overwrite go with receive</source>
        <translation>--to, --yes und --overwrite gehören zu receive</translation>
    </message>
    <message>
        <source>Usage: tandem-cli [--nick NAME] (listen [--from HOST]... [--no-announce]
                                 | connect HOST [--timeout SECONDS])
                  [send FILE | receive [--to DIR] [--yes] [--overwrite]] [--chat]
       tandem-cli browse [--timeout SECONDS]
       tandem-cli --help | --version
</source>
        <extracomment>Only &quot;Usage:&quot; is for translating: the rest is the command line, whose lines stay lined up under &quot;tandem-cli&quot;.</extracomment>
        <translation>Aufruf: tandem-cli [--nick NAME] (listen [--from HOST]... [--no-announce]
                                  | connect HOST [--timeout SECONDS])
                   [send FILE | receive [--to DIR] [--yes] [--overwrite]] [--chat]
        tandem-cli browse [--timeout SECONDS]
        tandem-cli --help | --version
</translation>
    </message>
    <message>
        <source>
Chat with a peer and send each other files over one TCP connection, with the
same protocol as the desktop program.
</source>
        <extracomment>Lines of at most 79 characters.</extracomment>
        <translation>
Mit einem Partner chatten und einander Dateien über eine TCP-Verbindung
senden, mit demselben Protokoll wie das Desktop-Programm.
</translation>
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
        <translation>
  listen                auf den Partner am TCP-Port %1 warten (Server-Rolle);
                        am Terminal wird jeder Partner erst nach einer
                        j/N-Frage eingelassen (30 s, dann nein); ohne Terminal
                        wird der erste Partner eingelassen
  --from HOST           listen: nur HOST einlassen (für weitere wiederholen),
                        ohne Frage; andere werden ohne ein Byte geschlossen
  --no-announce         warten, ohne es im lokalen Netz bekanntzugeben;
                        sonst wird das Warten über Avahi unter dem Spitznamen
                        bekanntgegeben, bis ein Partner kommt (wie der Server
                        am Desktop)
  connect HOST          mit HOST an Port %1 verbinden, Versuch alle 100 ms
  --timeout SECONDS     das Verbinden nach dieser Zeit aufgeben (Vorgabe: nie)
  browse                die im lokalen Netz bekanntgegebenen Server auflisten
                        (über Avahi), einer je Zeile: Spitzname, Host, Adresse
                        und Port, durch Tabulatoren getrennt; --timeout: so
                        lange suchen (Vorgabe 3)
  --nick NAME           der Spitzname, den der Partner sieht (Vorgabe: Guest)
  send FILE             FILE anbieten, nach Annahme senden, dann enden
  receive               die Dateien des Partners annehmen, bis er geht
  --to DIR              empfangene Dateien in DIR speichern (Vorgabe: .)
  --yes                 jede Datei ohne Frage annehmen; eine vorhandene Datei
                        bleibt, die neue wird als „name (2).ext“ gespeichert;
                        nach 1000 Angeboten ohne 10 s Pause wird wieder gefragt
  --overwrite           vorhandene Dateien ohne Frage ersetzen
  --chat                über Standardein- und -ausgabe chatten (ohne send
                        oder receive von selbst); Ende der Eingabe beendet
                        den Chat
  -h, --help            diese Hilfe zeigen
  -V, --version         die Version zeigen
</translation>
    </message>
    <message>
        <source>
Each transfer prints one line on standard output, for instance
</source>
        <translation>
Jede Übertragung gibt eine Zeile auf der Standardausgabe aus, zum Beispiel
</translation>
    </message>
    <message>
        <source>Ctrl-C stops a running transfer the protocol&apos;s way; a second Ctrl-C ends at once.
</source>
        <translation>Strg+C stoppt eine laufende Übertragung, wie das Protokoll es vorsieht; ein
zweites Strg+C beendet sofort.
</translation>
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
        <translation>
Exit-Status:
  0  jede gesendete oder angenommene Übertragung wurde abgeschlossen
  1  eine Datei konnte nicht gelesen oder geschrieben werden
  2  Fehler in der Befehlszeile
  3  ein Angebot wurde abgelehnt
  4  eine Übertragung wurde gestoppt (hier mit Strg+C oder vom Partner)
  5  die Verbindung endete vor einer Übertragung
  6  Warten nicht möglich, oder der Server antwortete nicht rechtzeitig;
     browse: hier keine Suche möglich (kein avahi-daemon oder kein Systembus)
</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <extracomment>&quot;RTL&quot; for a language written from right to left, &quot;LTR&quot; for the others.</extracomment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>ToolTitleBar</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
