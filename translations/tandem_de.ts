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
    <name>ConnectModel</name>
    <message>
        <source>C&amp;ancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>&amp;Server</source>
        <translation>&amp;Server</translation>
    </message>
    <message>
        <source>C&amp;lient</source>
        <translation>&amp;Client</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Rolle</translation>
    </message>
    <message>
        <source>Server listens for the peer; Client connects to the peer&apos;s address</source>
        <translation>Server wartet auf die Gegenstelle; Client verbindet sich mit der Adresse der Gegenstelle</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Wait for the peer to connect to this machine</source>
        <translation>Warten, bis sich die Gegenstelle mit diesem Rechner verbindet</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>Connect to the peer&apos;s machine</source>
        <translation>Mit dem Rechner der Gegenstelle verbinden</translation>
    </message>
    <message>
        <source>Server&apos;s address</source>
        <translation>Adresse des Servers</translation>
    </message>
    <message>
        <source>The address or host name of the peer that listens</source>
        <translation>Adresse oder Rechnername der Gegenstelle, die wartet</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Spitzname</translation>
    </message>
    <message>
        <source>The name the peer sees</source>
        <translation>Der Name, den die Gegenstelle sieht</translation>
    </message>
    <message>
        <source>Your address</source>
        <translation>Ihre Adresse</translation>
    </message>
    <message>
        <source>This machine&apos;s address; a click or Alt+I copies it into the address box</source>
        <translation>Adresse dieses Rechners; ein Klick oder Alt+I übernimmt sie ins Adressfeld</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Listen as server, or keep trying the server&apos;s address as client</source>
        <translation>Als Server warten oder als Client die Adresse des Servers immer wieder versuchen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>What the window is doing, and what happened last</source>
        <translation>Was das Fenster gerade tut und was zuletzt geschah</translation>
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
        <translation>%1 benötigt einen Wert</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 erlaubt keinen Wert</translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds, not &quot;%1&quot;</source>
        <translation>--timeout erwartet eine Anzahl Sekunden, nicht „%1“</translation>
    </message>
    <message>
        <source>--from needs a HOST</source>
        <translation>--from benötigt einen HOST</translation>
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
        <translation>connect benötigt einen HOST</translation>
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
        <translation>send benötigt eine Datei (FILE)</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>unerwartet: „%1“</translation>
    </message>
    <message>
        <source>listen or connect HOST is needed</source>
        <translation>listen oder connect HOST wird benötigt</translation>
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
        <translation>browse erlaubt kein send, receive oder --chat</translation>
    </message>
    <message>
        <source>--to, --yes and --overwrite go with receive</source>
        <translation>--to, --yes und --overwrite gehören zu receive</translation>
    </message>
    <message>
        <source>
Chat with a peer and send each other files over one TCP connection, with the
same protocol as the desktop program.
</source>
        <extracomment>Lines of at most 79 characters.</extracomment>
        <translation>
Mit einer Gegenstelle chatten und einander Dateien über eine TCP-Verbindung
senden, mit demselben Protokoll wie das Desktop-Programm.
</translation>
    </message>
    <message>
        <source>Ctrl-C stops a running transfer the protocol&apos;s way; a second Ctrl-C ends at once.
</source>
        <translation>Strg+C stoppt eine laufende Übertragung, wie es das Protokoll vorsieht; ein
zweites Strg+C beendet sofort.
</translation>
    </message>
    <message>
        <source>--port needs a number from 1 to 65535, not &quot;%1&quot;</source>
        <translation>--port erwartet eine Zahl von 1 bis 65535, nicht „%1“</translation>
    </message>
    <message>
        <source>--answer-within needs a number of seconds, not &quot;%1&quot;</source>
        <translation>--answer-within erwartet eine Anzahl Sekunden, nicht „%1“</translation>
    </message>
    <message>
        <source>--answer-within goes with listen</source>
        <translation>--answer-within gehört zu listen</translation>
    </message>
    <message>
        <source>--port goes with listen or connect</source>
        <translation>--port gehört zu listen oder connect</translation>
    </message>
    <message>
        <source>Usage: tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]
                                                 [--answer-within SECONDS]
                                               | connect HOST [--timeout SECONDS])
                  [send PATH... | receive [--to DIR] [--yes] [--overwrite]]
                  [--chat]
       tandem-cli browse [--timeout SECONDS]
       tandem-cli --help | --version
</source>
        <extracomment>Only &quot;Usage:&quot; is for translating: the rest is the command line, whose lines stay lined up under &quot;tandem-cli&quot;.</extracomment>
        <translation>Aufruf: tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]
                                                  [--answer-within SECONDS]
                                                | connect HOST [--timeout SECONDS])
                   [send PATH... | receive [--to DIR] [--yes] [--overwrite]]
                   [--chat]
        tandem-cli browse [--timeout SECONDS]
        tandem-cli --help | --version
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
  --answer-within SECONDS
                        listen: the time a y/N question waits for its answer
                        (default 30)
  --no-announce         listen without announcing it on the local network; by
                        default the listening is announced through Avahi, under
                        the nickname, until a peer comes (as the desktop Server)
  connect HOST          connect to HOST on port %1, trying every 100 ms
  --timeout SECONDS     give up when the server has not answered after this long,
                        its first word included (default: never)
  --port PORT           listen on or connect to PORT instead of %1
  browse                list the servers announced on the local network (through
                        Avahi), one a line: nickname, host, address and port,
                        separated by tabs; --timeout: look this long (default 3)
  --nick NAME           the nickname the peer sees (default: Guest)
  send PATH...          offer each file, and every file in each folder and its
                        sub-folders, one after another over the one connection,
                        then end; a file of a sub-folder goes under its path as
                        one name (&quot;2024 – a.jpg&quot;); links and special
                        files are left out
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
  listen                an TCP-Port %1 auf die Gegenstelle warten
                        (Server-Rolle); am Terminal wird jede Gegenstelle erst
                        nach einer y/N-Frage eingelassen (30 s, dann nein);
                        ohne Terminal wird die erste Gegenstelle eingelassen
  --from HOST           listen: nur HOST einlassen (für weitere wiederholen),
                        ohne Frage; andere werden ohne ein Byte getrennt
  --answer-within SECONDS
                        listen: so lange wartet eine y/N-Frage auf die Antwort
                        (Vorgabe: 30)
  --no-announce         warten, ohne es im lokalen Netz bekanntzugeben; sonst
                        wird das Warten über Avahi unter dem Spitznamen
                        bekanntgegeben, bis eine Gegenstelle kommt (wie beim
                        Server des Desktop-Programms)
  connect HOST          mit HOST an Port %1 verbinden, Versuch alle 100 ms
  --timeout SECONDS     aufgeben, wenn der Server nach dieser Zeit nicht
                        geantwortet hat, sein erstes Wort eingeschlossen
                        (Vorgabe: nie)
  --port PORT           an PORT statt an %1 warten bzw. verbinden
  browse                die im lokalen Netz bekanntgegebenen Server auflisten
                        (über Avahi), einer je Zeile: Spitzname, Host, Adresse
                        und Port, durch Tabulatoren getrennt; --timeout: so
                        lange suchen (Vorgabe: 3)
  --nick NAME           der Spitzname, den die Gegenstelle sieht
                        (Vorgabe: Guest)
  send PATH...          jede Datei anbieten, auch jede Datei in jedem Ordner
                        und dessen Unterordnern, eine nach der anderen über die
                        eine Verbindung, dann enden; eine Datei aus einem
                        Unterordner erhält ihren Pfad als einen Namen
                        (&quot;2024 – a.jpg&quot;); Verknüpfungen und Spezialdateien
                        werden ausgelassen
  receive               die Dateien der Gegenstelle annehmen, bis sie geht
  --to DIR              empfangene Dateien in DIR speichern (Vorgabe: .)
  --yes                 jede Datei ohne Frage annehmen; eine vorhandene Datei
                        bleibt, die neue wird als &quot;name (2).ext&quot; gespeichert;
                        nach 1000 Angeboten ohne 10 s Pause wird wieder gefragt
  --overwrite           vorhandene Dateien ohne Frage ersetzen
  --chat                über Standardein- und -ausgabe chatten (ohne send oder
                        receive automatisch); das Ende der Eingabe beendet den
                        Chat
  -h, --help            diese Hilfe anzeigen
  -V, --version         die Version anzeigen
</translation>
    </message>
    <message>
        <source>
Each transfer, one per file, prints a line on standard output, for instance
</source>
        <translation>
Jede Übertragung, eine je Datei, schreibt eine Zeile in die Standardausgabe,
zum Beispiel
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
  6  could not listen, or no connection: host not found, turned away,
     or the server did not answer in time;
     browse: no discovery here (no avahi-daemon or no system bus)
</source>
        <translation>
Exit-Status:
  0  jede gesendete oder angenommene Übertragung wurde abgeschlossen
  1  eine Datei konnte nicht gelesen oder geschrieben werden
  2  Fehler im Aufruf
  3  ein Angebot wurde abgelehnt
  4  eine Übertragung wurde gestoppt (hier mit Strg+C oder von der Gegenstelle)
  5  die Verbindung endete, bevor eine Übertragung abgeschlossen war
  6  Warten nicht möglich, oder keine Verbindung: Host nicht gefunden,
     abgewiesen, oder der Server antwortete nicht rechtzeitig;
     browse: hier keine Suche möglich (kein avahi-daemon oder kein Systembus)
</translation>
    </message>
    <message>
        <source>--max-peers needs a number from 1 to %1, not &quot;%2&quot;</source>
        <translation>--max-peers erwartet eine Zahl von 1 bis %1, nicht „%2“</translation>
    </message>
    <message>
        <source>--max-peers goes with --many</source>
        <translation>--max-peers gehört zu --many</translation>
    </message>
    <message>
        <source>--many goes with listen and receive, without --chat: it takes files from several peers at once</source>
        <translation>--many gehört zu listen und receive, ohne --chat: es nimmt Dateien von mehreren Gegenstellen zugleich an</translation>
    </message>
    <message>
        <source>       tandem-cli [--nick NAME] [--port PORT] listen --many [--max-peers N]
                  [--from HOST]... [--no-announce] [--answer-within SECONDS]
                  receive [--to DIR] [--yes] [--overwrite]
</source>
        <translation>        tandem-cli [--nick NAME] [--port PORT] listen --many [--max-peers N]
                   [--from HOST]... [--no-announce] [--answer-within SECONDS]
                   receive [--to DIR] [--yes] [--overwrite]
</translation>
    </message>
    <message>
        <source>
A drop box for several peers at once:
  --many                listen receive: listening goes on behind each peer let
                        in, so that several send their files, one after another
                        and side by side; each is let in as the first is, and
                        its files go into DIR under free names (a y/N question
                        for each offer without --yes); each summary line tells
                        the peer&apos;s nickname and address; runs until Ctrl-C
  --max-peers N         --many: at most N peers at once, 1 to %2 (default %1);
                        one more is turned away without a byte
</source>
        <extracomment>Keep the option names in the first column and the descriptions lined up in the second, at column 25; lines of at most 79 characters.</extracomment>
        <translation>
Ein Briefkasten für mehrere Gegenstellen zugleich:
  --many                listen receive: das Warten geht hinter jeder
                        eingelassenen Gegenstelle weiter, sodass mehrere ihre
                        Dateien senden, nacheinander und nebeneinander; jede
                        wird eingelassen wie die erste, und ihre Dateien
                        kommen unter freien Namen nach DIR (ohne --yes eine
                        y/N-Frage je Angebot); jede Zusammenfassung nennt
                        Spitznamen und Adresse der Gegenstelle; läuft bis
                        Strg+C
  --max-peers N         --many: höchstens N Gegenstellen zugleich, 1 bis %2
                        (Vorgabe: %1); eine weitere wird ohne ein Byte
                        abgewiesen
</translation>
    </message>
    <message>
        <source>With --many, Ctrl-C stops every running transfer so, and the exit status is the
worst of the peers&apos;: 1, then 5, 4 and 3, in that order, else 0.
</source>
        <translation>Mit --many stoppt Strg+C so jede laufende Übertragung, und der Exit-Status ist
der schlechteste der Gegenstellen: 1, dann 5, 4 und 3, in dieser Reihenfolge,
sonst 0.
</translation>
    </message>
</context>
<context>
    <name>PeerWindow</name>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>Send &amp;Chat</source>
        <translation>&amp;Senden</translation>
    </message>
    <message>
        <source>&amp;Select File</source>
        <translation>Datei &amp;wählen</translation>
    </message>
    <message>
        <source>Send &amp;File</source>
        <translation>&amp;Datei senden</translation>
    </message>
    <message>
        <source>&amp;Open Folder</source>
        <translation>Zum &amp;Ordner</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>S&amp;topp</translation>
    </message>
    <message>
        <source>Stop the transfer or withdraw the offer (Esc)</source>
        <translation>Übertragung stoppen oder Angebot zurückziehen (Esc)</translation>
    </message>
    <message>
        <source>Chat with the peer and send each other files</source>
        <translation>Mit der Gegenstelle chatten und Dateien austauschen</translation>
    </message>
    <message>
        <source>The line Send Chat sends</source>
        <translation>Die Zeile, die „Senden“ abschickt</translation>
    </message>
    <message>
        <source>Chat transcript</source>
        <translation>Chatverlauf</translation>
    </message>
    <message>
        <source>The chat lines of both sides and the program&apos;s notices</source>
        <translation>Die Chatzeilen beider Seiten und die Hinweise des Programms</translation>
    </message>
    <message>
        <source>Chat message</source>
        <translation>Chatnachricht</translation>
    </message>
    <message>
        <source>Send Chat</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Sends the chat message to the peer</source>
        <translation>Sendet die Chatnachricht an die Gegenstelle</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Trennlinie</translation>
    </message>
    <message>
        <source>Separates the chat from the file controls</source>
        <translation>Trennt den Chat von den Bedienelementen für Dateien</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>Chooses the file to send</source>
        <translation>Wählt die zu sendende Datei</translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>Datei senden</translation>
    </message>
    <message>
        <source>Offers the file to the peer</source>
        <translation>Bietet der Gegenstelle die Datei an</translation>
    </message>
    <message>
        <source>File to send</source>
        <translation>Zu sendende Datei</translation>
    </message>
    <message>
        <source>The path of the file Send File offers; a file dropped on the window lands here</source>
        <translation>Pfad der Datei, die „Datei senden“ anbietet; eine auf das Fenster gezogene Datei landet hier</translation>
    </message>
    <message>
        <source>Transfer progress</source>
        <translation>Übertragungsfortschritt</translation>
    </message>
    <message>
        <source>How much of the file has passed</source>
        <translation>Wie viel der Datei schon übertragen ist</translation>
    </message>
    <message>
        <source>Transfer rate</source>
        <translation>Übertragungsrate</translation>
    </message>
    <message>
        <source>Kilobytes per second, once a second</source>
        <translation>Kilobyte pro Sekunde, jede Sekunde aktualisiert</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stops the transfer or withdraws the offer at once</source>
        <translation>Stoppt die Übertragung oder zieht das Angebot sofort zurück</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Zum Ordner</translation>
    </message>
    <message>
        <source>Opens the folder the last file was saved in</source>
        <translation>Öffnet den Ordner, in dem die letzte Datei gespeichert wurde</translation>
    </message>
    <message>
        <source>Listen for a&amp;nother peer</source>
        <translation>Auf weitere Gegenstelle &amp;warten</translation>
    </message>
    <message>
        <source>Connect to a&amp;nother server</source>
        <translation>Mit weiterem Server &amp;verbinden</translation>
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
    <name>QNativeSocketEngine</name>
    <message>
        <source>Connection timed out</source>
        <translation>Das Zeitlimit für die Verbindung wurde überschritten</translation>
    </message>
    <message>
        <source>Network unreachable</source>
        <translation>Das Netzwerk ist nicht erreichbar</translation>
    </message>
    <message>
        <source>Host unreachable</source>
        <translation>Der Host ist nicht erreichbar</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>&amp;Stop and close</source>
        <translation>&amp;Stoppen und schließen</translation>
    </message>
    <message>
        <source>&amp;Keep the transfer</source>
        <translation>&amp;Weiter übertragen</translation>
    </message>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;Annehmen</translation>
    </message>
    <message>
        <source>&amp;Decline</source>
        <translation>A&amp;blehnen</translation>
    </message>
</context>
<context>
    <name>Remembered</name>
    <message>
        <source>tandem: cannot write %1; settings are not remembered</source>
        <translation>tandem: %1 kann nicht geschrieben werden; Einstellungen werden nicht gespeichert</translation>
    </message>
</context>
<context>
    <name>ToolTitleBar</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Words</name>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n Byte</numerusform>
            <numerusform>%n Bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n (link or special file|links and special files)</source>
        <translation>
            <numerusform>%n Verknüpfung oder Spezialdatei</numerusform>
            <numerusform>%n Verknüpfungen und Spezialdateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>on port %1: %n attempt(s) failed so far; the attempts go on</source>
        <translation>
            <numerusform>an Port %1: bisher %n Versuch fehlgeschlagen; weitere Versuche folgen</numerusform>
            <numerusform>an Port %1: bisher %n Versuche fehlgeschlagen; weitere Versuche folgen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 (was|were) sent</source>
        <translation>
            <numerusform>%n von %1 wurde gesendet</numerusform>
            <numerusform>%n von %1 wurden gesendet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 (was|were) received</source>
        <translation>
            <numerusform>%n von %1 wurde empfangen</numerusform>
            <numerusform>%n von %1 wurden empfangen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>[%n more (character of this line is|characters of this line are) not shown]</source>
        <translation>
            <numerusform>[%n weiteres Zeichen dieser Zeile wird nicht angezeigt]</numerusform>
            <numerusform>[%n weitere Zeichen dieser Zeile werden nicht angezeigt]</numerusform>
        </translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>Datei senden</translation>
    </message>
    <message>
        <source>File Transfer Canceled!</source>
        <translation>Dateiübertragung abgebrochen!</translation>
    </message>
    <message>
        <source>File Exchange Requested</source>
        <translation>Dateiübertragung angefragt</translation>
    </message>
    <message>
        <source>Connection request</source>
        <translation>Verbindungsanfrage</translation>
    </message>
    <message>
        <source>Declined %1 (%2)</source>
        <translation>%1 (%2) abgelehnt</translation>
    </message>
    <message>
        <source>%1 was turned away: declined less than a minute ago</source>
        <translation>%1 wurde abgewiesen: vor weniger als einer Minute abgelehnt</translation>
    </message>
    <message>
        <source>from %1; listening goes on</source>
        <translation>von %1; das Warten geht weiter</translation>
    </message>
    <message numerus="yes">
        <source>%n request(s) declined in the last minute: new requests are ignored for %1 s</source>
        <translation>
            <numerusform>%n Anfrage in der letzten Minute abgelehnt: neue Anfragen werden %1 s lang ignoriert</numerusform>
            <numerusform>%n Anfragen in der letzten Minute abgelehnt: neue Anfragen werden %1 s lang ignoriert</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting for the server to accept…</source>
        <translation>Warten auf Annahme durch den Server …</translation>
    </message>
    <message>
        <source>The server declined, or is busy.</source>
        <translation>Der Server hat abgelehnt oder ist beschäftigt.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>A client at %1 wants to connect without a nickname.</source>
        <translation>Ein Client unter %1 möchte sich ohne Spitznamen verbinden.</translation>
    </message>
    <message>
        <source>A client at %1 wants to connect as “%2”.</source>
        <translation>Ein Client unter %1 möchte sich als „%2“ verbinden.</translation>
    </message>
    <message>
        <source>%1 Accept?</source>
        <translation>%1 Annehmen?</translation>
    </message>
    <message>
        <source>%1 Accept? [y/N] </source>
        <translation>%1 Annehmen? [y/N] </translation>
    </message>
    <message>
        <source>found on the network as %1</source>
        <translation>im Netzwerk gefunden als %1</translation>
    </message>
    <message>
        <source>%1 wants to send you [%2] (%3).  Do you wish to receive this file?</source>
        <translation>%1 möchte Ihnen [%2] (%3) senden. Möchten Sie diese Datei empfangen?</translation>
    </message>
    <message>
        <source>Save the next files from %1 in the same folder without asking</source>
        <translation>Die nächsten Dateien von %1 ohne Nachfrage im selben Ordner speichern</translation>
    </message>
    <message numerus="yes">
        <source>%1 offers %2 (%n byte(s)). Receive it? [y/N] </source>
        <translation>
            <numerusform>%1 bietet %2 an (%n Byte). Empfangen? [y/N] </numerusform>
            <numerusform>%1 bietet %2 an (%n Bytes). Empfangen? [y/N] </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 offers %2 (%n byte(s)); declined: this run does not receive.</source>
        <translation>
            <numerusform>%1 bietet %2 an (%n Byte); abgelehnt: dieser Aufruf empfängt nicht.</numerusform>
            <numerusform>%1 bietet %2 an (%n Bytes); abgelehnt: dieser Aufruf empfängt nicht.</numerusform>
        </translation>
    </message>
    <message>
        <source>you withdrew the offer</source>
        <translation>Sie haben das Angebot zurückgezogen</translation>
    </message>
    <message>
        <source>%1 withdrew the offer</source>
        <translation>%1 hat das Angebot zurückgezogen</translation>
    </message>
    <message>
        <source>%1 left before the answer</source>
        <translation>%1 ist vor der Antwort gegangen</translation>
    </message>
    <message>
        <source>stopped by you</source>
        <translation>von Ihnen gestoppt</translation>
    </message>
    <message>
        <source>%1 stopped it</source>
        <translation>%1 hat sie gestoppt</translation>
    </message>
    <message>
        <source>stopped by %1</source>
        <translation>von %1 gestoppt</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>%1 ist gegangen</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>die Verbindung ging verloren</translation>
    </message>
    <message>
        <source>%1 could not save the end</source>
        <translation>%1 konnte das Ende nicht speichern</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>die Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1 broke the protocol</source>
        <translation>%1 hat gegen das Protokoll verstoßen</translation>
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
        <source>You withdrew the file offered to %1</source>
        <translation>Sie haben die Datei zurückgezogen, die Sie %1 angeboten hatten</translation>
    </message>
    <message>
        <source>%1 withdrew the file</source>
        <translation>%1 hat die Datei zurückgezogen</translation>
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
        <translation>Die Übertragung mit %1 wurde unterbrochen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 offers a file</source>
        <translation>%1 bietet eine Datei an</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file(s) saved in %2</source>
        <translation>
            <numerusform>%1: %n Datei in %2 gespeichert</numerusform>
            <numerusform>%1: %n Dateien in %2 gespeichert</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has left</source>
        <translation>%1 ist gegangen</translation>
    </message>
    <message>
        <source>The connection is closed.</source>
        <translation>Die Verbindung ist geschlossen.</translation>
    </message>
    <message>
        <source>%1 at %2% – %3 of %4</source>
        <translation>%1 bei %2 % – %3 von %4</translation>
    </message>
    <message>
        <source>Done – %1</source>
        <translation>Fertig – %1</translation>
    </message>
    <message>
        <source>Withdrawn</source>
        <translation>Zurückgezogen</translation>
    </message>
    <message>
        <source>Declined</source>
        <translation>Abgelehnt</translation>
    </message>
    <message>
        <source>No answer: %1 left</source>
        <translation>Keine Antwort: %1 ist gegangen</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Geschlossen</translation>
    </message>
    <message>
        <source>unknown size</source>
        <translation>unbekannte Größe</translation>
    </message>
    <message>
        <source>declined</source>
        <translation>abgelehnt</translation>
    </message>
    <message>
        <source>Not sent: %1 (%2): %3.</source>
        <translation>Nicht gesendet: %1 (%2): %3.</translation>
    </message>
    <message>
        <source>Not received: %1 (%2): %3.</source>
        <translation>Nicht empfangen: %1 (%2): %3.</translation>
    </message>
    <message>
        <source>Sent %1: %2 in %3. SHA-256 %4</source>
        <translation>%1 gesendet: %2 in %3. SHA-256 %4</translation>
    </message>
    <message>
        <source>Received %1: %2 in %3, saved as %4. SHA-256 %5</source>
        <translation>%1 empfangen: %2 in %3, gespeichert als %4. SHA-256 %5</translation>
    </message>
    <message>
        <source>ended early</source>
        <translation>vorzeitig beendet</translation>
    </message>
    <message>
        <source>UNCONFIRMED (%1): %2, %3 of %4 in %5.</source>
        <translation>UNBESTÄTIGT (%1): %2, %3 von %4 in %5.</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5.</source>
        <translation>UNVOLLSTÄNDIG (%1): %2, %3 von %4 in %5.</translation>
    </message>
    <message>
        <source>UNCONFIRMED (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent</source>
        <translation>UNBESTÄTIGT (%1): %2, %3 von %4 in %5. SHA-256 %6 der gesendeten Bytes</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent</source>
        <translation>UNVOLLSTÄNDIG (%1): %2, %3 von %4 in %5. SHA-256 %6 der gesendeten Bytes</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, nothing kept.</source>
        <translation>UNVOLLSTÄNDIG (%1): %2, %3 von %4 in %5, nichts behalten.</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, nothing kept. SHA-256 %6 of the bytes written</source>
        <translation>UNVOLLSTÄNDIG (%1): %2, %3 von %4 in %5, nichts behalten. SHA-256 %6 der geschriebenen Bytes</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, kept as %6.</source>
        <translation>UNVOLLSTÄNDIG (%1): %2, %3 von %4 in %5, behalten als %6.</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, kept as %6. SHA-256 %7 of the bytes written</source>
        <translation>UNVOLLSTÄNDIG (%1): %2, %3 von %4 in %5, behalten als %6. SHA-256 %7 der geschriebenen Bytes</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file.</source>
        <translation>%1 ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>%1 cannot be offered: %2</source>
        <translation>%1 kann nicht angeboten werden: %2</translation>
    </message>
    <message>
        <source>The offer was not sent: there is no connection to %1.</source>
        <translation>Das Angebot wurde nicht gesendet: Es besteht keine Verbindung zu %1.</translation>
    </message>
    <message>
        <source>You offer %1 (%2)%3 and wait for the answer.</source>
        <translation>Sie bieten %1 (%2)%3 an und warten auf die Antwort.</translation>
    </message>
    <message>
        <source>You offer %1 (%2)%3 to %4 and wait for the answer.</source>
        <translation>Sie bieten %4 %1 (%2)%3 an und warten auf die Antwort.</translation>
    </message>
    <message>
        <source>The transfer of %1 ended: %2, against the protocol.</source>
        <translation>Die Übertragung von %1 endete protokollwidrig: %2.</translation>
    </message>
    <message>
        <source>%1 could not be read to its end (%2); %3.</source>
        <translation>%1 konnte nicht bis zum Ende gelesen werden (%2); %3.</translation>
    </message>
    <message>
        <source>%1 could not save the end of %2; the file is incomplete there.</source>
        <translation>%1 konnte das Ende von %2 nicht speichern; die Datei ist dort unvollständig.</translation>
    </message>
    <message>
        <source>Your offer of [%1] crossed %2&apos;s offer of [%3]: neither file is sent. Offer it again when you like.</source>
        <translation>Ihr Angebot [%1] hat sich mit dem Angebot [%3] von %2 überschnitten: Keine der beiden Dateien wird gesendet. Bieten Sie die Datei bei Bedarf erneut an.</translation>
    </message>
    <message>
        <source>%1 declined your file transfer request.</source>
        <translation>%1 hat Ihre Dateiübertragung abgelehnt.</translation>
    </message>
    <message>
        <source>%1 stopped the transfer of %2: %3.</source>
        <translation>%1 hat die Übertragung von %2 gestoppt: %3.</translation>
    </message>
    <message>
        <source>You stopped sending %1: %2.</source>
        <translation>Sie haben das Senden von %1 gestoppt: %2.</translation>
    </message>
    <message>
        <source>You withdrew the offer of %1. Should %2 still accept it, the transfer ends at once, before any byte.</source>
        <translation>Sie haben das Angebot von %1 zurückgezogen. Nimmt %2 es dennoch an, endet die Übertragung sofort, noch vor dem ersten Byte.</translation>
    </message>
    <message>
        <source>%1 accepted your withdrawn offer of %2; it was ended at once, with no byte sent.</source>
        <translation>%1 hat Ihr zurückgezogenes Angebot von %2 angenommen; die Übertragung wurde sofort beendet, ohne dass ein Byte gesendet wurde.</translation>
    </message>
    <message>
        <source>%1 declined your withdrawn offer of %2.</source>
        <translation>%1 hat Ihr zurückgezogenes Angebot von %2 abgelehnt.</translation>
    </message>
    <message>
        <source>The offer of %1 is void.</source>
        <translation>Das Angebot von %1 ist hinfällig.</translation>
    </message>
    <message>
        <source>The transfer of %1 stopped: %2.</source>
        <translation>Die Übertragung von %1 wurde gestoppt: %2.</translation>
    </message>
    <message>
        <source>%1 accepted an offer that had not reached it</source>
        <translation>%1 hat ein Angebot angenommen, das dort noch nicht angekommen war</translation>
    </message>
    <message>
        <source>%1 answered a chunk that had not reached it</source>
        <translation>%1 hat einen Block beantwortet, der dort noch nicht angekommen war</translation>
    </message>
    <message>
        <source>%1 sent a chunk after the last one</source>
        <translation>%1 hat nach dem letzten Block noch einen gesendet</translation>
    </message>
    <message>
        <source>%1 sent bytes past the offered size</source>
        <translation>%1 hat mehr Bytes gesendet als angeboten</translation>
    </message>
    <message>
        <source>the end was not sent</source>
        <translation>das Ende wurde nicht gesendet</translation>
    </message>
    <message>
        <source>it crossed %1&apos;s offer</source>
        <translation>es hat sich mit dem Angebot von %1 überschnitten</translation>
    </message>
    <message>
        <source>could not be saved: %1</source>
        <translation>konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>the file or its folder was removed</source>
        <translation>die Datei oder ihr Ordner wurde entfernt</translation>
    </message>
    <message>
        <source>%1 offered [%2] with no size; it was declined.</source>
        <translation>%1 hat [%2] ohne Größe angeboten; das Angebot wurde abgelehnt.</translation>
    </message>
    <message>
        <source>%1 offered [%2] with the size &quot;%3&quot;, which is no number of bytes; it was declined.</source>
        <translation>%1 hat [%2] mit der Größe „%3“ angeboten, die keine Anzahl Bytes ist; das Angebot wurde abgelehnt.</translation>
    </message>
    <message>
        <source>%1 (%2) from %3 is declined: %4.</source>
        <translation>%1 (%2) von %3 wird abgelehnt: %4.</translation>
    </message>
    <message>
        <source>%1 cannot be created: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Writing %1 failed (%2); %3. The transfer is stopped.</source>
        <translation>Schreiben von %1 fehlgeschlagen (%2); %3. Die Übertragung wird gestoppt.</translation>
    </message>
    <message>
        <source>Writing %1 failed (%2); %3. The transfer is stopped. %4</source>
        <translation>Schreiben von %1 fehlgeschlagen (%2); %3. Die Übertragung wird gestoppt. %4</translation>
    </message>
    <message>
        <source>The receive of %1 ended: %2, against the protocol; %3.</source>
        <translation>Der Empfang von %1 endete protokollwidrig: %2; %3.</translation>
    </message>
    <message>
        <source>The receive of %1 ended: %2, against the protocol; %3; %4.</source>
        <translation>Der Empfang von %1 endete protokollwidrig: %2; %3; %4.</translation>
    </message>
    <message>
        <source>The file %1 is incomplete: %2.</source>
        <translation>Die Datei %1 ist unvollständig: %2.</translation>
    </message>
    <message>
        <source>The file %1 is incomplete: %2; %3.</source>
        <translation>Die Datei %1 ist unvollständig: %2; %3.</translation>
    </message>
    <message>
        <source>%1 stopped sending %2: the file is incomplete, %3; %4.</source>
        <translation>%1 hat das Senden von %2 gestoppt: Die Datei ist unvollständig, %3; %4.</translation>
    </message>
    <message>
        <source>%1 withdrew the offer of %2: nothing was sent.</source>
        <translation>%1 hat das Angebot von %2 zurückgezogen: Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>You stopped receiving %1: %2.</source>
        <translation>Sie haben den Empfang von %1 gestoppt: %2.</translation>
    </message>
    <message>
        <source>You stopped receiving %1: %2; %3.</source>
        <translation>Sie haben den Empfang von %1 gestoppt: %2; %3.</translation>
    </message>
    <message>
        <source>it is whole and saved as %1</source>
        <translation>sie ist vollständig und als %1 gespeichert</translation>
    </message>
    <message>
        <source>a pipe or a socket is not a regular file</source>
        <translation>eine Pipe oder ein Socket ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>the connection was closed here</source>
        <translation>die Verbindung wurde hier geschlossen</translation>
    </message>
    <message>
        <source>The peer</source>
        <translation>Gegenstelle</translation>
    </message>
    <message>
        <source>Connected to %1 (%2).</source>
        <translation>Verbunden mit %1 (%2).</translation>
    </message>
    <message>
        <source>%1 now has no nickname.</source>
        <translation>%1 hat jetzt keinen Spitznamen mehr.</translation>
    </message>
    <message>
        <source>%1 is now called %2.</source>
        <translation>%1 heißt jetzt %2.</translation>
    </message>
    <message>
        <source>%1 sent %2 that are no message of this program: &quot;%3&quot;</source>
        <translation>%1 hat %2 gesendet, die keine Nachricht dieses Programms sind: „%3“</translation>
    </message>
    <message>
        <source>Some characters of your nickname cannot be sent; the peer reads it as &quot;%1&quot;.</source>
        <translation>Einige Zeichen Ihres Spitznamens können nicht gesendet werden; die Gegenstelle liest ihn als „%1“.</translation>
    </message>
    <message>
        <source>Not sent: there is no connection to %1.</source>
        <translation>Nicht gesendet: Es besteht keine Verbindung zu %1.</translation>
    </message>
    <message>
        <source>Some characters of that line cannot be sent; %1 reads it as shown above.</source>
        <translation>Einige Zeichen dieser Zeile können nicht gesendet werden; %1 liest sie so wie oben angezeigt.</translation>
    </message>
    <message>
        <source>%1 has left.</source>
        <translation>%1 ist gegangen.</translation>
    </message>
    <message>
        <source>The connection to %1 was lost: %2</source>
        <translation>Die Verbindung zu %1 ging verloren: %2</translation>
    </message>
    <message>
        <source>%1 answers again.</source>
        <translation>%1 antwortet wieder.</translation>
    </message>
    <message>
        <source>%1 has not answered for %2 s; Stop ends the transfer.</source>
        <translation>%1 antwortet seit %2 s nicht; „Stopp“ beendet die Übertragung.</translation>
    </message>
    <message>
        <source>%1 has not answered your withdrawn offer of %2 yet; a new offer can go once it has.</source>
        <translation>%1 hat auf Ihr zurückgezogenes Angebot von %2 noch nicht geantwortet; ein neues Angebot ist erst danach möglich.</translation>
    </message>
    <message>
        <source>%1 holds no file to send.</source>
        <translation>%1 enthält keine Datei zum Senden.</translation>
    </message>
    <message>
        <source>%1 offered [%2] just as you offered [%3]; declined, as the two cannot cross.</source>
        <translation>%1 hat [%2] angeboten, als Sie gerade [%3] angeboten haben; abgelehnt, da sich die beiden nicht überschneiden dürfen.</translation>
    </message>
    <message>
        <source>%1 offered [%2] while a transfer was under way; it was declined.</source>
        <translation>%1 hat [%2] während einer laufenden Übertragung angeboten; das Angebot wurde abgelehnt.</translation>
    </message>
    <message>
        <source>The next files from %1 go into %2 without a question, as long as each comes within %3 s of the one before, up to %4 files; a Stop ends it sooner.</source>
        <translation>Die nächsten Dateien von %1 werden ohne Nachfrage in %2 gespeichert, solange jede innerhalb von %3 s nach der vorigen kommt, bis zu %4 Dateien; „Stopp“ beendet dies früher.</translation>
    </message>
    <message>
        <source>Saving %1 from %2 as %3, without a question.</source>
        <translation>%1 von %2 wird ohne Nachfrage als %3 gespeichert.</translation>
    </message>
    <message>
        <source>%1 files came from %2 in one run without a pause; this one is asked about.</source>
        <translation>%1 Dateien kamen von %2 ohne Pause hintereinander; bei dieser wird nachgefragt.</translation>
    </message>
    <message>
        <source>nothing came from %1 for %2 s</source>
        <translation>von %1 kam %2 s lang nichts</translation>
    </message>
    <message>
        <source>%1 files came in one run</source>
        <translation>%1 Dateien kamen hintereinander</translation>
    </message>
    <message>
        <source>you stopped a transfer</source>
        <translation>Sie haben eine Übertragung gestoppt</translation>
    </message>
    <message>
        <source>Saving without a question ends: %1. This offer is asked about.</source>
        <translation>Speichern ohne Nachfrage endet: %1. Bei diesem Angebot wird nachgefragt.</translation>
    </message>
    <message>
        <source>Saving without a question ends: %1. The next offer asks again.</source>
        <translation>Speichern ohne Nachfrage endet: %1. Beim nächsten Angebot wird wieder nachgefragt.</translation>
    </message>
    <message>
        <source>Listening on port %1 as %2.</source>
        <translation>Warten an Port %1 als %2.</translation>
    </message>
    <message>
        <source>Connecting to %1 on port %2 as %3.</source>
        <translation>Verbinden mit %1 an Port %2 als %3.</translation>
    </message>
    <message>
        <source>Cannot listen on port %1: %2</source>
        <translation>Warten an Port %1 nicht möglich: %2</translation>
    </message>
    <message>
        <source>Not listening on port %1: %2</source>
        <translation>Kein Warten an Port %1: %2</translation>
    </message>
    <message>
        <source>Listening on port %1…</source>
        <translation>Warten an Port %1 …</translation>
    </message>
    <message>
        <source>Trying to reach %1…</source>
        <translation>%1 wird gesucht …</translation>
    </message>
    <message>
        <source>Stopped listening.</source>
        <translation>Warten beendet.</translation>
    </message>
    <message>
        <source>Stopped trying to reach %1.</source>
        <translation>Verbindungsversuche zu %1 beendet.</translation>
    </message>
    <message>
        <source>%1: %2; no more attempts</source>
        <translation>%1: %2; keine weiteren Versuche</translation>
    </message>
    <message>
        <source>Trying to reach %1: %2; the attempts go on</source>
        <translation>Verbindungsversuch zu %1: %2; weitere Versuche folgen</translation>
    </message>
    <message>
        <source>That request is void: %1.</source>
        <translation>Diese Anfrage ist hinfällig: %1.</translation>
    </message>
    <message>
        <source>Welcome [%1]</source>
        <translation>Willkommen [%1]</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>No address given</source>
        <translation>Keine Adresse angegeben</translation>
    </message>
    <message>
        <source>Not an address:
%1</source>
        <translation>Keine Adresse:
%1</translation>
    </message>
    <message>
        <source>Type the server&apos;s IP address or host name</source>
        <translation>IP-Adresse oder Rechnernamen des Servers eingeben</translation>
    </message>
    <message>
        <source>Listening on port %1 for the peer to connect</source>
        <translation>Warten an Port %1 auf die Verbindung der Gegenstelle</translation>
    </message>
    <message>
        <source>The program cannot listen on port %1: %2</source>
        <translation>Das Programm kann nicht an Port %1 warten: %2</translation>
    </message>
    <message>
        <source>Stopped listening</source>
        <translation>Warten beendet</translation>
    </message>
    <message>
        <source>Stopped trying to reach %1</source>
        <translation>Verbindungsversuche zu %1 beendet</translation>
    </message>
    <message>
        <source>Trying to reach %1</source>
        <translation>Verbindungsversuch zu %1</translation>
    </message>
    <message>
        <source>on port %1</source>
        <translation>an Port %1</translation>
    </message>
    <message>
        <source>%1:
%2</source>
        <translation>%1:
%2</translation>
    </message>
    <message>
        <source>The name has no address: no more attempts</source>
        <translation>Der Name hat keine Adresse: keine weiteren Versuche</translation>
    </message>
    <message>
        <source>Trying to reach %1
%2</source>
        <translation>Verbindungsversuch zu %1
%2</translation>
    </message>
    <message>
        <source>Click or press Alt+I to copy this address into the address box</source>
        <translation>Klicken oder Alt+I drücken, um diese Adresse ins Adressfeld zu übernehmen</translation>
    </message>
    <message>
        <source>Press Down for the servers found on the network.</source>
        <translation>Pfeil nach unten zeigt die im Netzwerk gefundenen Server.</translation>
    </message>
    <message>
        <source>No automatic discovery of servers is available here: type the server&apos;s address.</source>
        <translation>Eine automatische Suche nach Servern ist hier nicht verfügbar: Geben Sie die Adresse des Servers ein.</translation>
    </message>
    <message>
        <source>Transfering at: %1 / KBps</source>
        <translation>Rate: %1 KB/s</translation>
    </message>
    <message>
        <source>Last transfer: %1 KBps on average</source>
        <translation>Zuletzt: %1 KB/s im Schnitt</translation>
    </message>
    <message>
        <source>Nothing to send was dropped.</source>
        <translation>Es wurde nichts zum Senden abgelegt.</translation>
    </message>
    <message>
        <source>Not taken: %1 is not a file on this machine.</source>
        <translation>Nicht übernommen: %1 ist keine Datei auf diesem Rechner.</translation>
    </message>
    <message>
        <source>Not taken: %1 does not exist.</source>
        <translation>Nicht übernommen: %1 existiert nicht.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>Declined by itself in %1 s.</source>
        <translation>Automatische Ablehnung in %1 s.</translation>
    </message>
    <message>
        <source>Listening on port %1</source>
        <translation>Warten an Port %1</translation>
    </message>
    <message>
        <source>nothing is kept</source>
        <translation>nichts wird behalten</translation>
    </message>
    <message>
        <source>%1 is left empty</source>
        <translation>%1 bleibt leer</translation>
    </message>
    <message>
        <source>nothing arrived</source>
        <translation>nichts ist angekommen</translation>
    </message>
    <message>
        <source>nothing arrived; %1 is as it was</source>
        <translation>nichts ist angekommen; %1 ist unverändert</translation>
    </message>
    <message>
        <source>nothing arrived, so %1 was removed</source>
        <translation>nichts ist angekommen, daher wurde %1 entfernt</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1</source>
        <translation>der angekommene Teil wird als %1 behalten</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1; %2 is as it was</source>
        <translation>der angekommene Teil wird als %1 behalten; %2 ist unverändert</translation>
    </message>
    <message>
        <source>%1 has only %2 free</source>
        <translation>auf %1 sind nur %2 frei</translation>
    </message>
    <message>
        <source>%1 has only %2 free, and keeps %3 of it in reserve</source>
        <translation>auf %1 sind nur %2 frei, davon bleiben %3 in Reserve</translation>
    </message>
    <message>
        <source>it is not a regular file (a device, a pipe or a socket has no length to offer)</source>
        <translation>es ist keine reguläre Datei (ein Gerät, eine Pipe oder ein Socket hat keine Länge zum Anbieten)</translation>
    </message>
    <message>
        <source>the file ended early</source>
        <translation>die Datei endete vorzeitig</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>not a regular file (a device, a pipe or a socket has no length to offer)</source>
        <translation>keine reguläre Datei (ein Gerät, eine Pipe oder ein Socket hat keine Länge zum Anbieten)</translation>
    </message>
    <message>
        <source>Cannot send %1: %2.</source>
        <translation>%1 kann nicht gesendet werden: %2.</translation>
    </message>
    <message>
        <source>%1 is no folder that can be written to.</source>
        <translation>%1 ist kein beschreibbarer Ordner.</translation>
    </message>
    <message>
        <source>Cannot find --from %1: %2</source>
        <translation>--from %1 nicht gefunden: %2</translation>
    </message>
    <message>
        <source>That line came too late for its question, and answers nothing.</source>
        <translation>Diese Zeile kam zu spät für ihre Frage und beantwortet nichts.</translation>
    </message>
    <message>
        <source>Saving to %1</source>
        <translation>Speichern in %1</translation>
    </message>
    <message>
        <source>Save as [%1]: </source>
        <translation>Speichern als [%1]: </translation>
    </message>
    <message>
        <source>%1 exists. Replace it? [y/N] </source>
        <translation>%1 existiert. Ersetzen? [y/N] </translation>
    </message>
    <message>
        <source>%1% – %2 of %3</source>
        <translation>%1 % – %2 von %3</translation>
    </message>
    <message>
        <source>File %1 of %2: %3</source>
        <translation>Datei %1 von %2: %3</translation>
    </message>
    <message>
        <source>%1 – no answer</source>
        <translation>%1 – keine Antwort</translation>
    </message>
    <message>
        <source>%1 – %2 left</source>
        <translation>%1 – noch %2</translation>
    </message>
    <message>
        <source>Waiting for %1 to answer: %2</source>
        <translation>Warten auf %1: %2</translation>
    </message>
    <message>
        <source>No program to open folders was found here. The file is at %1</source>
        <translation>Kein Programm zum Öffnen von Ordnern gefunden. Die Datei liegt unter %1</translation>
    </message>
    <message>
        <source>Listening for a peer… Esc stops</source>
        <translation>Warten auf Gegenstelle … Esc beendet</translation>
    </message>
    <message>
        <source>Trying to reach %1… Esc stops</source>
        <translation>Verbindungsversuch zu %1 … Esc beendet</translation>
    </message>
    <message>
        <source>No peer – Ctrl+R listens again</source>
        <translation>Keine Gegenstelle – Strg+R wartet erneut</translation>
    </message>
    <message>
        <source>No peer – Ctrl+R connects again</source>
        <translation>Keine Gegenstelle – Strg+R verbindet erneut</translation>
    </message>
    <message>
        <source>Chat waits until the transfer ends</source>
        <translation>Chat wartet bis zum Ende der Übertragung</translation>
    </message>
    <message>
        <source>Chat waits until the transfer ends:
the other side might read a line sent between
the file&apos;s chunks as part of the file.</source>
        <translation>Chat wartet bis zum Ende der Übertragung:
die Gegenstelle könnte eine zwischen den Blöcken
der Datei gesendete Zeile als Teil der Datei lesen.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer: listening for one.
Escape or Ctrl+R stops.</source>
        <translation>Chat und „Datei senden“ warten auf eine Gegenstelle: Warten läuft.
Esc oder Strg+R beendet.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer: trying to reach %1.
Escape or Ctrl+R stops.</source>
        <translation>Chat und „Datei senden“ warten auf eine Gegenstelle: Verbindungsversuch zu %1.
Esc oder Strg+R beendet.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer.
Ctrl+R listens again for one.</source>
        <translation>Chat und „Datei senden“ warten auf eine Gegenstelle.
Strg+R wartet erneut auf eine.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer.
Ctrl+R connects again to %1.</source>
        <translation>Chat und „Datei senden“ warten auf eine Gegenstelle.
Strg+R verbindet erneut mit %1.</translation>
    </message>
    <message>
        <source>A transfer is under way (%1, %2 %, %3 left). Stop it and close?</source>
        <translation>Eine Übertragung läuft (%1, %2 %, noch %3). Stoppen und schließen?</translation>
    </message>
    <message>
        <source>A transfer is under way (%1, %2 %). Stop it and close?</source>
        <translation>Eine Übertragung läuft (%1, %2 %). Stoppen und schließen?</translation>
    </message>
    <message>
        <source>Transfer under way</source>
        <translation>Übertragung läuft</translation>
    </message>
    <message>
        <source>%1, and %2 more</source>
        <translation>%1 und %2 weitere</translation>
    </message>
    <message>
        <source>%1, %2: %3</source>
        <translation>%1, %2: %3</translation>
    </message>
    <message>
        <source>%1 (the files of sub-folders go under their path as one name)</source>
        <translation>%1 (Dateien aus Unterordnern erhalten ihren Pfad als einen Namen)</translation>
    </message>
    <message>
        <source>%1 (%2 left out)</source>
        <translation>%1 (%2 ausgelassen)</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>, file %1 of %2,</source>
        <translation>, Datei %1 von %2,</translation>
    </message>
    <message>
        <source>The list is through: %1 of %2 sent.</source>
        <translation>Liste abgearbeitet: %1 von %2 gesendet.</translation>
    </message>
    <message numerus="yes">
        <source>%n of the %1 of the list (was|were) not sent.</source>
        <translation>
            <numerusform>%n von %1 der Liste wurde nicht gesendet.</numerusform>
            <numerusform>%n von %1 der Liste wurden nicht gesendet.</numerusform>
        </translation>
    </message>
    <message>
        <source>File Not Saved</source>
        <translation>Datei nicht gespeichert</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1, beside the older %2</source>
        <translation>der angekommene Teil bleibt als %1 erhalten, neben der älteren Datei %2</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1, beside the older %2; %3 is as it was</source>
        <translation>der angekommene Teil bleibt als %1 erhalten, neben der älteren Datei %2; %3 ist unverändert</translation>
    </message>
    <message numerus="yes">
        <source>%1 can hold only %n (file|files) (inode(s)) more, and keeps %2 in reserve</source>
        <translation>
            <numerusform>%1 kann nur noch %n Datei (Inode) aufnehmen und hält %2 in Reserve</numerusform>
            <numerusform>%1 kann nur noch %n Dateien (Inodes) aufnehmen und hält %2 in Reserve</numerusform>
        </translation>
    </message>
    <message>
        <source>it is a link now</source>
        <translation>es ist jetzt eine Verknüpfung</translation>
    </message>
    <message>
        <source>another file has its name now</source>
        <translation>eine andere Datei trägt jetzt seinen Namen</translation>
    </message>
    <message>
        <source>it is no regular file now</source>
        <translation>es ist jetzt keine reguläre Datei mehr</translation>
    </message>
    <message>
        <source>a folder that cannot be read</source>
        <translation>ein Ordner, der nicht gelesen werden kann</translation>
    </message>
    <message>
        <source>%1, %2 more</source>
        <translation>%1 und %2 weitere</translation>
    </message>
    <message numerus="yes">
        <source>The list is through: %1 of %2 sent, %3 changed after (it was|they were) chosen.</source>
        <translation>
            <numerusform>Liste abgearbeitet: %1 von %2 gesendet, %3 wurde nach der Auswahl geändert.</numerusform>
            <numerusform>Liste abgearbeitet: %1 von %2 gesendet, %3 wurden nach der Auswahl geändert.</numerusform>
        </translation>
    </message>
    <message>
        <source>A client at %1 was turned away: declined less than a minute ago</source>
        <translation>Ein Client unter %1 wurde abgewiesen: vor weniger als einer Minute abgelehnt</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>host not found</source>
        <translation>Host nicht gefunden</translation>
    </message>
    <message>
        <source>no route to the host</source>
        <translation>keine Route zum Host</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>keine rechtzeitige Antwort</translation>
    </message>
    <message>
        <source>connected, but the server says nothing</source>
        <translation>verbunden, aber der Server schweigt</translation>
    </message>
    <message>
        <source>the server declined, or is busy</source>
        <translation>der Server hat abgelehnt oder ist belegt</translation>
    </message>
    <message>
        <source>the connection failed</source>
        <translation>die Verbindung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 on port %2: %3.</source>
        <translation>%1 an Port %2: %3.</translation>
    </message>
    <message>
        <source>Cannot take a connection now (%1); listening goes on.</source>
        <translation>Verbindung kann gerade nicht angenommen werden (%1); das Warten geht weiter.</translation>
    </message>
    <message>
        <source>No more attempts</source>
        <translation>Keine weiteren Versuche</translation>
    </message>
    <message>
        <source>%1 (%2) was not let in: nobody answered in time</source>
        <translation>%1 (%2) wurde nicht eingelassen: niemand hat rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>Server&apos;s IP</source>
        <translation>IP des Servers</translation>
    </message>
    <message>
        <source>Escape or Alt+A stops</source>
        <translation>Esc oder Alt+A bricht ab</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>Warten …</translation>
    </message>
    <message>
        <source>nobody answered within %1 s</source>
        <translation>niemand hat innerhalb von %1 s geantwortet</translation>
    </message>
    <message>
        <source>listening ended</source>
        <translation>das Warten wurde beendet</translation>
    </message>
    <message>
        <source>it left</source>
        <translation>sie ist gegangen</translation>
    </message>
    <message>
        <source>a newer connection took its place</source>
        <translation>eine neuere Verbindung hat ihren Platz eingenommen</translation>
    </message>
    <message>
        <source>it did not greet</source>
        <translation>sie hat nicht gegrüßt</translation>
    </message>
    <message>
        <source>it did not greet in time</source>
        <translation>sie hat nicht rechtzeitig gegrüßt</translation>
    </message>
    <message>
        <source>it waited too long</source>
        <translation>sie hat zu lange gewartet</translation>
    </message>
    <message>
        <source>its network was declined</source>
        <translation>ihr Netz wurde abgelehnt</translation>
    </message>
    <message>
        <source>questions are paused</source>
        <translation>Fragen sind pausiert</translation>
    </message>
    <message>
        <source>The folder could not be opened (%1). The file is at %2</source>
        <translation>Der Ordner konnte nicht geöffnet werden (%1). Die Datei liegt unter %2</translation>
    </message>
    <message>
        <source>Receiving %1 (%2) from %3.</source>
        <translation>%1 (%2) wird von %3 empfangen.</translation>
    </message>
    <message>
        <source>Receiving %1 (%2) from %3 into %4.</source>
        <translation>%1 (%2) wird von %3 nach %4 empfangen.</translation>
    </message>
    <message>
        <source>Nothing to send: type the path of a file here, drop a file on the window, or use Select File.</source>
        <translation>Nichts zu senden: Pfad eingeben, Datei aufs Fenster ziehen oder „Datei wählen“.</translation>
    </message>
    <message>
        <source>Not every letter can be sent: the peer will read &quot;%1&quot;.</source>
        <translation>Nicht alle Zeichen sendbar: Die Gegenstelle liest „%1“.</translation>
    </message>
    <message>
        <source>Listen again</source>
        <translation>Erneut warten</translation>
    </message>
    <message>
        <source>%1 for a new peer (Ctrl+R)</source>
        <translation>%1 auf eine neue Gegenstelle (Strg+R)</translation>
    </message>
    <message>
        <source>Connect again</source>
        <translation>Erneut verbinden</translation>
    </message>
    <message>
        <source>%1 to %2 (Ctrl+R)</source>
        <translation>%1 mit %2 (Strg+R)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>%1 %2 (Esc)</source>
        <translation>%1 %2 (Esc)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>File Type (*.%1)</source>
        <translation>Dateityp (*.%1)</translation>
    </message>
    <message>
        <source>Earlier lines were dropped.</source>
        <translation>Frühere Zeilen wurden verworfen.</translation>
    </message>
    <message>
        <source>xdg-open ended unexpectedly</source>
        <translation>xdg-open wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>the folder is no longer there</source>
        <translation>der Ordner existiert nicht mehr</translation>
    </message>
    <message>
        <source>the program for folders failed</source>
        <translation>das Programm für Ordner ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>xdg-open ended with status %1</source>
        <translation>xdg-open endete mit Status %1</translation>
    </message>
    <message>
        <source>xdg-open could not be started</source>
        <translation>xdg-open konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>stalled</source>
        <translation>stockt</translation>
    </message>
    <message>
        <source>%1  %2 left</source>
        <translation>%1  noch %2</translation>
    </message>
    <message>
        <source>a peer without a nickname</source>
        <translation>eine Gegenstelle ohne Spitznamen</translation>
    </message>
    <message>
        <source>%1 says</source>
        <translation>%1 schreibt</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new line(s)</source>
        <translation>
            <numerusform>%1: %n neue Zeile</numerusform>
            <numerusform>%1: %n neue Zeilen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file(s) saved in %2, %3 not saved</source>
        <translation>
            <numerusform>%1: %n Datei in %2 gespeichert, %3 nicht gespeichert</numerusform>
            <numerusform>%1: %n Dateien in %2 gespeichert, %3 nicht gespeichert</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is not sent: it changed after it was chosen (%2).</source>
        <translation>%1 wird nicht gesendet: es wurde nach der Auswahl geändert (%2).</translation>
    </message>
    <message>
        <source>Writing %1 failed (%2); %3. %4</source>
        <translation>Schreiben von %1 fehlgeschlagen (%2); %3. %4</translation>
    </message>
    <message numerus="yes">
        <source>%1 (%2) was turned away: %n peer(s) are in, as many as may be</source>
        <translation>
            <numerusform>%1 (%2) wurde abgewiesen: %n Gegenstelle ist verbunden, so viele wie erlaubt</numerusform>
            <numerusform>%1 (%2) wurde abgewiesen: %n Gegenstellen sind verbunden, so viele wie erlaubt</numerusform>
        </translation>
    </message>
    <message>
        <source>Listening on port %1 for another peer: each one let in gets a window of its own (Ctrl+N stops)</source>
        <translation>Warten an Port %1 auf eine weitere Gegenstelle: jede eingelassene bekommt ein eigenes Fenster (Strg+N beendet)</translation>
    </message>
    <message>
        <source>Stopped listening for another peer; the peers in go on.</source>
        <translation>Kein Warten mehr auf weitere Gegenstellen; die verbundenen bleiben.</translation>
    </message>
    <message>
        <source>%1 – %2 (%3)</source>
        <translation>%1 – %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>No other Connect window: %n run(s) are open, as many as may be</source>
        <translation>
            <numerusform>Kein weiteres Verbinden-Fenster: %n Sitzung ist offen, so viele wie erlaubt</numerusform>
            <numerusform>Kein weiteres Verbinden-Fenster: %n Sitzungen sind offen, so viele wie erlaubt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n peer(s) are in, as many as may be</source>
        <translation>
            <numerusform>%n Gegenstelle ist verbunden, so viele wie erlaubt</numerusform>
            <numerusform>%n Gegenstellen sind verbunden, so viele wie erlaubt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Usage: tandem [--port PORT] [--help | --version] [Qt&apos;s options, such as -style NAME]
</source>
        <extracomment>Only &quot;Usage:&quot; is for translating.</extracomment>
        <translation>Aufruf: tandem [--port PORT] [--help | --version] [Qt&apos;s options, such as -style NAME]
</translation>
    </message>
    <message>
        <source>tandem: %1 needs a value
</source>
        <translation>tandem: %1 benötigt einen Wert
</translation>
    </message>
    <message>
        <source>Chat with a peer and send each other files over one TCP connection (port %1).
Qt&apos;s standard options are taken too: -style NAME, -geometry WxH+X+Y, -reverse,
-platform NAME, -display DISPLAY, -qwindowgeometry, -stylesheet FILE, ...</source>
        <translation>Mit einer Gegenstelle chatten und Dateien über eine einzige TCP-Verbindung austauschen (Port %1).
Auch die Standardoptionen von Qt werden angenommen: -style NAME, -geometry WxH+X+Y, -reverse,
-platform NAME, -display DISPLAY, -qwindowgeometry, -stylesheet FILE, ...</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Diese Hilfe anzeigen.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>Die Version anzeigen.</translation>
    </message>
    <message>
        <source>Listen on, or connect to, this TCP port instead of %1.</source>
        <translation>Diesen TCP-Port statt %1 zum Warten oder Verbinden verwenden.</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>unerwartet: „%1“</translation>
    </message>
    <message>
        <source>tandem: %1
</source>
        <translation>tandem: %1
</translation>
    </message>
    <message>
        <source>tandem: --port needs a number from 1 to 65535, not &quot;%1&quot;
</source>
        <translation>tandem: --port erwartet eine Zahl von 1 bis 65535, nicht „%1“
</translation>
    </message>
    <message>
        <source>tandem: there is no display to show its windows on: start it from a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to the display to use.
</source>
        <translation>tandem: Es gibt keine Anzeige für die Fenster: Starten Sie das Programm aus einer Desktop-Sitzung oder setzen Sie DISPLAY (X11) bzw. WAYLAND_DISPLAY (Wayland) auf die zu verwendende Anzeige.
</translation>
    </message>
    <message>
        <source>tandem-cli: %1
</source>
        <translation>tandem-cli: %1
</translation>
    </message>
    <message>
        <source>Try &apos;tandem-cli --help&apos; for more.
</source>
        <translation>Mehr dazu mit „tandem-cli --help“.
</translation>
    </message>
</context>
</TS>
