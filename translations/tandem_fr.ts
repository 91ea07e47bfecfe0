<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Accessible</name>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
</context>
<context>
    <name>Attention</name>
    <message>
        <source>%1 says</source>
        <translation>%1 écrit</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new lines</source>
        <translation>
            <numerusform>%1 : %n nouvelle ligne</numerusform>
            <numerusform>%1 : %n nouvelles lignes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 offers a file</source>
        <translation>%1 propose un fichier</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file saved in %2</source>
        <translation>
            <numerusform>%1 : %n fichier enregistré dans %2</numerusform>
            <numerusform>%1 : %n fichiers enregistrés dans %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n files saved in %2</source>
        <translation>
            <numerusform>%1 : %n fichier enregistré dans %2</numerusform>
            <numerusform>%1 : %n fichiers enregistrés dans %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file saved in %2, %3 not saved</source>
        <translation>
            <numerusform>%1 : %n fichier enregistré dans %2, %3 non enregistrés</numerusform>
            <numerusform>%1 : %n fichiers enregistrés dans %2, %3 non enregistrés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n files saved in %2, %3 not saved</source>
        <translation>
            <numerusform>%1 : %n fichier enregistré dans %2, %3 non enregistrés</numerusform>
            <numerusform>%1 : %n fichiers enregistrés dans %2, %3 non enregistrés</numerusform>
        </translation>
    </message>
    <message>
        <source>Sent to %1</source>
        <translation>Envoyé à %1</translation>
    </message>
    <message>
        <source>Received from %1</source>
        <translation>Reçu de %1</translation>
    </message>
    <message>
        <source>%1 declined the file</source>
        <translation>%1 a refusé le fichier</translation>
    </message>
    <message>
        <source>The transfer with %1 stopped</source>
        <translation>Le transfert avec %1 a été arrêté</translation>
    </message>
    <message>
        <source>The transfer with %1 failed</source>
        <translation>Le transfert avec %1 a échoué</translation>
    </message>
    <message>
        <source>The transfer with %1 was cut off</source>
        <translation>Le transfert avec %1 a été interrompu</translation>
    </message>
    <message>
        <source>%1 has left</source>
        <translation>%1 est parti</translation>
    </message>
    <message>
        <source>The connection is closed.</source>
        <translation>La connexion est fermée.</translation>
    </message>
</context>
<context>
    <name>FoundServers</name>
    <message>
        <source>%1 port %2</source>
        <translation>%1 port %2</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 demande une valeur</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 n&apos;accepte pas de valeur</translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds, not &quot;%1&quot;</source>
        <translation>--timeout demande un nombre de secondes, pas « %1 »</translation>
    </message>
    <message>
        <source>--from needs a HOST</source>
        <translation>--from demande un HOST</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>option inconnue %1</translation>
    </message>
    <message>
        <source>only one of listen and connect</source>
        <translation>un seul de listen et connect</translation>
    </message>
    <message>
        <source>connect needs a HOST</source>
        <translation>connect demande un HOST</translation>
    </message>
    <message>
        <source>only one of listen, connect and browse</source>
        <translation>un seul de listen, connect et browse</translation>
    </message>
    <message>
        <source>only one of send and receive</source>
        <translation>un seul de send et receive</translation>
    </message>
    <message>
        <source>send needs a FILE</source>
        <translation>send demande un FILE</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>inattendu : « %1 »</translation>
    </message>
    <message>
        <source>listen or connect HOST is needed</source>
        <translation>il faut listen ou connect HOST</translation>
    </message>
    <message>
        <source>--from goes with listen</source>
        <translation>--from va avec listen</translation>
    </message>
    <message>
        <source>--no-announce goes with listen</source>
        <translation>--no-announce va avec listen</translation>
    </message>
    <message>
        <source>--timeout goes with connect or browse</source>
        <translation>--timeout va avec connect ou browse</translation>
    </message>
    <message>
        <source>browse takes no send, receive or --chat</source>
        <translation>browse n&apos;accepte ni send, ni receive, ni --chat</translation>
    </message>
    <message>
        <source>--to, --yes and --overwrite go with receive</source>
        <translation>--to, --yes et --overwrite vont avec receive</translation>
    </message>
    <message>
        <source>Usage: tandem-cli [--nick NAME] (listen [--from HOST]... [--no-announce]
                                 | connect HOST [--timeout SECONDS])
                  [send FILE | receive [--to DIR] [--yes] [--overwrite]] [--chat]
       tandem-cli browse [--timeout SECONDS]
       tandem-cli --help | --version
</source>
        <extracomment>Only &quot;Usage:&quot; is for translating: the rest is the command line, whose lines stay lined up under &quot;tandem-cli&quot;.</extracomment>
        <translation>Usage : tandem-cli [--nick NAME] (listen [--from HOST]... [--no-announce]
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
Discuter avec un correspondant et s&apos;envoyer des fichiers par une seule
connexion TCP, avec le même protocole que le programme de bureau.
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
  listen                attendre le correspondant sur le port TCP %1 (rôle
                        Serveur) ; dans un terminal, chaque correspondant
                        n&apos;entre qu&apos;après une question o/N (30 s, puis non) ;
                        sans terminal, le premier correspondant entre
  --from HOST           listen : ne laisser entrer que HOST (à répéter pour
                        d&apos;autres), sans question ; les autres sont fermés
                        sans un octet
  --no-announce         attendre sans l&apos;annoncer sur le réseau local ; sinon
                        l&apos;attente est annoncée par Avahi, sous le pseudo,
                        jusqu&apos;à l&apos;arrivée d&apos;un correspondant (comme le Serveur
                        du bureau)
  connect HOST          se connecter à HOST sur le port %1, un essai toutes
                        les 100 ms
  --timeout SECONDS     renoncer à se connecter après ce délai (par défaut :
                        jamais)
  browse                lister les serveurs annoncés sur le réseau local (par
                        Avahi), un par ligne : pseudo, hôte, adresse et port,
                        séparés par des tabulations ; --timeout : chercher
                        pendant ce délai (3 par défaut)
  --nick NAME           le pseudo que voit le correspondant (par défaut :
                        Guest)
  send FILE             proposer FILE, l&apos;envoyer une fois accepté, puis finir
  receive               recevoir les fichiers du correspondant jusqu&apos;à son
                        départ
  --to DIR              enregistrer les fichiers reçus dans DIR (par défaut :
                        .)
  --yes                 accepter chaque fichier sans demander ; un fichier
                        existant est gardé et le nouveau enregistré sous
                        « name (2).ext » ; après 1000 fichiers proposés sans
                        pause de 10 s, la question revient
  --overwrite           remplacer les fichiers existants sans demander
  --chat                discuter sur l&apos;entrée et la sortie standard (implicite
                        sans send ni receive) ; la fin de l&apos;entrée termine la
                        discussion
  -h, --help            afficher cette aide
  -V, --version         afficher la version
</translation>
    </message>
    <message>
        <source>
Each transfer prints one line on standard output, for instance
</source>
        <translation>
Chaque transfert écrit une ligne sur la sortie standard, par exemple
</translation>
    </message>
    <message>
        <source>Ctrl-C stops a running transfer the protocol&apos;s way; a second Ctrl-C ends at once.
</source>
        <translation>Ctrl+C arrête un transfert en cours comme le veut le protocole ; un second
Ctrl+C termine aussitôt.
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
Code de sortie :
  0  chaque transfert envoyé ou reçu est allé à son terme
  1  un fichier n&apos;a pu être lu ou écrit
  2  erreur dans la ligne de commande
  3  une proposition a été refusée
  4  un transfert a été arrêté (Ctrl+C ici, ou par le correspondant)
  5  la connexion a pris fin avant un transfert
  6  impossible d&apos;attendre, ou le serveur n&apos;a pas répondu à temps ;
     browse : pas de recherche ici (ni avahi-daemon ni bus système)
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
        <translation>Fermer</translation>
    </message>
</context>
</TS>
