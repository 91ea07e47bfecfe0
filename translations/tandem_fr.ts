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
    <name>ConnectModel</name>
    <message>
        <source>C&amp;ancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>Lan&amp;cer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Lancer</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>&amp;Server</source>
        <translation>&amp;Serveur</translation>
    </message>
    <message>
        <source>C&amp;lient</source>
        <translation>C&amp;lient</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>Lan&amp;cer</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Rôle</translation>
    </message>
    <message>
        <source>Server listens for the peer; Client connects to the peer&apos;s address</source>
        <translation>Le serveur attend le correspondant&#xa0;; le client se connecte à l&apos;adresse du correspondant</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Wait for the peer to connect to this machine</source>
        <translation>Attendre que le correspondant se connecte à cette machine</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>Connect to the peer&apos;s machine</source>
        <translation>Se connecter à la machine du correspondant</translation>
    </message>
    <message>
        <source>Server&apos;s address</source>
        <translation>Adresse du serveur</translation>
    </message>
    <message>
        <source>The address or host name of the peer that listens</source>
        <translation>L&apos;adresse ou le nom d&apos;hôte du correspondant en écoute</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Pseudo</translation>
    </message>
    <message>
        <source>The name the peer sees</source>
        <translation>Le nom que voit le correspondant</translation>
    </message>
    <message>
        <source>Your address</source>
        <translation>Votre adresse</translation>
    </message>
    <message>
        <source>This machine&apos;s address; a click or Alt+I copies it into the address box</source>
        <translation>L&apos;adresse de cette machine&#xa0;; un clic ou Alt+I la copie dans le champ d&apos;adresse</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Lancer</translation>
    </message>
    <message>
        <source>Listen as server, or keep trying the server&apos;s address as client</source>
        <translation>Écouter en tant que serveur, ou tenter sans relâche l&apos;adresse du serveur en tant que client</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>What the window is doing, and what happened last</source>
        <translation>Ce que fait la fenêtre, et ce qui s&apos;est passé en dernier</translation>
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
        <translation>--timeout demande un nombre de secondes, pas «&#xa0;%1&#xa0;»</translation>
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
        <translation>un seul parmi listen et connect</translation>
    </message>
    <message>
        <source>connect needs a HOST</source>
        <translation>connect demande un HOST</translation>
    </message>
    <message>
        <source>only one of listen, connect and browse</source>
        <translation>un seul parmi listen, connect et browse</translation>
    </message>
    <message>
        <source>only one of send and receive</source>
        <translation>un seul parmi send et receive</translation>
    </message>
    <message>
        <source>send needs a FILE</source>
        <translation>send demande un FILE</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>inattendu&#xa0;: «&#xa0;%1&#xa0;»</translation>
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
        <source>Ctrl-C stops a running transfer the protocol&apos;s way; a second Ctrl-C ends at once.
</source>
        <translation>Ctrl+C arrête un transfert en cours comme le veut le protocole&#xa0;; un second
Ctrl+C termine aussitôt.
</translation>
    </message>
    <message>
        <source>--port needs a number from 1 to 65535, not &quot;%1&quot;</source>
        <translation>--port demande un nombre de 1 à 65535, pas «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>--answer-within needs a number of seconds, not &quot;%1&quot;</source>
        <translation>--answer-within demande un nombre de secondes, pas «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>--answer-within goes with listen</source>
        <translation>--answer-within va avec listen</translation>
    </message>
    <message>
        <source>--port goes with listen or connect</source>
        <translation>--port va avec listen ou connect</translation>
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
        <translation>Usage : tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]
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
  listen                attendre le correspondant sur le port TCP %1 (rôle
                        Serveur)&#xa0;; dans un terminal, chaque correspondant n&apos;est
                        admis qu&apos;après une question y/N (30 s, puis non)&#xa0;; sans
                        terminal, le premier correspondant est admis
  --from HOST           listen&#xa0;: n&apos;admettre que HOST (à répéter pour en
                        admettre d&apos;autres), sans question&#xa0;; les autres
                        connexions sont fermées sans un octet
  --answer-within SECONDS
                        listen&#xa0;: le temps pendant lequel une question y/N
                        attend sa réponse (30 par défaut)
  --no-announce         écouter sans l&apos;annoncer sur le réseau local&#xa0;; par
                        défaut, l&apos;écoute est annoncée par Avahi, sous le
                        pseudo, jusqu&apos;à l&apos;arrivée d&apos;un correspondant (comme le
                        Serveur du programme de bureau)
  connect HOST          se connecter à HOST sur le port %1, avec un essai
                        toutes les 100 ms
  --timeout SECONDS     abandonner si le serveur n&apos;a pas répondu après ce
                        délai, son premier mot compris (par défaut&#xa0;: jamais)
  --port PORT           écouter sur PORT ou s&apos;y connecter au lieu de %1
  browse                lister les serveurs annoncés sur le réseau local (par
                        Avahi), un par ligne&#xa0;: pseudo, hôte, adresse et port,
                        séparés par des tabulations&#xa0;; --timeout&#xa0;: chercher
                        pendant ce délai (3 par défaut)
  --nick NAME           pseudo vu par le correspondant (par défaut&#xa0;: Guest)
  send PATH...          proposer chaque fichier, et tous les fichiers de chaque
                        dossier et de ses sous-dossiers, l&apos;un après l&apos;autre sur
                        la même connexion, puis terminer&#xa0;; un fichier d&apos;un
                        sous-dossier prend son chemin comme nom
                        (&quot;2024 – a.jpg&quot;)&#xa0;; les liens et les fichiers spéciaux
                        sont exclus
  receive               recevoir les fichiers du correspondant jusqu&apos;à son
                        départ
  --to DIR              placer les fichiers reçus dans DIR (par défaut&#xa0;: .)
  --yes                 accepter chaque fichier sans demander&#xa0;; un fichier
                        existant est conservé et le nouveau enregistré sous
                        &quot;name (2).ext&quot;&#xa0;; après 1000 fichiers proposés sans
                        pause de 10 s, la question revient
  --overwrite           remplacer les fichiers existants sans demander
  --chat                discuter sur l&apos;entrée et la sortie standard (implicite
                        sans send ni receive)&#xa0;; la fin de l&apos;entrée termine la
                        discussion
  -h, --help            afficher cette aide
  -V, --version         afficher la version
</translation>
    </message>
    <message>
        <source>
Each transfer, one per file, prints a line on standard output, for instance
</source>
        <translation>
Chaque transfert, un par fichier, écrit une ligne sur la sortie standard,
par exemple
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
Code de sortie&#xa0;:
  0  tous les transferts envoyés ou reçus sont allés à leur terme
  1  un fichier n&apos;a pas pu être lu ou écrit
  2  erreur d&apos;utilisation
  3  une proposition a été refusée
  4  un transfert a été arrêté (Ctrl+C ici, ou par le correspondant)
  5  la connexion a pris fin avant un transfert
  6  impossible d&apos;écouter, ou pas de connexion&#xa0;: hôte introuvable, connexion
     rejetée, ou le serveur n&apos;a pas répondu à temps&#xa0;;
     browse&#xa0;: pas de découverte ici (ni avahi-daemon ni bus système)
</translation>
    </message>
    <message>
        <source>--max-peers needs a number from 1 to %1, not &quot;%2&quot;</source>
        <translation>--max-peers demande un nombre de 1 à %1, pas « %2 »</translation>
    </message>
    <message>
        <source>--max-peers goes with --many</source>
        <translation>--max-peers va avec --many</translation>
    </message>
    <message>
        <source>--many goes with listen and receive, without --chat: it takes files from several peers at once</source>
        <translation>--many va avec listen et receive, sans --chat : il reçoit les fichiers de plusieurs correspondants à la fois</translation>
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
Une boîte de dépôt pour plusieurs correspondants à la fois :
  --many                listen receive : l&apos;écoute continue derrière chaque
                        correspondant admis, pour que plusieurs envoient
                        leurs fichiers, l&apos;un après l&apos;autre et côte à côte ;
                        chacun est admis comme le premier, et ses fichiers
                        vont dans DIR sous des noms libres (sans --yes, une
                        question y/N pour chaque offre) ; chaque ligne de
                        résumé donne le pseudo et l&apos;adresse du correspondant ;
                        tourne jusqu&apos;à Ctrl+C
  --max-peers N         --many : au plus N correspondants à la fois, de 1 à %2
                        (par défaut %1) ; un de plus est refusé sans un octet
</translation>
    </message>
    <message>
        <source>With --many, Ctrl-C stops every running transfer so, and the exit status is the
worst of the peers&apos;: 1, then 5, 4 and 3, in that order, else 0.
</source>
        <translation>Avec --many, Ctrl+C arrête ainsi chaque transfert en cours, et le code de
sortie est le pire de ceux des correspondants : 1, puis 5, 4 et 3, dans cet
ordre, sinon 0.
</translation>
    </message>
</context>
<context>
    <name>PeerWindow</name>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>Send &amp;Chat</source>
        <translation>&amp;Envoyer</translation>
    </message>
    <message>
        <source>&amp;Select File</source>
        <translation>&amp;Choisir…</translation>
    </message>
    <message>
        <source>Send &amp;File</source>
        <translation>En&amp;voyer</translation>
    </message>
    <message>
        <source>&amp;Open Folder</source>
        <translation>&amp;Dossier</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>Stop the transfer or withdraw the offer (Esc)</source>
        <translation>Arrêter le transfert ou retirer la proposition (Échap)</translation>
    </message>
    <message>
        <source>Chat with the peer and send each other files</source>
        <translation>Discuter avec le correspondant et échanger des fichiers</translation>
    </message>
    <message>
        <source>The line Send Chat sends</source>
        <translation>Le texte qu&apos;envoie le bouton «&#xa0;Envoyer&#xa0;» de la discussion</translation>
    </message>
    <message>
        <source>Chat transcript</source>
        <translation>Historique de la discussion</translation>
    </message>
    <message>
        <source>The chat lines of both sides and the program&apos;s notices</source>
        <translation>Les lignes de discussion des deux côtés et les messages du programme</translation>
    </message>
    <message>
        <source>Chat message</source>
        <translation>Message de discussion</translation>
    </message>
    <message>
        <source>Send Chat</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Sends the chat message to the peer</source>
        <translation>Envoie le message de discussion au correspondant</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Séparateur</translation>
    </message>
    <message>
        <source>Separates the chat from the file controls</source>
        <translation>Sépare la discussion des commandes de fichier</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>Chooses the file to send</source>
        <translation>Choisit le fichier à envoyer</translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Offers the file to the peer</source>
        <translation>Propose le fichier au correspondant</translation>
    </message>
    <message>
        <source>File to send</source>
        <translation>Fichier à envoyer</translation>
    </message>
    <message>
        <source>The path of the file Send File offers; a file dropped on the window lands here</source>
        <translation>Le chemin du fichier que propose le bouton «&#xa0;Envoyer&#xa0;» des fichiers&#xa0;; un fichier déposé sur la fenêtre arrive ici</translation>
    </message>
    <message>
        <source>Transfer progress</source>
        <translation>Progression du transfert</translation>
    </message>
    <message>
        <source>How much of the file has passed</source>
        <translation>La part du fichier déjà transférée</translation>
    </message>
    <message>
        <source>Transfer rate</source>
        <translation>Débit du transfert</translation>
    </message>
    <message>
        <source>Kilobytes per second, once a second</source>
        <translation>Kilo-octets par seconde, mis à jour chaque seconde</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Stops the transfer or withdraws the offer at once</source>
        <translation>Arrête aussitôt le transfert ou retire la proposition</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Opens the folder the last file was saved in</source>
        <translation>Ouvre le dossier où le dernier fichier a été enregistré</translation>
    </message>
    <message>
        <source>Listen for a&amp;nother peer</source>
        <translation>Attendre un &amp;autre correspondant</translation>
    </message>
    <message>
        <source>Connect to a&amp;nother server</source>
        <translation>Se connecter à un a&amp;utre serveur</translation>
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
        <translation>Délai de connexion dépassé</translation>
    </message>
    <message>
        <source>Network unreachable</source>
        <translation>Réseau inaccessible</translation>
    </message>
    <message>
        <source>Host unreachable</source>
        <translation>Hôte inaccessible</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>&amp;Stop and close</source>
        <translation>&amp;Arrêter et fermer</translation>
    </message>
    <message>
        <source>&amp;Keep the transfer</source>
        <translation>&amp;Poursuivre le transfert</translation>
    </message>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;Accepter</translation>
    </message>
    <message>
        <source>&amp;Decline</source>
        <translation>&amp;Refuser</translation>
    </message>
</context>
<context>
    <name>Remembered</name>
    <message>
        <source>tandem: cannot write %1; settings are not remembered</source>
        <translation>tandem: impossible d&apos;écrire %1&#xa0;; les réglages ne sont pas mémorisés</translation>
    </message>
</context>
<context>
    <name>ToolTitleBar</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>Words</name>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n octet</numerusform>
            <numerusform>%n octets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n (link or special file|links and special files)</source>
        <translation>
            <numerusform>%n lien ou fichier spécial</numerusform>
            <numerusform>%n liens et fichiers spéciaux</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>on port %1: %n attempt(s) failed so far; the attempts go on</source>
        <translation>
            <numerusform>sur le port %1&#xa0;: %n tentative a échoué jusqu&apos;ici&#xa0;; les tentatives continuent</numerusform>
            <numerusform>sur le port %1&#xa0;: %n tentatives ont échoué jusqu&apos;ici&#xa0;; les tentatives continuent</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 (was|were) sent</source>
        <translation>
            <numerusform>%n sur %1 a été envoyé</numerusform>
            <numerusform>%n sur %1 ont été envoyés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 (was|were) received</source>
        <translation>
            <numerusform>%n sur %1 a été reçu</numerusform>
            <numerusform>%n sur %1 ont été reçus</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>[%n more (character of this line is|characters of this line are) not shown]</source>
        <translation>
            <numerusform>[%n caractère de plus de cette ligne n&apos;est pas affiché]</numerusform>
            <numerusform>[%n caractères de plus de cette ligne ne sont pas affichés]</numerusform>
        </translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>Envoyer le fichier</translation>
    </message>
    <message>
        <source>File Transfer Canceled!</source>
        <translation>Transfert de fichier annulé&#xa0;!</translation>
    </message>
    <message>
        <source>File Exchange Requested</source>
        <translation>Demande de transfert de fichier</translation>
    </message>
    <message>
        <source>Connection request</source>
        <translation>Demande de connexion</translation>
    </message>
    <message>
        <source>Declined %1 (%2)</source>
        <translation>Refusé&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>%1 was turned away: declined less than a minute ago</source>
        <translation>Connexion de %1 rejetée&#xa0;: refusée il y a moins d&apos;une minute</translation>
    </message>
    <message>
        <source>from %1; listening goes on</source>
        <translation>depuis %1&#xa0;; l&apos;écoute continue</translation>
    </message>
    <message numerus="yes">
        <source>%n request(s) declined in the last minute: new requests are ignored for %1 s</source>
        <translation>
            <numerusform>%n demande refusée dans la dernière minute&#xa0;: les nouvelles demandes sont ignorées pendant %1 s</numerusform>
            <numerusform>%n demandes refusées dans la dernière minute&#xa0;: les nouvelles demandes sont ignorées pendant %1 s</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting for the server to accept…</source>
        <translation>En attente de l&apos;accord du serveur…</translation>
    </message>
    <message>
        <source>The server declined, or is busy.</source>
        <translation>Le serveur a refusé, ou il est occupé.</translation>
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
        <translation>Un client à l&apos;adresse %1 veut se connecter sans pseudo.</translation>
    </message>
    <message>
        <source>A client at %1 wants to connect as “%2”.</source>
        <translation>Un client à l&apos;adresse %1 veut se connecter sous le nom «&#xa0;%2&#xa0;».</translation>
    </message>
    <message>
        <source>%1 Accept?</source>
        <translation>%1 Accepter&#xa0;?</translation>
    </message>
    <message>
        <source>%1 Accept? [y/N] </source>
        <translation>%1 Accepter&#xa0;? [y/N] </translation>
    </message>
    <message>
        <source>found on the network as %1</source>
        <translation>trouvé sur le réseau sous le nom %1</translation>
    </message>
    <message>
        <source>%1 wants to send you [%2] (%3).  Do you wish to receive this file?</source>
        <translation>%1 veut vous envoyer [%2] (%3). Voulez-vous recevoir ce fichier&#xa0;?</translation>
    </message>
    <message>
        <source>Save the next files from %1 in the same folder without asking</source>
        <translation>Enregistrer les fichiers suivants de %1 dans le même dossier sans demander</translation>
    </message>
    <message numerus="yes">
        <source>%1 offers %2 (%n byte(s)). Receive it? [y/N] </source>
        <translation>
            <numerusform>%1 propose %2 (%n octet). Le recevoir&#xa0;? [y/N] </numerusform>
            <numerusform>%1 propose %2 (%n octets). Le recevoir&#xa0;? [y/N] </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 offers %2 (%n byte(s)); declined: this run does not receive.</source>
        <translation>
            <numerusform>%1 propose %2 (%n octet)&#xa0;; refusé&#xa0;: ce lancement ne reçoit pas de fichiers.</numerusform>
            <numerusform>%1 propose %2 (%n octets)&#xa0;; refusé&#xa0;: ce lancement ne reçoit pas de fichiers.</numerusform>
        </translation>
    </message>
    <message>
        <source>you withdrew the offer</source>
        <translation>vous avez retiré la proposition</translation>
    </message>
    <message>
        <source>%1 withdrew the offer</source>
        <translation>%1 a retiré la proposition</translation>
    </message>
    <message>
        <source>%1 left before the answer</source>
        <translation>%1 est parti avant de répondre</translation>
    </message>
    <message>
        <source>stopped by you</source>
        <translation>arrêté par vous</translation>
    </message>
    <message>
        <source>%1 stopped it</source>
        <translation>%1 l&apos;a arrêté</translation>
    </message>
    <message>
        <source>stopped by %1</source>
        <translation>arrêté par %1</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>%1 est parti</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>la connexion a été perdue</translation>
    </message>
    <message>
        <source>%1 could not save the end</source>
        <translation>%1 n&apos;a pas pu enregistrer la fin</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>le fichier n&apos;a pas pu être écrit</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>le fichier n&apos;a pas pu être lu</translation>
    </message>
    <message>
        <source>%1 broke the protocol</source>
        <translation>%1 n&apos;a pas respecté le protocole</translation>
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
        <source>You withdrew the file offered to %1</source>
        <translation>Vous avez retiré le fichier proposé à %1</translation>
    </message>
    <message>
        <source>%1 withdrew the file</source>
        <translation>%1 a retiré le fichier</translation>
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
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 offers a file</source>
        <translation>%1 propose un fichier</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file(s) saved in %2</source>
        <translation>
            <numerusform>%1&#xa0;: %n fichier enregistré dans %2</numerusform>
            <numerusform>%1&#xa0;: %n fichiers enregistrés dans %2</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has left</source>
        <translation>%1 est parti</translation>
    </message>
    <message>
        <source>The connection is closed.</source>
        <translation>La connexion est fermée.</translation>
    </message>
    <message>
        <source>%1 at %2% – %3 of %4</source>
        <translation>%1 à %2&#xa0;% – %3 sur %4</translation>
    </message>
    <message>
        <source>Done – %1</source>
        <translation>Terminé – %1</translation>
    </message>
    <message>
        <source>Withdrawn</source>
        <translation>Retiré</translation>
    </message>
    <message>
        <source>Declined</source>
        <translation>Refusé</translation>
    </message>
    <message>
        <source>No answer: %1 left</source>
        <translation>Sans réponse&#xa0;: %1 est parti</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Connexion perdue</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Fermé</translation>
    </message>
    <message>
        <source>unknown size</source>
        <translation>taille inconnue</translation>
    </message>
    <message>
        <source>declined</source>
        <translation>refusé</translation>
    </message>
    <message>
        <source>Not sent: %1 (%2): %3.</source>
        <translation>Non envoyé&#xa0;: %1 (%2)&#xa0;: %3.</translation>
    </message>
    <message>
        <source>Not received: %1 (%2): %3.</source>
        <translation>Non reçu&#xa0;: %1 (%2)&#xa0;: %3.</translation>
    </message>
    <message>
        <source>Sent %1: %2 in %3. SHA-256 %4</source>
        <translation>%1 envoyé&#xa0;: %2 en %3. SHA-256 %4</translation>
    </message>
    <message>
        <source>Received %1: %2 in %3, saved as %4. SHA-256 %5</source>
        <translation>%1 reçu&#xa0;: %2 en %3, enregistré sous %4. SHA-256 %5</translation>
    </message>
    <message>
        <source>ended early</source>
        <translation>interrompu avant la fin</translation>
    </message>
    <message>
        <source>UNCONFIRMED (%1): %2, %3 of %4 in %5.</source>
        <translation>NON CONFIRMÉ (%1)&#xa0;: %2, %3 sur %4 en %5.</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5.</source>
        <translation>INCOMPLET (%1)&#xa0;: %2, %3 sur %4 en %5.</translation>
    </message>
    <message>
        <source>UNCONFIRMED (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent</source>
        <translation>NON CONFIRMÉ (%1)&#xa0;: %2, %3 sur %4 en %5. SHA-256 %6 des octets envoyés</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent</source>
        <translation>INCOMPLET (%1)&#xa0;: %2, %3 sur %4 en %5. SHA-256 %6 des octets envoyés</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, nothing kept.</source>
        <translation>INCOMPLET (%1)&#xa0;: %2, %3 sur %4 en %5, rien n&apos;est conservé.</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, nothing kept. SHA-256 %6 of the bytes written</source>
        <translation>INCOMPLET (%1)&#xa0;: %2, %3 sur %4 en %5, rien n&apos;est conservé. SHA-256 %6 des octets écrits</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, kept as %6.</source>
        <translation>INCOMPLET (%1)&#xa0;: %2, %3 sur %4 en %5, conservé sous %6.</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, kept as %6. SHA-256 %7 of the bytes written</source>
        <translation>INCOMPLET (%1)&#xa0;: %2, %3 sur %4 en %5, conservé sous %6. SHA-256 %7 des octets écrits</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file.</source>
        <translation>%1 est un dossier, pas un fichier.</translation>
    </message>
    <message>
        <source>%1 cannot be offered: %2</source>
        <translation>%1 ne peut pas être proposé&#xa0;: %2</translation>
    </message>
    <message>
        <source>The offer was not sent: there is no connection to %1.</source>
        <translation>La proposition n&apos;a pas été envoyée&#xa0;: il n&apos;y a aucune connexion avec %1.</translation>
    </message>
    <message>
        <source>You offer %1 (%2)%3 and wait for the answer.</source>
        <translation>Vous proposez %1 (%2)%3 et attendez la réponse.</translation>
    </message>
    <message>
        <source>You offer %1 (%2)%3 to %4 and wait for the answer.</source>
        <translation>Vous proposez %1 (%2)%3 à %4 et attendez la réponse.</translation>
    </message>
    <message>
        <source>The transfer of %1 ended: %2, against the protocol.</source>
        <translation>Le transfert de %1 a pris fin&#xa0;: %2, contrairement au protocole.</translation>
    </message>
    <message>
        <source>%1 could not be read to its end (%2); %3.</source>
        <translation>%1 n&apos;a pas pu être lu jusqu&apos;au bout (%2)&#xa0;; %3.</translation>
    </message>
    <message>
        <source>%1 could not save the end of %2; the file is incomplete there.</source>
        <translation>%1 n&apos;a pas pu enregistrer la fin de %2&#xa0;; le fichier est incomplet de son côté.</translation>
    </message>
    <message>
        <source>Your offer of [%1] crossed %2&apos;s offer of [%3]: neither file is sent. Offer it again when you like.</source>
        <translation>Votre proposition de [%1] a croisé celle de %2 pour [%3]&#xa0;: aucun des deux fichiers n&apos;est envoyé. Proposez-le de nouveau quand vous le souhaitez.</translation>
    </message>
    <message>
        <source>%1 declined your file transfer request.</source>
        <translation>%1 a refusé votre demande de transfert de fichier.</translation>
    </message>
    <message>
        <source>%1 stopped the transfer of %2: %3.</source>
        <translation>%1 a arrêté le transfert de %2&#xa0;: %3.</translation>
    </message>
    <message>
        <source>You stopped sending %1: %2.</source>
        <translation>Vous avez arrêté l&apos;envoi de %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>You withdrew the offer of %1. Should %2 still accept it, the transfer ends at once, before any byte.</source>
        <translation>Vous avez retiré la proposition de %1. Si %2 l&apos;accepte malgré tout, le transfert prendra fin aussitôt, avant le moindre octet.</translation>
    </message>
    <message>
        <source>%1 accepted your withdrawn offer of %2; it was ended at once, with no byte sent.</source>
        <translation>%1 a accepté votre proposition retirée de %2&#xa0;; le transfert a pris fin aussitôt, sans qu&apos;aucun octet soit envoyé.</translation>
    </message>
    <message>
        <source>%1 declined your withdrawn offer of %2.</source>
        <translation>%1 a refusé votre proposition retirée de %2.</translation>
    </message>
    <message>
        <source>The offer of %1 is void.</source>
        <translation>La proposition de %1 est caduque.</translation>
    </message>
    <message>
        <source>The transfer of %1 stopped: %2.</source>
        <translation>Le transfert de %1 a été arrêté&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 accepted an offer that had not reached it</source>
        <translation>%1 a accepté une proposition qui ne lui était pas parvenue</translation>
    </message>
    <message>
        <source>%1 answered a chunk that had not reached it</source>
        <translation>%1 a répondu à un bloc qui ne lui était pas parvenu</translation>
    </message>
    <message>
        <source>%1 sent a chunk after the last one</source>
        <translation>%1 a envoyé un bloc après le dernier</translation>
    </message>
    <message>
        <source>%1 sent bytes past the offered size</source>
        <translation>%1 a envoyé des octets au-delà de la taille proposée</translation>
    </message>
    <message>
        <source>the end was not sent</source>
        <translation>la fin n&apos;a pas été envoyée</translation>
    </message>
    <message>
        <source>it crossed %1&apos;s offer</source>
        <translation>croisement avec la proposition de %1</translation>
    </message>
    <message>
        <source>could not be saved: %1</source>
        <translation>enregistrement impossible&#xa0;: %1</translation>
    </message>
    <message>
        <source>the file or its folder was removed</source>
        <translation>le fichier ou son dossier a été supprimé</translation>
    </message>
    <message>
        <source>%1 offered [%2] with no size; it was declined.</source>
        <translation>%1 a proposé [%2] sans taille&#xa0;; la proposition a été refusée.</translation>
    </message>
    <message>
        <source>%1 offered [%2] with the size &quot;%3&quot;, which is no number of bytes; it was declined.</source>
        <translation>%1 a proposé [%2] avec la taille «&#xa0;%3&#xa0;», qui n&apos;est pas un nombre d&apos;octets&#xa0;; la proposition a été refusée.</translation>
    </message>
    <message>
        <source>%1 (%2) from %3 is declined: %4.</source>
        <translation>%1 (%2) de %3 est refusé&#xa0;: %4.</translation>
    </message>
    <message>
        <source>%1 cannot be created: %2</source>
        <translation>%1 ne peut pas être créé&#xa0;: %2</translation>
    </message>
    <message>
        <source>Writing %1 failed (%2); %3. The transfer is stopped.</source>
        <translation>L&apos;écriture de %1 a échoué (%2)&#xa0;; %3. Le transfert est arrêté.</translation>
    </message>
    <message>
        <source>Writing %1 failed (%2); %3. The transfer is stopped. %4</source>
        <translation>L&apos;écriture de %1 a échoué (%2)&#xa0;; %3. Le transfert est arrêté. %4</translation>
    </message>
    <message>
        <source>The receive of %1 ended: %2, against the protocol; %3.</source>
        <translation>La réception de %1 a pris fin&#xa0;: %2, contrairement au protocole&#xa0;; %3.</translation>
    </message>
    <message>
        <source>The receive of %1 ended: %2, against the protocol; %3; %4.</source>
        <translation>La réception de %1 a pris fin&#xa0;: %2, contrairement au protocole&#xa0;; %3&#xa0;; %4.</translation>
    </message>
    <message>
        <source>The file %1 is incomplete: %2.</source>
        <translation>Le fichier %1 est incomplet&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The file %1 is incomplete: %2; %3.</source>
        <translation>Le fichier %1 est incomplet&#xa0;: %2&#xa0;; %3.</translation>
    </message>
    <message>
        <source>%1 stopped sending %2: the file is incomplete, %3; %4.</source>
        <translation>%1 a arrêté l&apos;envoi de %2&#xa0;: le fichier est incomplet, %3&#xa0;; %4.</translation>
    </message>
    <message>
        <source>%1 withdrew the offer of %2: nothing was sent.</source>
        <translation>%1 a retiré la proposition de %2&#xa0;: rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>You stopped receiving %1: %2.</source>
        <translation>Vous avez arrêté la réception de %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>You stopped receiving %1: %2; %3.</source>
        <translation>Vous avez arrêté la réception de %1&#xa0;: %2&#xa0;; %3.</translation>
    </message>
    <message>
        <source>it is whole and saved as %1</source>
        <translation>il est complet et enregistré sous %1</translation>
    </message>
    <message>
        <source>a pipe or a socket is not a regular file</source>
        <translation>un tube ou un socket n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>the connection was closed here</source>
        <translation>la connexion a été fermée ici</translation>
    </message>
    <message>
        <source>The peer</source>
        <translation>Le correspondant</translation>
    </message>
    <message>
        <source>Connected to %1 (%2).</source>
        <translation>Connecté à %1 (%2).</translation>
    </message>
    <message>
        <source>%1 now has no nickname.</source>
        <translation>%1 n&apos;a plus de pseudo.</translation>
    </message>
    <message>
        <source>%1 is now called %2.</source>
        <translation>%1 s&apos;appelle désormais %2.</translation>
    </message>
    <message>
        <source>%1 sent %2 that are no message of this program: &quot;%3&quot;</source>
        <translation>%1 a envoyé %2 qui ne forment pas un message de ce programme&#xa0;: «&#xa0;%3&#xa0;»</translation>
    </message>
    <message>
        <source>Some characters of your nickname cannot be sent; the peer reads it as &quot;%1&quot;.</source>
        <translation>Certains caractères de votre pseudo ne peuvent pas être envoyés&#xa0;; le correspondant le lit ainsi&#xa0;: «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Not sent: there is no connection to %1.</source>
        <translation>Non envoyé&#xa0;: il n&apos;y a aucune connexion avec %1.</translation>
    </message>
    <message>
        <source>Some characters of that line cannot be sent; %1 reads it as shown above.</source>
        <translation>Certains caractères de cette ligne ne peuvent pas être envoyés&#xa0;; %1 la lit telle qu&apos;affichée ci-dessus.</translation>
    </message>
    <message>
        <source>%1 has left.</source>
        <translation>%1 est parti.</translation>
    </message>
    <message>
        <source>The connection to %1 was lost: %2</source>
        <translation>La connexion avec %1 a été perdue&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 answers again.</source>
        <translation>%1 répond de nouveau.</translation>
    </message>
    <message>
        <source>%1 has not answered for %2 s; Stop ends the transfer.</source>
        <translation>%1 ne répond plus depuis %2 s&#xa0;; «&#xa0;Arrêter&#xa0;» met fin au transfert.</translation>
    </message>
    <message>
        <source>%1 has not answered your withdrawn offer of %2 yet; a new offer can go once it has.</source>
        <translation>%1 n&apos;a pas encore répondu à votre proposition retirée de %2&#xa0;; une nouvelle proposition pourra partir ensuite.</translation>
    </message>
    <message>
        <source>%1 holds no file to send.</source>
        <translation>%1 ne contient aucun fichier à envoyer.</translation>
    </message>
    <message>
        <source>%1 offered [%2] just as you offered [%3]; declined, as the two cannot cross.</source>
        <translation>%1 a proposé [%2] au moment où vous proposiez [%3]&#xa0;; refusé, car les deux propositions ne peuvent pas se croiser.</translation>
    </message>
    <message>
        <source>%1 offered [%2] while a transfer was under way; it was declined.</source>
        <translation>%1 a proposé [%2] pendant un transfert en cours&#xa0;; la proposition a été refusée.</translation>
    </message>
    <message>
        <source>The next files from %1 go into %2 without a question, as long as each comes within %3 s of the one before, up to %4 files; a Stop ends it sooner.</source>
        <translation>Les fichiers suivants de %1 iront dans %2 sans question, tant que chacun arrive moins de %3 s après le précédent, jusqu&apos;à %4 fichiers&#xa0;; un arrêt y met fin plus tôt.</translation>
    </message>
    <message>
        <source>Saving %1 from %2 as %3, without a question.</source>
        <translation>Enregistrement de %1, reçu de %2, sous %3, sans question.</translation>
    </message>
    <message>
        <source>%1 files came from %2 in one run without a pause; this one is asked about.</source>
        <translation>%1 fichiers sont arrivés de %2 d&apos;affilée, sans pause&#xa0;; la question est posée pour celui-ci.</translation>
    </message>
    <message>
        <source>nothing came from %1 for %2 s</source>
        <translation>rien n&apos;est arrivé de %1 pendant %2 s</translation>
    </message>
    <message>
        <source>%1 files came in one run</source>
        <translation>%1 fichiers sont arrivés d&apos;affilée</translation>
    </message>
    <message>
        <source>you stopped a transfer</source>
        <translation>vous avez arrêté un transfert</translation>
    </message>
    <message>
        <source>Saving without a question ends: %1. This offer is asked about.</source>
        <translation>Fin de l&apos;enregistrement sans question&#xa0;: %1. La question est posée pour cette proposition.</translation>
    </message>
    <message>
        <source>Saving without a question ends: %1. The next offer asks again.</source>
        <translation>Fin de l&apos;enregistrement sans question&#xa0;: %1. La question reviendra à la prochaine proposition.</translation>
    </message>
    <message>
        <source>Listening on port %1 as %2.</source>
        <translation>En écoute sur le port %1 sous le nom %2.</translation>
    </message>
    <message>
        <source>Connecting to %1 on port %2 as %3.</source>
        <translation>Connexion à %1 sur le port %2 sous le nom %3.</translation>
    </message>
    <message>
        <source>Cannot listen on port %1: %2</source>
        <translation>Impossible d&apos;écouter sur le port %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Not listening on port %1: %2</source>
        <translation>Pas d&apos;écoute sur le port %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Listening on port %1…</source>
        <translation>En écoute sur le port %1…</translation>
    </message>
    <message>
        <source>Trying to reach %1…</source>
        <translation>Tentative de connexion à %1…</translation>
    </message>
    <message>
        <source>Stopped listening.</source>
        <translation>Écoute arrêtée.</translation>
    </message>
    <message>
        <source>Stopped trying to reach %1.</source>
        <translation>Tentatives de connexion à %1 arrêtées.</translation>
    </message>
    <message>
        <source>%1: %2; no more attempts</source>
        <translation>%1&#xa0;: %2&#xa0;; fin des tentatives</translation>
    </message>
    <message>
        <source>Trying to reach %1: %2; the attempts go on</source>
        <translation>Tentative de connexion à %1&#xa0;: %2&#xa0;; les tentatives continuent</translation>
    </message>
    <message>
        <source>That request is void: %1.</source>
        <translation>Cette demande est caduque&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Welcome [%1]</source>
        <translation>Bienvenue [%1]</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>No address given</source>
        <translation>Aucune adresse indiquée</translation>
    </message>
    <message>
        <source>Not an address:
%1</source>
        <translation>Adresse non valide&#xa0;:
%1</translation>
    </message>
    <message>
        <source>Type the server&apos;s IP address or host name</source>
        <translation>Saisissez l&apos;adresse IP ou le nom d&apos;hôte du serveur</translation>
    </message>
    <message>
        <source>Listening on port %1 for the peer to connect</source>
        <translation>En écoute sur le port %1, en attente du correspondant</translation>
    </message>
    <message>
        <source>The program cannot listen on port %1: %2</source>
        <translation>Le programme ne peut pas écouter sur le port %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Stopped listening</source>
        <translation>Écoute arrêtée</translation>
    </message>
    <message>
        <source>Stopped trying to reach %1</source>
        <translation>Tentatives de connexion à %1 arrêtées</translation>
    </message>
    <message>
        <source>Trying to reach %1</source>
        <translation>Tentative de connexion à %1</translation>
    </message>
    <message>
        <source>on port %1</source>
        <translation>sur le port %1</translation>
    </message>
    <message>
        <source>%1:
%2</source>
        <translation>%1&#xa0;:
%2</translation>
    </message>
    <message>
        <source>The name has no address: no more attempts</source>
        <translation>Ce nom n&apos;a pas d&apos;adresse&#xa0;: fin des tentatives</translation>
    </message>
    <message>
        <source>Trying to reach %1
%2</source>
        <translation>Tentative de connexion à %1
%2</translation>
    </message>
    <message>
        <source>Click or press Alt+I to copy this address into the address box</source>
        <translation>Cliquez ou appuyez sur Alt+I pour copier cette adresse dans le champ d&apos;adresse</translation>
    </message>
    <message>
        <source>Press Down for the servers found on the network.</source>
        <translation>Appuyez sur la flèche Bas pour voir les serveurs trouvés sur le réseau.</translation>
    </message>
    <message>
        <source>No automatic discovery of servers is available here: type the server&apos;s address.</source>
        <translation>La découverte automatique des serveurs n&apos;est pas disponible ici&#xa0;: saisissez l&apos;adresse du serveur.</translation>
    </message>
    <message>
        <source>Transfering at: %1 / KBps</source>
        <translation>Débit&#xa0;: %1 ko/s</translation>
    </message>
    <message>
        <source>Last transfer: %1 KBps on average</source>
        <translation>Dernier transfert&#xa0;: %1 ko/s en moyenne</translation>
    </message>
    <message>
        <source>Nothing to send was dropped.</source>
        <translation>Rien à envoyer n&apos;a été déposé.</translation>
    </message>
    <message>
        <source>Not taken: %1 is not a file on this machine.</source>
        <translation>Ignoré&#xa0;: %1 n&apos;est pas un fichier de cet ordinateur.</translation>
    </message>
    <message>
        <source>Not taken: %1 does not exist.</source>
        <translation>Ignoré&#xa0;: %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer&#xa0;?</translation>
    </message>
    <message>
        <source>Declined by itself in %1 s.</source>
        <translation>Refus automatique dans %1 s.</translation>
    </message>
    <message>
        <source>Listening on port %1</source>
        <translation>En écoute sur le port %1</translation>
    </message>
    <message>
        <source>nothing is kept</source>
        <translation>rien n&apos;est conservé</translation>
    </message>
    <message>
        <source>%1 is left empty</source>
        <translation>%1 reste vide</translation>
    </message>
    <message>
        <source>nothing arrived</source>
        <translation>rien n&apos;est arrivé</translation>
    </message>
    <message>
        <source>nothing arrived; %1 is as it was</source>
        <translation>rien n&apos;est arrivé&#xa0;; %1 est inchangé</translation>
    </message>
    <message>
        <source>nothing arrived, so %1 was removed</source>
        <translation>rien n&apos;est arrivé, donc %1 a été supprimé</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1</source>
        <translation>la partie reçue est conservée sous %1</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1; %2 is as it was</source>
        <translation>la partie reçue est conservée sous %1&#xa0;; %2 est inchangé</translation>
    </message>
    <message>
        <source>%1 has only %2 free</source>
        <translation>il ne reste que %2 de libre dans %1</translation>
    </message>
    <message>
        <source>%1 has only %2 free, and keeps %3 of it in reserve</source>
        <translation>il ne reste que %2 de libre dans %1, dont %3 gardés en réserve</translation>
    </message>
    <message>
        <source>it is not a regular file (a device, a pipe or a socket has no length to offer)</source>
        <translation>ce n&apos;est pas un fichier ordinaire (un périphérique, un tube ou un socket n&apos;a pas de taille à proposer)</translation>
    </message>
    <message>
        <source>the file ended early</source>
        <translation>le fichier s&apos;est terminé trop tôt</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>introuvable</translation>
    </message>
    <message>
        <source>not a regular file (a device, a pipe or a socket has no length to offer)</source>
        <translation>pas un fichier ordinaire (un périphérique, un tube ou un socket n&apos;a pas de taille à proposer)</translation>
    </message>
    <message>
        <source>Cannot send %1: %2.</source>
        <translation>Impossible d&apos;envoyer %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 is no folder that can be written to.</source>
        <translation>%1 n&apos;est pas un dossier accessible en écriture.</translation>
    </message>
    <message>
        <source>Cannot find --from %1: %2</source>
        <translation>Impossible de trouver --from %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>That line came too late for its question, and answers nothing.</source>
        <translation>Cette ligne est arrivée trop tard pour sa question et ne répond à rien.</translation>
    </message>
    <message>
        <source>Saving to %1</source>
        <translation>Enregistrement dans %1</translation>
    </message>
    <message>
        <source>Save as [%1]: </source>
        <translation>Enregistrer sous [%1]&#xa0;: </translation>
    </message>
    <message>
        <source>%1 exists. Replace it? [y/N] </source>
        <translation>%1 existe. Le remplacer&#xa0;? [y/N] </translation>
    </message>
    <message>
        <source>%1% – %2 of %3</source>
        <translation>%1&#xa0;% – %2 sur %3</translation>
    </message>
    <message>
        <source>File %1 of %2: %3</source>
        <translation>Fichier %1 sur %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>%1 – no answer</source>
        <translation>%1 – sans réponse</translation>
    </message>
    <message>
        <source>%1 – %2 left</source>
        <translation>%1 – encore %2</translation>
    </message>
    <message>
        <source>Waiting for %1 to answer: %2</source>
        <translation>En attente de la réponse de %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>No program to open folders was found here. The file is at %1</source>
        <translation>Aucun programme pour ouvrir les dossiers n&apos;a été trouvé ici. Le fichier se trouve à l&apos;emplacement %1</translation>
    </message>
    <message>
        <source>Listening for a peer… Esc stops</source>
        <translation>Attente d&apos;un correspondant… Échap arrête</translation>
    </message>
    <message>
        <source>Trying to reach %1… Esc stops</source>
        <translation>Connexion à %1… Échap arrête</translation>
    </message>
    <message>
        <source>No peer – Ctrl+R listens again</source>
        <translation>Sans correspondant – Ctrl+R réécoute</translation>
    </message>
    <message>
        <source>No peer – Ctrl+R connects again</source>
        <translation>Sans correspondant – Ctrl+R reconnecte</translation>
    </message>
    <message>
        <source>Chat waits until the transfer ends</source>
        <translation>La discussion attend la fin du transfert</translation>
    </message>
    <message>
        <source>Chat waits until the transfer ends:
the other side might read a line sent between
the file&apos;s chunks as part of the file.</source>
        <translation>La discussion attend la fin du transfert&#xa0;:
le correspondant pourrait prendre une ligne envoyée
entre les blocs du fichier pour une partie du fichier.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer: listening for one.
Escape or Ctrl+R stops.</source>
        <translation>La discussion et l&apos;envoi de fichiers attendent un correspondant&#xa0;: écoute en cours.
Échap ou Ctrl+R pour arrêter.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer: trying to reach %1.
Escape or Ctrl+R stops.</source>
        <translation>La discussion et l&apos;envoi de fichiers attendent un correspondant&#xa0;: tentative de connexion à %1.
Échap ou Ctrl+R pour arrêter.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer.
Ctrl+R listens again for one.</source>
        <translation>La discussion et l&apos;envoi de fichiers attendent un correspondant.
Ctrl+R relance l&apos;écoute.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer.
Ctrl+R connects again to %1.</source>
        <translation>La discussion et l&apos;envoi de fichiers attendent un correspondant.
Ctrl+R relance la connexion à %1.</translation>
    </message>
    <message>
        <source>A transfer is under way (%1, %2 %, %3 left). Stop it and close?</source>
        <translation>Un transfert est en cours (%1, %2&#xa0;%, encore %3). L&apos;arrêter et fermer&#xa0;?</translation>
    </message>
    <message>
        <source>A transfer is under way (%1, %2 %). Stop it and close?</source>
        <translation>Un transfert est en cours (%1, %2&#xa0;%). L&apos;arrêter et fermer&#xa0;?</translation>
    </message>
    <message>
        <source>Transfer under way</source>
        <translation>Transfert en cours</translation>
    </message>
    <message>
        <source>%1, and %2 more</source>
        <translation>%1 et %2 de plus</translation>
    </message>
    <message>
        <source>%1, %2: %3</source>
        <translation>%1, %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>%1 (the files of sub-folders go under their path as one name)</source>
        <translation>%1 (les fichiers des sous-dossiers prennent leur chemin comme nom)</translation>
    </message>
    <message>
        <source>%1 (%2 left out)</source>
        <translation>%1 (exclus&#xa0;: %2)</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>, file %1 of %2,</source>
        <translation>, fichier %1 sur %2,</translation>
    </message>
    <message>
        <source>The list is through: %1 of %2 sent.</source>
        <translation>Fin de la liste&#xa0;; envoyés&#xa0;: %1 sur %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n of the %1 of the list (was|were) not sent.</source>
        <translation>
            <numerusform>%n des %1 de la liste n&apos;a pas été envoyé.</numerusform>
            <numerusform>%n des %1 de la liste n&apos;ont pas été envoyés.</numerusform>
        </translation>
    </message>
    <message>
        <source>File Not Saved</source>
        <translation>Fichier non enregistré</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1, beside the older %2</source>
        <translation>la partie reçue est conservée sous %1, à côté de l&apos;ancien %2</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1, beside the older %2; %3 is as it was</source>
        <translation>la partie reçue est conservée sous %1, à côté de l&apos;ancien %2&#xa0;; %3 est inchangé</translation>
    </message>
    <message numerus="yes">
        <source>%1 can hold only %n (file|files) (inode(s)) more, and keeps %2 in reserve</source>
        <translation>
            <numerusform>%1 ne peut plus contenir que %n fichier (inode), et garde %2 en réserve</numerusform>
            <numerusform>%1 ne peut plus contenir que %n fichiers (inodes), et garde %2 en réserve</numerusform>
        </translation>
    </message>
    <message>
        <source>it is a link now</source>
        <translation>c&apos;est maintenant un lien</translation>
    </message>
    <message>
        <source>another file has its name now</source>
        <translation>un autre fichier porte maintenant son nom</translation>
    </message>
    <message>
        <source>it is no regular file now</source>
        <translation>ce n&apos;est plus un fichier ordinaire</translation>
    </message>
    <message>
        <source>a folder that cannot be read</source>
        <translation>un dossier illisible</translation>
    </message>
    <message>
        <source>%1, %2 more</source>
        <translation>%1 et %2 de plus</translation>
    </message>
    <message numerus="yes">
        <source>The list is through: %1 of %2 sent, %3 changed after (it was|they were) chosen.</source>
        <translation>
            <numerusform>Fin de la liste&#xa0;; envoyés&#xa0;: %1 sur %2&#xa0;; %3 modifié après avoir été choisi.</numerusform>
            <numerusform>Fin de la liste&#xa0;; envoyés&#xa0;: %1 sur %2&#xa0;; %3 modifiés après avoir été choisis.</numerusform>
        </translation>
    </message>
    <message>
        <source>A client at %1 was turned away: declined less than a minute ago</source>
        <translation>Connexion d&apos;un client à l&apos;adresse %1 rejetée&#xa0;: refusée il y a moins d&apos;une minute</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>connexion refusée</translation>
    </message>
    <message>
        <source>host not found</source>
        <translation>hôte introuvable</translation>
    </message>
    <message>
        <source>no route to the host</source>
        <translation>aucune route vers l&apos;hôte</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>pas de réponse à temps</translation>
    </message>
    <message>
        <source>connected, but the server says nothing</source>
        <translation>connecté, mais le serveur ne dit rien</translation>
    </message>
    <message>
        <source>the server declined, or is busy</source>
        <translation>le serveur a refusé, ou il est occupé</translation>
    </message>
    <message>
        <source>the connection failed</source>
        <translation>la connexion a échoué</translation>
    </message>
    <message>
        <source>%1 on port %2: %3.</source>
        <translation>%1 sur le port %2&#xa0;: %3.</translation>
    </message>
    <message>
        <source>Cannot take a connection now (%1); listening goes on.</source>
        <translation>Impossible d&apos;accepter une connexion pour l&apos;instant (%1)&#xa0;; l&apos;écoute continue.</translation>
    </message>
    <message>
        <source>No more attempts</source>
        <translation>Fin des tentatives</translation>
    </message>
    <message>
        <source>%1 (%2) was not let in: nobody answered in time</source>
        <translation>%1 (%2) n&apos;a pas pu entrer&#xa0;: personne n&apos;a répondu à temps</translation>
    </message>
    <message>
        <source>Server&apos;s IP</source>
        <translation>IP du serveur</translation>
    </message>
    <message>
        <source>Escape or Alt+A stops</source>
        <translation>Échap ou Alt+A pour arrêter</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>En écoute…</translation>
    </message>
    <message>
        <source>nobody answered within %1 s</source>
        <translation>personne n&apos;a répondu dans les %1 s</translation>
    </message>
    <message>
        <source>listening ended</source>
        <translation>l&apos;écoute a pris fin</translation>
    </message>
    <message>
        <source>it left</source>
        <translation>il est parti</translation>
    </message>
    <message>
        <source>a newer connection took its place</source>
        <translation>une connexion plus récente a pris sa place</translation>
    </message>
    <message>
        <source>it did not greet</source>
        <translation>il ne s&apos;est pas présenté</translation>
    </message>
    <message>
        <source>it did not greet in time</source>
        <translation>il ne s&apos;est pas présenté à temps</translation>
    </message>
    <message>
        <source>it waited too long</source>
        <translation>il a attendu trop longtemps</translation>
    </message>
    <message>
        <source>its network was declined</source>
        <translation>son réseau a été refusé</translation>
    </message>
    <message>
        <source>questions are paused</source>
        <translation>les questions sont suspendues</translation>
    </message>
    <message>
        <source>The folder could not be opened (%1). The file is at %2</source>
        <translation>Le dossier n&apos;a pas pu être ouvert (%1). Le fichier se trouve à l&apos;emplacement %2</translation>
    </message>
    <message>
        <source>Receiving %1 (%2) from %3.</source>
        <translation>Réception de %1 (%2) depuis %3.</translation>
    </message>
    <message>
        <source>Receiving %1 (%2) from %3 into %4.</source>
        <translation>Réception de %1 (%2) depuis %3 dans %4.</translation>
    </message>
    <message>
        <source>Nothing to send: type the path of a file here, drop a file on the window, or use Select File.</source>
        <translation>Rien à envoyer&#xa0;: saisissez ici le chemin d&apos;un fichier, déposez un fichier sur la fenêtre, ou utilisez «&#xa0;Choisir…&#xa0;».</translation>
    </message>
    <message>
        <source>Not every letter can be sent: the peer will read &quot;%1&quot;.</source>
        <translation>Certains caractères ne peuvent pas être envoyés&#xa0;: le correspondant lira «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Listen again</source>
        <translation>Relancer l&apos;écoute</translation>
    </message>
    <message>
        <source>%1 for a new peer (Ctrl+R)</source>
        <translation>%1 pour un nouveau correspondant (Ctrl+R)</translation>
    </message>
    <message>
        <source>Connect again</source>
        <translation>Se reconnecter</translation>
    </message>
    <message>
        <source>%1 to %2 (Ctrl+R)</source>
        <translation>%1 à %2 (Ctrl+R)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>%1 %2 (Esc)</source>
        <translation>%1 %2 (Échap)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>File Type (*.%1)</source>
        <translation>Type de fichier (*.%1)</translation>
    </message>
    <message>
        <source>Earlier lines were dropped.</source>
        <translation>Les lignes précédentes ont été supprimées.</translation>
    </message>
    <message>
        <source>xdg-open ended unexpectedly</source>
        <translation>xdg-open s&apos;est arrêté de façon inattendue</translation>
    </message>
    <message>
        <source>the folder is no longer there</source>
        <translation>le dossier n&apos;existe plus</translation>
    </message>
    <message>
        <source>the program for folders failed</source>
        <translation>le programme d&apos;ouverture des dossiers a échoué</translation>
    </message>
    <message>
        <source>xdg-open ended with status %1</source>
        <translation>xdg-open s&apos;est terminé avec le code %1</translation>
    </message>
    <message>
        <source>xdg-open could not be started</source>
        <translation>xdg-open n&apos;a pas pu être lancé</translation>
    </message>
    <message>
        <source>stalled</source>
        <translation>bloqué</translation>
    </message>
    <message>
        <source>%1  %2 left</source>
        <translation>%1  encore %2</translation>
    </message>
    <message>
        <source>a peer without a nickname</source>
        <translation>un correspondant sans pseudo</translation>
    </message>
    <message>
        <source>%1 says</source>
        <translation>%1 écrit</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new line(s)</source>
        <translation>
            <numerusform>%1&#xa0;: %n nouvelle ligne</numerusform>
            <numerusform>%1&#xa0;: %n nouvelles lignes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file(s) saved in %2, %3 not saved</source>
        <translation>
            <numerusform>%1&#xa0;: %n fichier enregistré dans %2&#xa0;; non enregistrés&#xa0;: %3</numerusform>
            <numerusform>%1&#xa0;: %n fichiers enregistrés dans %2&#xa0;; non enregistrés&#xa0;: %3</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is not sent: it changed after it was chosen (%2).</source>
        <translation>%1 n&apos;est pas envoyé&#xa0;: il a été modifié après avoir été choisi (%2).</translation>
    </message>
    <message>
        <source>Writing %1 failed (%2); %3. %4</source>
        <translation>L&apos;écriture de %1 a échoué (%2)&#xa0;; %3. %4</translation>
    </message>
    <message numerus="yes">
        <source>%1 (%2) was turned away: %n peer(s) are in, as many as may be</source>
        <translation>
            <numerusform>Connexion de %1 (%2) rejetée : %n correspondant est connecté, le maximum permis</numerusform>
            <numerusform>Connexion de %1 (%2) rejetée : %n correspondants sont connectés, le maximum permis</numerusform>
        </translation>
    </message>
    <message>
        <source>Listening on port %1 for another peer: each one let in gets a window of its own (Ctrl+N stops)</source>
        <translation>En écoute sur le port %1 pour un autre correspondant : chacun admis a sa propre fenêtre (Ctrl+N arrête)</translation>
    </message>
    <message>
        <source>Stopped listening for another peer; the peers in go on.</source>
        <translation>Plus d&apos;écoute pour un autre correspondant ; les correspondants connectés continuent.</translation>
    </message>
    <message>
        <source>%1 – %2 (%3)</source>
        <translation>%1 – %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>No other Connect window: %n run(s) are open, as many as may be</source>
        <translation>
            <numerusform>Pas d&apos;autre fenêtre Connexion : %n session est ouverte, le maximum permis</numerusform>
            <numerusform>Pas d&apos;autre fenêtre Connexion : %n sessions sont ouvertes, le maximum permis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n peer(s) are in, as many as may be</source>
        <translation>
            <numerusform>%n correspondant est connecté, le maximum permis</numerusform>
            <numerusform>%n correspondants sont connectés, le maximum permis</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Usage: tandem [--port PORT] [--help | --version] [Qt&apos;s options, such as -style NAME]
</source>
        <extracomment>Only &quot;Usage:&quot; is for translating.</extracomment>
        <translation>Usage&#xa0;: tandem [--port PORT] [--help | --version] [Qt&apos;s options, such as -style NAME]
</translation>
    </message>
    <message>
        <source>tandem: %1 needs a value
</source>
        <translation>tandem: %1 demande une valeur
</translation>
    </message>
    <message>
        <source>Chat with a peer and send each other files over one TCP connection (port %1).
Qt&apos;s standard options are taken too: -style NAME, -geometry WxH+X+Y, -reverse,
-platform NAME, -display DISPLAY, -qwindowgeometry, -stylesheet FILE, ...</source>
        <translation>Discuter avec un correspondant et échanger des fichiers sur une seule connexion TCP (port %1).
Les options standard de Qt sont aussi acceptées&#xa0;: -style NAME, -geometry WxH+X+Y, -reverse,
-platform NAME, -display DISPLAY, -qwindowgeometry, -stylesheet FILE, ...</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Afficher cette aide.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>Afficher la version.</translation>
    </message>
    <message>
        <source>Listen on, or connect to, this TCP port instead of %1.</source>
        <translation>Écouter sur ce port TCP, ou s&apos;y connecter, au lieu de %1.</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>inattendu&#xa0;: «&#xa0;%1&#xa0;»</translation>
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
        <translation>tandem: --port demande un nombre de 1 à 65535, pas «&#xa0;%1&#xa0;»
</translation>
    </message>
    <message>
        <source>tandem: there is no display to show its windows on: start it from a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to the display to use.
</source>
        <translation>tandem: aucun écran où afficher ses fenêtres&#xa0;: lancez-le depuis une session de bureau, ou réglez DISPLAY (X11) ou WAYLAND_DISPLAY (Wayland) sur l&apos;écran à utiliser.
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
        <translation>Essayez «&#xa0;tandem-cli --help&#xa0;» pour en savoir plus.
</translation>
    </message>
</context>
</TS>
