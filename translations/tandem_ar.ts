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
    <name>ConnectModel</name>
    <message>
        <source>C&amp;ancel</source>
        <translation>إ&amp;لغاء</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>ا&amp;تصال</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>اتصال</translation>
    </message>
</context>
<context>
    <name>ConnectWindow</name>
    <message>
        <source>&amp;Server</source>
        <translation>&amp;خادم</translation>
    </message>
    <message>
        <source>C&amp;lient</source>
        <translation>&amp;عميل</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>ا&amp;تصال</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>الدور</translation>
    </message>
    <message>
        <source>Server listens for the peer; Client connects to the peer&apos;s address</source>
        <translation>الخادم ينتظر الطرف الآخر؛ والعميل يتصل بعنوان الطرف الآخر</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>خادم</translation>
    </message>
    <message>
        <source>Wait for the peer to connect to this machine</source>
        <translation>انتظار اتصال الطرف الآخر بهذا الجهاز</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>عميل</translation>
    </message>
    <message>
        <source>Connect to the peer&apos;s machine</source>
        <translation>الاتصال بجهاز الطرف الآخر</translation>
    </message>
    <message>
        <source>Server&apos;s address</source>
        <translation>عنوان الخادم</translation>
    </message>
    <message>
        <source>The address or host name of the peer that listens</source>
        <translation>عنوان الطرف الآخر الذي يستمع أو اسم مضيفه</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>الاسم المستعار</translation>
    </message>
    <message>
        <source>The name the peer sees</source>
        <translation>الاسم الذي يراه الطرف الآخر</translation>
    </message>
    <message>
        <source>Your address</source>
        <translation>عنوانك</translation>
    </message>
    <message>
        <source>This machine&apos;s address; a click or Alt+I copies it into the address box</source>
        <translation>عنوان هذا الجهاز؛ النقر أو Alt+I ينسخه إلى خانة العنوان</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>اتصال</translation>
    </message>
    <message>
        <source>Listen as server, or keep trying the server&apos;s address as client</source>
        <translation>الاستماع بصفة خادم، أو مواصلة محاولة الوصول إلى عنوان الخادم بصفة عميل</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>What the window is doing, and what happened last</source>
        <translation>ما تفعله النافذة الآن، وآخر ما حدث</translation>
    </message>
</context>
<context>
    <name>FoundServers</name>
    <message>
        <source>%1 port %2</source>
        <translation>%1، المنفذ %2</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>%1 needs a value</source>
        <translation>يحتاج %1 إلى قيمة</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>لا يقبل %1 أي قيمة</translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds, not &quot;%1&quot;</source>
        <translation>يحتاج --timeout إلى عدد من الثواني، لا &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--from needs a HOST</source>
        <translation>يحتاج --from إلى HOST</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>خيار غير معروف: %1</translation>
    </message>
    <message>
        <source>only one of listen and connect</source>
        <translation>واحد فقط من: listen، connect</translation>
    </message>
    <message>
        <source>connect needs a HOST</source>
        <translation>يحتاج connect إلى HOST</translation>
    </message>
    <message>
        <source>only one of listen, connect and browse</source>
        <translation>واحد فقط من: listen، connect، browse</translation>
    </message>
    <message>
        <source>only one of send and receive</source>
        <translation>واحد فقط من: send، receive</translation>
    </message>
    <message>
        <source>send needs a FILE</source>
        <translation>يحتاج send إلى ملف</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>&quot;%1&quot; غير متوقع</translation>
    </message>
    <message>
        <source>listen or connect HOST is needed</source>
        <translation>يلزم listen أو connect HOST</translation>
    </message>
    <message>
        <source>--from goes with listen</source>
        <translation>لا يُستخدم --from إلا مع listen</translation>
    </message>
    <message>
        <source>--no-announce goes with listen</source>
        <translation>لا يُستخدم --no-announce إلا مع listen</translation>
    </message>
    <message>
        <source>--timeout goes with connect or browse</source>
        <translation>لا يُستخدم --timeout إلا مع connect أو browse</translation>
    </message>
    <message>
        <source>browse takes no send, receive or --chat</source>
        <translation>لا يقبل browse أيًّا من send أو receive أو --chat</translation>
    </message>
    <message>
        <source>--to, --yes and --overwrite go with receive</source>
        <translation>لا تُستخدم الخيارات --to، --yes، --overwrite إلا مع receive</translation>
    </message>
    <message>
        <source>
Chat with a peer and send each other files over one TCP connection, with the
same protocol as the desktop program.
</source>
        <extracomment>Lines of at most 79 characters.</extracomment>
        <translation>
دردشة مع طرف آخر وتبادل الملفات عبر اتصال TCP واحد، بالبروتوكول نفسه
الذي يستخدمه برنامج سطح المكتب.
</translation>
    </message>
    <message>
        <source>Ctrl-C stops a running transfer the protocol&apos;s way; a second Ctrl-C ends at once.
</source>
        <translation>يوقف Ctrl-C النقل الجاري وفق البروتوكول؛ وضغطة Ctrl-C ثانية تُنهي البرنامج فورًا.
</translation>
    </message>
    <message>
        <source>--port needs a number from 1 to 65535, not &quot;%1&quot;</source>
        <translation>يحتاج --port إلى رقم من 1 إلى 65535، لا &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--answer-within needs a number of seconds, not &quot;%1&quot;</source>
        <translation>يحتاج --answer-within إلى عدد من الثواني، لا &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--answer-within goes with listen</source>
        <translation>لا يُستخدم --answer-within إلا مع listen</translation>
    </message>
    <message>
        <source>--port goes with listen or connect</source>
        <translation>لا يُستخدم --port إلا مع listen أو connect</translation>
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
        <translation>الاستخدام: tandem-cli [--nick NAME] [--port PORT] (listen [--from HOST]... [--no-announce]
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
  listen                انتظار الطرف الآخر على منفذ TCP رقم %1 (دور الخادم)؛ في
                        الطرفية لا يُقبل أي طرف إلا بعد سؤال y/N (30 ث، ثم
                        الرفض)؛ ودون طرفية يُقبل أول طرف
  --from HOST           listen: قبول HOST وحده (كرّره لمضيفين آخرين)، دون سؤال؛
                        ويُغلق اتصال غيره دون إرسال أي بايت
  --answer-within SECONDS
                        listen: المدة التي ينتظر فيها سؤال y/N إجابته
                        (الافتراضي 30)
  --no-announce         الاستماع دون الإعلان عنه على الشبكة المحلية؛ افتراضيًا
                        يُعلَن عن الاستماع عبر Avahi، بالاسم المستعار، حتى يتصل
                        طرف آخر (كما يفعل الخادم في برنامج سطح المكتب)
  connect HOST          محاولة الاتصال بـ HOST على المنفذ %1 كل 100 مللي ثانية
  --timeout SECONDS     التوقف عن المحاولة إذا لم يرد الخادم بعد هذه المدة، بما
                        في ذلك كلمته الأولى (الافتراضي: بلا حد)
  --port PORT           الاستماع على PORT أو الاتصال به بدلًا من %1
  browse                عرض الخوادم المُعلنة على الشبكة المحلية (عبر Avahi)،
                        واحدًا في كل سطر: الاسم المستعار والمضيف والعنوان
                        والمنفذ، مفصولة بعلامات جدولة؛ --timeout: مدة البحث
                        (الافتراضي 3)
  --nick NAME           الاسم المستعار الذي يراه الطرف الآخر (الافتراضي: Guest)
  send PATH...          عرض كل ملف، وكل ملف في كل مجلد ومجلداته الفرعية، واحدًا
                        تلو الآخر عبر الاتصال نفسه، ثم الإنهاء؛ يُرسل ملف
                        المجلد الفرعي بمساره اسمًا واحدًا (&quot;2024 – a.jpg&quot;)؛
                        وتُستبعد الروابط والملفات الخاصة
  receive               استلام ملفات الطرف الآخر حتى يغادر
  --to DIR              حفظ الملفات المستلمة في DIR (الافتراضي: .)
  --yes                 قبول كل ملف دون سؤال؛ يُبقى على الملف الموجود ويُحفظ
                        الجديد باسم &quot;name (2).ext&quot;؛ وبعد عرض 1000 ملف دون توقف
                        لمدة 10 ث، يعود السؤال
  --overwrite           استبدال الملفات الموجودة دون سؤال
  --chat                الدردشة عبر الدخل والخرج القياسيين (ضمنيًا دون send أو
                        receive)؛ وتنتهي الدردشة بانتهاء الدخل
  -h, --help            عرض هذه المساعدة
  -V, --version         عرض الإصدار
</translation>
    </message>
    <message>
        <source>
Each transfer, one per file, prints a line on standard output, for instance
</source>
        <translation>
يطبع كل نقل، واحد لكل ملف، سطرًا على الخرج القياسي، مثلًا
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
حالة الخروج:
  0  اكتملت كل عمليات النقل التي أرسلها أو استلمها
  1  تعذّرت قراءة ملف أو الكتابة فيه
  2  خطأ في الاستخدام
  3  رُفض عرض
  4  أُوقف نقل (Ctrl-C هنا، أو من الطرف الآخر)
  5  انتهى الاتصال قبل أن ينتهي نقل
  6  تعذّر الاستماع، أو لا اتصال: المضيف غير موجود، أو رُفض الاتصال،
     أو لم يرد الخادم في الوقت المحدد؛
     browse: لا اكتشاف هنا (لا يوجد avahi-daemon أو ناقل النظام)
</translation>
    </message>
    <message>
        <source>--max-peers needs a number from 1 to %1, not &quot;%2&quot;</source>
        <translation>يحتاج --max-peers إلى رقم من 1 إلى %1، لا &quot;%2&quot;</translation>
    </message>
    <message>
        <source>--max-peers goes with --many</source>
        <translation>لا يُستخدم --max-peers إلا مع --many</translation>
    </message>
    <message>
        <source>--many goes with listen and receive, without --chat: it takes files from several peers at once</source>
        <translation>لا يُستخدم --many إلا مع listen وreceive، من دون --chat: فهو يستقبل الملفات من عدة أطراف في آن واحد</translation>
    </message>
    <message>
        <source>       tandem-cli [--nick NAME] [--port PORT] listen --many [--max-peers N]
                  [--from HOST]... [--no-announce] [--answer-within SECONDS]
                  receive [--to DIR] [--yes] [--overwrite]
</source>
        <translation>       tandem-cli [--nick NAME] [--port PORT] listen --many [--max-peers N]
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
صندوق استلام لعدة أطراف في آن واحد:
  --many                listen receive: يستمر الاستماع بعد قبول كل طرف، فيرسل
                        عدة أطراف ملفاتهم واحدًا بعد آخر ومعًا؛ يُقبل كل طرف
                        كما يُقبل الأول، وتُحفظ ملفاته في DIR بأسماء غير
                        مستعملة (سؤال y/N لكل عرض من دون --yes)؛ يذكر كل سطر
                        ملخص اسم الطرف المستعار وعنوانه؛ يعمل حتى Ctrl-C
  --max-peers N         --many: N طرفًا على الأكثر في آن واحد، من 1 إلى %2
                        (الافتراضي %1)؛ ويُرد الطرف الزائد من دون أي بايت
</translation>
    </message>
    <message>
        <source>With --many, Ctrl-C stops every running transfer so, and the exit status is the
worst of the peers&apos;: 1, then 5, 4 and 3, in that order, else 0.
</source>
        <translation>مع --many يوقف Ctrl-C كل نقل جارٍ بهذه الطريقة، وتكون حالة الخروج أسوأ حالات
الأطراف: 1، ثم 5 و4 و3 بهذا الترتيب، وإلا 0.
</translation>
    </message>
</context>
<context>
    <name>PeerWindow</name>
    <message>
        <source>Server</source>
        <translation>خادم</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>عميل</translation>
    </message>
    <message>
        <source>Send &amp;Chat</source>
        <translation>إ&amp;رسال</translation>
    </message>
    <message>
        <source>&amp;Select File</source>
        <translation>ا&amp;ختيار ملف</translation>
    </message>
    <message>
        <source>Send &amp;File</source>
        <translation>إرسال &amp;ملف</translation>
    </message>
    <message>
        <source>&amp;Open Folder</source>
        <translation>&amp;فتح المجلد</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>إي&amp;قاف</translation>
    </message>
    <message>
        <source>Stop the transfer or withdraw the offer (Esc)</source>
        <translation>إيقاف النقل أو سحب العرض (Esc)</translation>
    </message>
    <message>
        <source>Chat with the peer and send each other files</source>
        <translation>الدردشة مع الطرف الآخر وتبادل الملفات</translation>
    </message>
    <message>
        <source>The line Send Chat sends</source>
        <translation>السطر الذي يرسله زر «إرسال»</translation>
    </message>
    <message>
        <source>Chat transcript</source>
        <translation>سجل الدردشة</translation>
    </message>
    <message>
        <source>The chat lines of both sides and the program&apos;s notices</source>
        <translation>أسطر الدردشة من الطرفين وإشعارات البرنامج</translation>
    </message>
    <message>
        <source>Chat message</source>
        <translation>رسالة الدردشة</translation>
    </message>
    <message>
        <source>Send Chat</source>
        <translation>إرسال</translation>
    </message>
    <message>
        <source>Sends the chat message to the peer</source>
        <translation>يرسل رسالة الدردشة إلى الطرف الآخر</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>فاصل</translation>
    </message>
    <message>
        <source>Separates the chat from the file controls</source>
        <translation>يفصل الدردشة عن عناصر التحكم بالملفات</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>اختيار ملف</translation>
    </message>
    <message>
        <source>Chooses the file to send</source>
        <translation>يختار الملف المراد إرساله</translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>إرسال ملف</translation>
    </message>
    <message>
        <source>Offers the file to the peer</source>
        <translation>يعرض الملف على الطرف الآخر</translation>
    </message>
    <message>
        <source>File to send</source>
        <translation>الملف المراد إرساله</translation>
    </message>
    <message>
        <source>The path of the file Send File offers; a file dropped on the window lands here</source>
        <translation>مسار الملف الذي يعرضه زر «إرسال ملف»؛ وأي ملف يُفلَت على النافذة يظهر هنا</translation>
    </message>
    <message>
        <source>Transfer progress</source>
        <translation>تقدّم النقل</translation>
    </message>
    <message>
        <source>How much of the file has passed</source>
        <translation>مقدار ما نُقل من الملف</translation>
    </message>
    <message>
        <source>Transfer rate</source>
        <translation>معدّل النقل</translation>
    </message>
    <message>
        <source>Kilobytes per second, once a second</source>
        <translation>كيلوبايت في الثانية، يُحدَّث كل ثانية</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Stops the transfer or withdraws the offer at once</source>
        <translation>يوقف النقل أو يسحب العرض فورًا</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>فتح المجلد</translation>
    </message>
    <message>
        <source>Opens the folder the last file was saved in</source>
        <translation>يفتح المجلد الذي حُفظ فيه آخر ملف</translation>
    </message>
    <message>
        <source>Listen for a&amp;nother peer</source>
        <translation>انتظار &amp;طرف آخر</translation>
    </message>
    <message>
        <source>Connect to a&amp;nother server</source>
        <translation>الاتصال ب&amp;خادم آخر</translation>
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
    <name>QNativeSocketEngine</name>
    <message>
        <source>Connection timed out</source>
        <translation>انتهت مهلة الاتصال</translation>
    </message>
    <message>
        <source>Network unreachable</source>
        <translation>تعذّر الوصول إلى الشبكة</translation>
    </message>
    <message>
        <source>Host unreachable</source>
        <translation>تعذّر الوصول إلى المضيف</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>&amp;Stop and close</source>
        <translation>&amp;إيقاف وإغلاق</translation>
    </message>
    <message>
        <source>&amp;Keep the transfer</source>
        <translation>&amp;متابعة النقل</translation>
    </message>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;قبول</translation>
    </message>
    <message>
        <source>&amp;Decline</source>
        <translation>&amp;رفض</translation>
    </message>
</context>
<context>
    <name>Remembered</name>
    <message>
        <source>tandem: cannot write %1; settings are not remembered</source>
        <translation>tandem: تعذّرت كتابة %1؛ لن تُحفظ الإعدادات</translation>
    </message>
</context>
<context>
    <name>ToolTitleBar</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>Words</name>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n بايت</numerusform>
            <numerusform>بايت واحد</numerusform>
            <numerusform>بايتان</numerusform>
            <numerusform>%n بايتات</numerusform>
            <numerusform>%n بايتًا</numerusform>
            <numerusform>%n بايت</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n ملف</numerusform>
            <numerusform>ملف واحد</numerusform>
            <numerusform>ملفان</numerusform>
            <numerusform>%n ملفات</numerusform>
            <numerusform>%n ملفًا</numerusform>
            <numerusform>%n ملف</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n (link or special file|links and special files)</source>
        <translation>
            <numerusform>%n من الروابط والملفات الخاصة</numerusform>
            <numerusform>رابط أو ملف خاص واحد</numerusform>
            <numerusform>اثنان من الروابط والملفات الخاصة</numerusform>
            <numerusform>%n من الروابط والملفات الخاصة</numerusform>
            <numerusform>%n من الروابط والملفات الخاصة</numerusform>
            <numerusform>%n من الروابط والملفات الخاصة</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>on port %1: %n attempt(s) failed so far; the attempts go on</source>
        <translation>
            <numerusform>على المنفذ %1: لم تفشل أي محاولة حتى الآن؛ والمحاولات مستمرة</numerusform>
            <numerusform>على المنفذ %1: فشلت محاولة واحدة حتى الآن؛ والمحاولات مستمرة</numerusform>
            <numerusform>على المنفذ %1: فشلت محاولتان حتى الآن؛ والمحاولات مستمرة</numerusform>
            <numerusform>على المنفذ %1: فشلت %n محاولات حتى الآن؛ والمحاولات مستمرة</numerusform>
            <numerusform>على المنفذ %1: فشلت %n محاولة حتى الآن؛ والمحاولات مستمرة</numerusform>
            <numerusform>على المنفذ %1: فشلت %n محاولة حتى الآن؛ والمحاولات مستمرة</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 (was|were) sent</source>
        <translation>
            <numerusform>أُرسل %n من %1</numerusform>
            <numerusform>أُرسل %n من %1</numerusform>
            <numerusform>أُرسل %n من %1</numerusform>
            <numerusform>أُرسل %n من %1</numerusform>
            <numerusform>أُرسل %n من %1</numerusform>
            <numerusform>أُرسل %n من %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 (was|were) received</source>
        <translation>
            <numerusform>استُلم %n من %1</numerusform>
            <numerusform>استُلم %n من %1</numerusform>
            <numerusform>استُلم %n من %1</numerusform>
            <numerusform>استُلم %n من %1</numerusform>
            <numerusform>استُلم %n من %1</numerusform>
            <numerusform>استُلم %n من %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>[%n more (character of this line is|characters of this line are) not shown]</source>
        <translation>
            <numerusform>[لم يُعرض %n حرف آخر من هذا السطر]</numerusform>
            <numerusform>[لم يُعرض حرف آخر من هذا السطر]</numerusform>
            <numerusform>[لم يُعرض حرفان آخران من هذا السطر]</numerusform>
            <numerusform>[لم تُعرض %n أحرف أخرى من هذا السطر]</numerusform>
            <numerusform>[لم يُعرض %n حرفًا آخر من هذا السطر]</numerusform>
            <numerusform>[لم يُعرض %n حرف آخر من هذا السطر]</numerusform>
        </translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>إرسال ملف</translation>
    </message>
    <message>
        <source>File Transfer Canceled!</source>
        <translation>أُلغي نقل الملف!</translation>
    </message>
    <message>
        <source>File Exchange Requested</source>
        <translation>طلب تبادل ملف</translation>
    </message>
    <message>
        <source>Connection request</source>
        <translation>طلب اتصال</translation>
    </message>
    <message>
        <source>Declined %1 (%2)</source>
        <translation>رُفض %1 (%2)</translation>
    </message>
    <message>
        <source>%1 was turned away: declined less than a minute ago</source>
        <translation>رُدّ %1: رُفض قبل أقل من دقيقة</translation>
    </message>
    <message>
        <source>from %1; listening goes on</source>
        <translation>من %1؛ والاستماع مستمر</translation>
    </message>
    <message numerus="yes">
        <source>%n request(s) declined in the last minute: new requests are ignored for %1 s</source>
        <translation>
            <numerusform>لم يُرفض أي طلب في الدقيقة الأخيرة: ستُتجاهل الطلبات الجديدة لمدة %1 ث</numerusform>
            <numerusform>رُفض طلب واحد في الدقيقة الأخيرة: ستُتجاهل الطلبات الجديدة لمدة %1 ث</numerusform>
            <numerusform>رُفض طلبان في الدقيقة الأخيرة: ستُتجاهل الطلبات الجديدة لمدة %1 ث</numerusform>
            <numerusform>رُفضت %n طلبات في الدقيقة الأخيرة: ستُتجاهل الطلبات الجديدة لمدة %1 ث</numerusform>
            <numerusform>رُفض %n طلبًا في الدقيقة الأخيرة: ستُتجاهل الطلبات الجديدة لمدة %1 ث</numerusform>
            <numerusform>رُفض %n طلب في الدقيقة الأخيرة: ستُتجاهل الطلبات الجديدة لمدة %1 ث</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting for the server to accept…</source>
        <translation>في انتظار قبول الخادم…</translation>
    </message>
    <message>
        <source>The server declined, or is busy.</source>
        <translation>رفض الخادم الاتصال، أو أنه مشغول.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>, </source>
        <translation>، </translation>
    </message>
    <message>
        <source>A client at %1 wants to connect without a nickname.</source>
        <translation>يريد عميل من %1 الاتصال دون اسم مستعار.</translation>
    </message>
    <message>
        <source>A client at %1 wants to connect as “%2”.</source>
        <translation>يريد عميل من %1 الاتصال باسم «%2».</translation>
    </message>
    <message>
        <source>%1 Accept?</source>
        <translation>%1 هل تقبل؟</translation>
    </message>
    <message>
        <source>%1 Accept? [y/N] </source>
        <translation>%1 هل تقبل؟ [y/N] </translation>
    </message>
    <message>
        <source>found on the network as %1</source>
        <translation>موجود على الشبكة باسم %1</translation>
    </message>
    <message>
        <source>%1 wants to send you [%2] (%3).  Do you wish to receive this file?</source>
        <translation>يريد %1 أن يرسل إليك [%2] (%3).  هل تريد استلام هذا الملف؟</translation>
    </message>
    <message>
        <source>Save the next files from %1 in the same folder without asking</source>
        <translation>حفظ الملفات التالية من %1 في المجلد نفسه دون سؤال</translation>
    </message>
    <message numerus="yes">
        <source>%1 offers %2 (%n byte(s)). Receive it? [y/N] </source>
        <translation>
            <numerusform>يعرض %1 الملف %2 (%n بايت). هل تستلمه؟ [y/N] </numerusform>
            <numerusform>يعرض %1 الملف %2 (بايت واحد). هل تستلمه؟ [y/N] </numerusform>
            <numerusform>يعرض %1 الملف %2 (بايتان). هل تستلمه؟ [y/N] </numerusform>
            <numerusform>يعرض %1 الملف %2 (%n بايتات). هل تستلمه؟ [y/N] </numerusform>
            <numerusform>يعرض %1 الملف %2 (%n بايتًا). هل تستلمه؟ [y/N] </numerusform>
            <numerusform>يعرض %1 الملف %2 (%n بايت). هل تستلمه؟ [y/N] </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 offers %2 (%n byte(s)); declined: this run does not receive.</source>
        <translation>
            <numerusform>يعرض %1 الملف %2 (%n بايت)؛ رُفض: هذا التشغيل لا يستلم ملفات.</numerusform>
            <numerusform>يعرض %1 الملف %2 (بايت واحد)؛ رُفض: هذا التشغيل لا يستلم ملفات.</numerusform>
            <numerusform>يعرض %1 الملف %2 (بايتان)؛ رُفض: هذا التشغيل لا يستلم ملفات.</numerusform>
            <numerusform>يعرض %1 الملف %2 (%n بايتات)؛ رُفض: هذا التشغيل لا يستلم ملفات.</numerusform>
            <numerusform>يعرض %1 الملف %2 (%n بايتًا)؛ رُفض: هذا التشغيل لا يستلم ملفات.</numerusform>
            <numerusform>يعرض %1 الملف %2 (%n بايت)؛ رُفض: هذا التشغيل لا يستلم ملفات.</numerusform>
        </translation>
    </message>
    <message>
        <source>you withdrew the offer</source>
        <translation>سحبتَ العرض</translation>
    </message>
    <message>
        <source>%1 withdrew the offer</source>
        <translation>سحب %1 العرض</translation>
    </message>
    <message>
        <source>%1 left before the answer</source>
        <translation>غادر %1 قبل الرد</translation>
    </message>
    <message>
        <source>stopped by you</source>
        <translation>أوقفتَه أنت</translation>
    </message>
    <message>
        <source>%1 stopped it</source>
        <translation>أوقفه %1</translation>
    </message>
    <message>
        <source>stopped by %1</source>
        <translation>أوقفه %1</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>غادر %1</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>انقطع الاتصال</translation>
    </message>
    <message>
        <source>%1 could not save the end</source>
        <translation>لم يتمكن %1 من حفظ نهاية الملف</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>تعذّرت الكتابة في الملف</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>تعذّرت قراءة الملف</translation>
    </message>
    <message>
        <source>%1 broke the protocol</source>
        <translation>خالف %1 البروتوكول</translation>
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
        <source>You withdrew the file offered to %1</source>
        <translation>سحبتَ الملف المعروض على %1</translation>
    </message>
    <message>
        <source>%1 withdrew the file</source>
        <translation>سحب %1 الملف</translation>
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
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 offers a file</source>
        <translation>يعرض %1 ملفًا</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file(s) saved in %2</source>
        <translation>
            <numerusform>%1: لم يُحفظ أي ملف في %2</numerusform>
            <numerusform>%1: حُفظ ملف واحد في %2</numerusform>
            <numerusform>%1: حُفظ ملفان في %2</numerusform>
            <numerusform>%1: حُفظت %n ملفات في %2</numerusform>
            <numerusform>%1: حُفظ %n ملفًا في %2</numerusform>
            <numerusform>%1: حُفظ %n ملف في %2</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has left</source>
        <translation>غادر %1</translation>
    </message>
    <message>
        <source>The connection is closed.</source>
        <translation>أُغلق الاتصال.</translation>
    </message>
    <message>
        <source>%1 at %2% – %3 of %4</source>
        <translation>%1 عند %2% – %3 من %4</translation>
    </message>
    <message>
        <source>Done – %1</source>
        <translation>اكتمل – %1</translation>
    </message>
    <message>
        <source>Withdrawn</source>
        <translation>سُحب</translation>
    </message>
    <message>
        <source>Declined</source>
        <translation>رُفض</translation>
    </message>
    <message>
        <source>No answer: %1 left</source>
        <translation>لا رد: غادر %1</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>أُوقف</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>فشل</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>انقطع الاتصال</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>أُغلق</translation>
    </message>
    <message>
        <source>unknown size</source>
        <translation>حجم غير معروف</translation>
    </message>
    <message>
        <source>declined</source>
        <translation>رُفض</translation>
    </message>
    <message>
        <source>Not sent: %1 (%2): %3.</source>
        <translation>لم يُرسل: %1 (%2): %3.</translation>
    </message>
    <message>
        <source>Not received: %1 (%2): %3.</source>
        <translation>لم يُستلم: %1 (%2): %3.</translation>
    </message>
    <message>
        <source>Sent %1: %2 in %3. SHA-256 %4</source>
        <translation>أُرسل %1: %2 في %3. SHA-256 %4</translation>
    </message>
    <message>
        <source>Received %1: %2 in %3, saved as %4. SHA-256 %5</source>
        <translation>استُلم %1: %2 في %3، وحُفظ باسم %4. SHA-256 %5</translation>
    </message>
    <message>
        <source>ended early</source>
        <translation>انتهى مبكرًا</translation>
    </message>
    <message>
        <source>UNCONFIRMED (%1): %2, %3 of %4 in %5.</source>
        <translation>غير مؤكَّد (%1): %2، %3 من %4 في %5.</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5.</source>
        <translation>غير مكتمل (%1): %2، %3 من %4 في %5.</translation>
    </message>
    <message>
        <source>UNCONFIRMED (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent</source>
        <translation>غير مؤكَّد (%1): %2، %3 من %4 في %5. SHA-256 %6 للبايتات المرسلة</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5. SHA-256 %6 of the bytes sent</source>
        <translation>غير مكتمل (%1): %2، %3 من %4 في %5. SHA-256 %6 للبايتات المرسلة</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, nothing kept.</source>
        <translation>غير مكتمل (%1): %2، %3 من %4 في %5، ولم يُحتفظ بشيء.</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, nothing kept. SHA-256 %6 of the bytes written</source>
        <translation>غير مكتمل (%1): %2، %3 من %4 في %5، ولم يُحتفظ بشيء. SHA-256 %6 للبايتات المكتوبة</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, kept as %6.</source>
        <translation>غير مكتمل (%1): %2، %3 من %4 في %5، واحتُفظ به باسم %6.</translation>
    </message>
    <message>
        <source>INCOMPLETE (%1): %2, %3 of %4 in %5, kept as %6. SHA-256 %7 of the bytes written</source>
        <translation>غير مكتمل (%1): %2، %3 من %4 في %5، واحتُفظ به باسم %6. SHA-256 %7 للبايتات المكتوبة</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file.</source>
        <translation>%1 مجلد وليس ملفًا.</translation>
    </message>
    <message>
        <source>%1 cannot be offered: %2</source>
        <translation>لا يمكن عرض %1: %2</translation>
    </message>
    <message>
        <source>The offer was not sent: there is no connection to %1.</source>
        <translation>لم يُرسل العرض: لا يوجد اتصال مع %1.</translation>
    </message>
    <message>
        <source>You offer %1 (%2)%3 and wait for the answer.</source>
        <translation>تعرض %1 (%2)%3 وتنتظر الرد.</translation>
    </message>
    <message>
        <source>You offer %1 (%2)%3 to %4 and wait for the answer.</source>
        <translation>تعرض %1 (%2)%3 على %4 وتنتظر الرد.</translation>
    </message>
    <message>
        <source>The transfer of %1 ended: %2, against the protocol.</source>
        <translation>انتهى نقل %1: %2، خلافًا للبروتوكول.</translation>
    </message>
    <message>
        <source>%1 could not be read to its end (%2); %3.</source>
        <translation>تعذّرت قراءة %1 حتى نهايته (%2)؛ %3.</translation>
    </message>
    <message>
        <source>%1 could not save the end of %2; the file is incomplete there.</source>
        <translation>لم يتمكن %1 من حفظ نهاية %2؛ الملف غير مكتمل لديه.</translation>
    </message>
    <message>
        <source>Your offer of [%1] crossed %2&apos;s offer of [%3]: neither file is sent. Offer it again when you like.</source>
        <translation>تزامن عرضك للملف [%1] مع عرض %2 للملف [%3]: لن يُرسل أيٌّ من الملفين. أعد عرضه متى شئت.</translation>
    </message>
    <message>
        <source>%1 declined your file transfer request.</source>
        <translation>رفض %1 طلب نقل الملف.</translation>
    </message>
    <message>
        <source>%1 stopped the transfer of %2: %3.</source>
        <translation>أوقف %1 نقل %2: %3.</translation>
    </message>
    <message>
        <source>You stopped sending %1: %2.</source>
        <translation>أوقفتَ إرسال %1: %2.</translation>
    </message>
    <message>
        <source>You withdrew the offer of %1. Should %2 still accept it, the transfer ends at once, before any byte.</source>
        <translation>سحبتَ عرض %1. إن قبله %2 رغم ذلك، فسينتهي النقل فورًا قبل إرسال أي بايت.</translation>
    </message>
    <message>
        <source>%1 accepted your withdrawn offer of %2; it was ended at once, with no byte sent.</source>
        <translation>قبل %1 عرضك المسحوب للملف %2؛ فأُنهي فورًا دون إرسال أي بايت.</translation>
    </message>
    <message>
        <source>%1 declined your withdrawn offer of %2.</source>
        <translation>رفض %1 عرضك المسحوب للملف %2.</translation>
    </message>
    <message>
        <source>The offer of %1 is void.</source>
        <translation>عرض %1 لاغٍ.</translation>
    </message>
    <message>
        <source>The transfer of %1 stopped: %2.</source>
        <translation>توقف نقل %1: %2.</translation>
    </message>
    <message>
        <source>%1 accepted an offer that had not reached it</source>
        <translation>قبل %1 عرضًا لم يصله</translation>
    </message>
    <message>
        <source>%1 answered a chunk that had not reached it</source>
        <translation>ردّ %1 على جزء لم يصله</translation>
    </message>
    <message>
        <source>%1 sent a chunk after the last one</source>
        <translation>أرسل %1 جزءًا بعد الجزء الأخير</translation>
    </message>
    <message>
        <source>%1 sent bytes past the offered size</source>
        <translation>أرسل %1 بايتات تتجاوز الحجم المعروض</translation>
    </message>
    <message>
        <source>the end was not sent</source>
        <translation>لم تُرسل النهاية</translation>
    </message>
    <message>
        <source>it crossed %1&apos;s offer</source>
        <translation>تزامن مع عرض %1</translation>
    </message>
    <message>
        <source>could not be saved: %1</source>
        <translation>تعذّر الحفظ: %1</translation>
    </message>
    <message>
        <source>the file or its folder was removed</source>
        <translation>حُذف الملف أو مجلده</translation>
    </message>
    <message>
        <source>%1 offered [%2] with no size; it was declined.</source>
        <translation>عرض %1 [%2] دون حجم؛ فرُفض.</translation>
    </message>
    <message>
        <source>%1 offered [%2] with the size &quot;%3&quot;, which is no number of bytes; it was declined.</source>
        <translation>عرض %1 [%2] بالحجم &quot;%3&quot;، وهو ليس عددًا من البايتات؛ فرُفض.</translation>
    </message>
    <message>
        <source>%1 (%2) from %3 is declined: %4.</source>
        <translation>رُفض %1 (%2) من %3: %4.</translation>
    </message>
    <message>
        <source>%1 cannot be created: %2</source>
        <translation>تعذّر إنشاء %1: %2</translation>
    </message>
    <message>
        <source>Writing %1 failed (%2); %3. The transfer is stopped.</source>
        <translation>فشلت الكتابة في %1 (%2)؛ %3. أُوقف النقل.</translation>
    </message>
    <message>
        <source>Writing %1 failed (%2); %3. The transfer is stopped. %4</source>
        <translation>فشلت الكتابة في %1 (%2)؛ %3. أُوقف النقل. %4</translation>
    </message>
    <message>
        <source>The receive of %1 ended: %2, against the protocol; %3.</source>
        <translation>انتهى استلام %1: %2، خلافًا للبروتوكول؛ %3.</translation>
    </message>
    <message>
        <source>The receive of %1 ended: %2, against the protocol; %3; %4.</source>
        <translation>انتهى استلام %1: %2، خلافًا للبروتوكول؛ %3؛ %4.</translation>
    </message>
    <message>
        <source>The file %1 is incomplete: %2.</source>
        <translation>الملف %1 غير مكتمل: %2.</translation>
    </message>
    <message>
        <source>The file %1 is incomplete: %2; %3.</source>
        <translation>الملف %1 غير مكتمل: %2؛ %3.</translation>
    </message>
    <message>
        <source>%1 stopped sending %2: the file is incomplete, %3; %4.</source>
        <translation>أوقف %1 إرسال %2: الملف غير مكتمل، %3؛ %4.</translation>
    </message>
    <message>
        <source>%1 withdrew the offer of %2: nothing was sent.</source>
        <translation>سحب %1 عرض %2: لم يُرسل شيء.</translation>
    </message>
    <message>
        <source>You stopped receiving %1: %2.</source>
        <translation>أوقفتَ استلام %1: %2.</translation>
    </message>
    <message>
        <source>You stopped receiving %1: %2; %3.</source>
        <translation>أوقفتَ استلام %1: %2؛ %3.</translation>
    </message>
    <message>
        <source>it is whole and saved as %1</source>
        <translation>الملف كامل ومحفوظ باسم %1</translation>
    </message>
    <message>
        <source>a pipe or a socket is not a regular file</source>
        <translation>الأنبوب أو المقبس ليس ملفًا عاديًا</translation>
    </message>
    <message>
        <source>the connection was closed here</source>
        <translation>أُغلق الاتصال من هنا</translation>
    </message>
    <message>
        <source>The peer</source>
        <translation>الطرف الآخر</translation>
    </message>
    <message>
        <source>Connected to %1 (%2).</source>
        <translation>تم الاتصال مع %1 (%2).</translation>
    </message>
    <message>
        <source>%1 now has no nickname.</source>
        <translation>أصبح %1 بلا اسم مستعار.</translation>
    </message>
    <message>
        <source>%1 is now called %2.</source>
        <translation>أصبح اسم %1 الآن %2.</translation>
    </message>
    <message>
        <source>%1 sent %2 that are no message of this program: &quot;%3&quot;</source>
        <translation>أرسل %1 ما حجمه %2 وليس رسالة من هذا البرنامج: &quot;%3&quot;</translation>
    </message>
    <message>
        <source>Some characters of your nickname cannot be sent; the peer reads it as &quot;%1&quot;.</source>
        <translation>تعذّر إرسال بعض أحرف اسمك المستعار؛ سيقرؤه الطرف الآخر هكذا: &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Not sent: there is no connection to %1.</source>
        <translation>لم يُرسل: لا يوجد اتصال مع %1.</translation>
    </message>
    <message>
        <source>Some characters of that line cannot be sent; %1 reads it as shown above.</source>
        <translation>تعذّر إرسال بعض أحرف هذا السطر؛ سيقرؤه %1 كما يظهر أعلاه.</translation>
    </message>
    <message>
        <source>%1 has left.</source>
        <translation>غادر %1.</translation>
    </message>
    <message>
        <source>The connection to %1 was lost: %2</source>
        <translation>انقطع الاتصال مع %1: %2</translation>
    </message>
    <message>
        <source>%1 answers again.</source>
        <translation>عاد %1 إلى الرد.</translation>
    </message>
    <message>
        <source>%1 has not answered for %2 s; Stop ends the transfer.</source>
        <translation>لم يرد %1 منذ %2 ث؛ يُنهي «إيقاف» النقل.</translation>
    </message>
    <message>
        <source>%1 has not answered your withdrawn offer of %2 yet; a new offer can go once it has.</source>
        <translation>لم يرد %1 بعد على عرضك المسحوب للملف %2؛ يمكن إرسال عرض جديد بعد أن يرد.</translation>
    </message>
    <message>
        <source>%1 holds no file to send.</source>
        <translation>لا يحتوي %1 على أي ملف لإرساله.</translation>
    </message>
    <message>
        <source>%1 offered [%2] just as you offered [%3]; declined, as the two cannot cross.</source>
        <translation>عرض %1 [%2] في اللحظة التي عرضتَ فيها [%3]؛ رُفض، إذ لا يمكن أن يتزامن العرضان.</translation>
    </message>
    <message>
        <source>%1 offered [%2] while a transfer was under way; it was declined.</source>
        <translation>عرض %1 [%2] أثناء نقل جارٍ؛ فرُفض.</translation>
    </message>
    <message>
        <source>The next files from %1 go into %2 without a question, as long as each comes within %3 s of the one before, up to %4 files; a Stop ends it sooner.</source>
        <translation>ستُحفظ الملفات التالية من %1 في %2 دون سؤال، ما دام كل منها يصل خلال %3 ث من سابقه، وبحد أقصى %4 من الملفات؛ ويُنهي «إيقاف» ذلك مبكرًا.</translation>
    </message>
    <message>
        <source>Saving %1 from %2 as %3, without a question.</source>
        <translation>جارٍ حفظ %1 من %2 باسم %3، دون سؤال.</translation>
    </message>
    <message>
        <source>%1 files came from %2 in one run without a pause; this one is asked about.</source>
        <translation>وصل %1 من الملفات من %2 دفعة واحدة دون توقف؛ سيُسأل عن هذا الملف.</translation>
    </message>
    <message>
        <source>nothing came from %1 for %2 s</source>
        <translation>لم يصل شيء من %1 خلال %2 ث</translation>
    </message>
    <message>
        <source>%1 files came in one run</source>
        <translation>وصل %1 من الملفات دفعة واحدة</translation>
    </message>
    <message>
        <source>you stopped a transfer</source>
        <translation>أوقفتَ نقلًا</translation>
    </message>
    <message>
        <source>Saving without a question ends: %1. This offer is asked about.</source>
        <translation>انتهى الحفظ دون سؤال: %1. سيُسأل عن هذا العرض.</translation>
    </message>
    <message>
        <source>Saving without a question ends: %1. The next offer asks again.</source>
        <translation>انتهى الحفظ دون سؤال: %1. سيُسأل من جديد عند العرض التالي.</translation>
    </message>
    <message>
        <source>Listening on port %1 as %2.</source>
        <translation>جارٍ الاستماع على المنفذ %1 باسم %2.</translation>
    </message>
    <message>
        <source>Connecting to %1 on port %2 as %3.</source>
        <translation>جارٍ الاتصال بـ%1 على المنفذ %2 باسم %3.</translation>
    </message>
    <message>
        <source>Cannot listen on port %1: %2</source>
        <translation>تعذّر الاستماع على المنفذ %1: %2</translation>
    </message>
    <message>
        <source>Not listening on port %1: %2</source>
        <translation>لا استماع على المنفذ %1: %2</translation>
    </message>
    <message>
        <source>Listening on port %1…</source>
        <translation>جارٍ الاستماع على المنفذ %1…</translation>
    </message>
    <message>
        <source>Trying to reach %1…</source>
        <translation>جارٍ محاولة الوصول إلى %1…</translation>
    </message>
    <message>
        <source>Stopped listening.</source>
        <translation>توقف الاستماع.</translation>
    </message>
    <message>
        <source>Stopped trying to reach %1.</source>
        <translation>توقفت محاولة الوصول إلى %1.</translation>
    </message>
    <message>
        <source>%1: %2; no more attempts</source>
        <translation>%1: %2؛ لا مزيد من المحاولات</translation>
    </message>
    <message>
        <source>Trying to reach %1: %2; the attempts go on</source>
        <translation>محاولة الوصول إلى %1: %2؛ والمحاولات مستمرة</translation>
    </message>
    <message>
        <source>That request is void: %1.</source>
        <translation>هذا الطلب لاغٍ: %1.</translation>
    </message>
    <message>
        <source>Welcome [%1]</source>
        <translation>مرحبًا [%1]</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>اتصال</translation>
    </message>
    <message>
        <source>No address given</source>
        <translation>لم يُدخَل أي عنوان</translation>
    </message>
    <message>
        <source>Not an address:
%1</source>
        <translation>ليس عنوانًا:
%1</translation>
    </message>
    <message>
        <source>Type the server&apos;s IP address or host name</source>
        <translation>اكتب عنوان IP للخادم أو اسم المضيف</translation>
    </message>
    <message>
        <source>Listening on port %1 for the peer to connect</source>
        <translation>جارٍ الاستماع على المنفذ %1 في انتظار اتصال الطرف الآخر</translation>
    </message>
    <message>
        <source>The program cannot listen on port %1: %2</source>
        <translation>يتعذّر على البرنامج الاستماع على المنفذ %1: %2</translation>
    </message>
    <message>
        <source>Stopped listening</source>
        <translation>توقف الاستماع</translation>
    </message>
    <message>
        <source>Stopped trying to reach %1</source>
        <translation>توقفت محاولة الوصول إلى %1</translation>
    </message>
    <message>
        <source>Trying to reach %1</source>
        <translation>جارٍ محاولة الوصول إلى %1</translation>
    </message>
    <message>
        <source>on port %1</source>
        <translation>على المنفذ %1</translation>
    </message>
    <message>
        <source>%1:
%2</source>
        <translation>%1:
%2</translation>
    </message>
    <message>
        <source>The name has no address: no more attempts</source>
        <translation>لا عنوان لهذا الاسم: لا مزيد من المحاولات</translation>
    </message>
    <message>
        <source>Trying to reach %1
%2</source>
        <translation>جارٍ محاولة الوصول إلى %1
%2</translation>
    </message>
    <message>
        <source>Click or press Alt+I to copy this address into the address box</source>
        <translation>انقر أو اضغط Alt+I لنسخ هذا العنوان إلى خانة العنوان</translation>
    </message>
    <message>
        <source>Press Down for the servers found on the network.</source>
        <translation>اضغط السهم السفلي لعرض الخوادم الموجودة على الشبكة.</translation>
    </message>
    <message>
        <source>No automatic discovery of servers is available here: type the server&apos;s address.</source>
        <translation>الاكتشاف التلقائي للخوادم غير متاح هنا: اكتب عنوان الخادم.</translation>
    </message>
    <message>
        <source>Transfering at: %1 / KBps</source>
        <translation>سرعة النقل: %1 ك.ب/ث</translation>
    </message>
    <message>
        <source>Last transfer: %1 KBps on average</source>
        <translation>آخر نقل: %1 ك.ب/ث في المتوسط</translation>
    </message>
    <message>
        <source>Nothing to send was dropped.</source>
        <translation>لم يُفلَت أي شيء يمكن إرساله.</translation>
    </message>
    <message>
        <source>Not taken: %1 is not a file on this machine.</source>
        <translation>لم يُقبل: %1 ليس ملفًا على هذا الجهاز.</translation>
    </message>
    <message>
        <source>Not taken: %1 does not exist.</source>
        <translation>لم يُقبل: %1 غير موجود.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 موجود مسبقًا.
هل تريد استبداله؟</translation>
    </message>
    <message>
        <source>Declined by itself in %1 s.</source>
        <translation>سيُرفض تلقائيًا خلال %1 ث.</translation>
    </message>
    <message>
        <source>Listening on port %1</source>
        <translation>جارٍ الاستماع على المنفذ %1</translation>
    </message>
    <message>
        <source>nothing is kept</source>
        <translation>لم يُحتفظ بشيء</translation>
    </message>
    <message>
        <source>%1 is left empty</source>
        <translation>تُرك %1 فارغًا</translation>
    </message>
    <message>
        <source>nothing arrived</source>
        <translation>لم يصل شيء</translation>
    </message>
    <message>
        <source>nothing arrived; %1 is as it was</source>
        <translation>لم يصل شيء؛ بقي %1 كما كان</translation>
    </message>
    <message>
        <source>nothing arrived, so %1 was removed</source>
        <translation>لم يصل شيء، فحُذف %1</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1</source>
        <translation>احتُفظ بالجزء الذي وصل باسم %1</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1; %2 is as it was</source>
        <translation>احتُفظ بالجزء الذي وصل باسم %1؛ بقي %2 كما كان</translation>
    </message>
    <message>
        <source>%1 has only %2 free</source>
        <translation>المساحة الحرة في %1 هي %2 فقط</translation>
    </message>
    <message>
        <source>%1 has only %2 free, and keeps %3 of it in reserve</source>
        <translation>المساحة الحرة في %1 هي %2 فقط، ويُحتفظ بـ%3 منها احتياطيًا</translation>
    </message>
    <message>
        <source>it is not a regular file (a device, a pipe or a socket has no length to offer)</source>
        <translation>ليس ملفًا عاديًا (الجهاز أو الأنبوب أو المقبس ليس له طول يمكن عرضه)</translation>
    </message>
    <message>
        <source>the file ended early</source>
        <translation>انتهى الملف مبكرًا</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>غير موجود</translation>
    </message>
    <message>
        <source>not a regular file (a device, a pipe or a socket has no length to offer)</source>
        <translation>ليس ملفًا عاديًا (الجهاز أو الأنبوب أو المقبس ليس له طول يمكن عرضه)</translation>
    </message>
    <message>
        <source>Cannot send %1: %2.</source>
        <translation>تعذّر إرسال %1: %2.</translation>
    </message>
    <message>
        <source>%1 is no folder that can be written to.</source>
        <translation>%1 ليس مجلدًا قابلًا للكتابة.</translation>
    </message>
    <message>
        <source>Cannot find --from %1: %2</source>
        <translation>تعذّر العثور على --from %1: %2</translation>
    </message>
    <message>
        <source>That line came too late for its question, and answers nothing.</source>
        <translation>وصل هذا السطر بعد فوات سؤاله، فلا يُعدّ ردًا على شيء.</translation>
    </message>
    <message>
        <source>Saving to %1</source>
        <translation>جارٍ الحفظ في %1</translation>
    </message>
    <message>
        <source>Save as [%1]: </source>
        <translation>حفظ باسم [%1]: </translation>
    </message>
    <message>
        <source>%1 exists. Replace it? [y/N] </source>
        <translation>%1 موجود. هل تستبدله؟ [y/N] </translation>
    </message>
    <message>
        <source>%1% – %2 of %3</source>
        <translation>%1% – %2 من %3</translation>
    </message>
    <message>
        <source>File %1 of %2: %3</source>
        <translation>الملف %1 من %2: %3</translation>
    </message>
    <message>
        <source>%1 – no answer</source>
        <translation>%1 – لا رد</translation>
    </message>
    <message>
        <source>%1 – %2 left</source>
        <translation>%1 – بقي %2</translation>
    </message>
    <message>
        <source>Waiting for %1 to answer: %2</source>
        <translation>في انتظار رد %1: %2</translation>
    </message>
    <message>
        <source>No program to open folders was found here. The file is at %1</source>
        <translation>لم يُعثر هنا على برنامج لفتح المجلدات. الملف في %1</translation>
    </message>
    <message>
        <source>Listening for a peer… Esc stops</source>
        <translation>جارٍ انتظار طرف آخر… Esc للإيقاف</translation>
    </message>
    <message>
        <source>Trying to reach %1… Esc stops</source>
        <translation>جارٍ محاولة الوصول إلى %1… Esc للإيقاف</translation>
    </message>
    <message>
        <source>No peer – Ctrl+R listens again</source>
        <translation>لا طرف آخر – Ctrl+R لإعادة الاستماع</translation>
    </message>
    <message>
        <source>No peer – Ctrl+R connects again</source>
        <translation>لا طرف آخر – Ctrl+R لإعادة الاتصال</translation>
    </message>
    <message>
        <source>Chat waits until the transfer ends</source>
        <translation>الدردشة متوقفة حتى ينتهي النقل</translation>
    </message>
    <message>
        <source>Chat waits until the transfer ends:
the other side might read a line sent between
the file&apos;s chunks as part of the file.</source>
        <translation>الدردشة متوقفة حتى ينتهي النقل:
قد يقرأ الطرف الآخر سطرًا يُرسل بين
أجزاء الملف على أنه جزء من الملف.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer: listening for one.
Escape or Ctrl+R stops.</source>
        <translation>الدردشة و«إرسال ملف» في انتظار طرف آخر: جارٍ الاستماع.
للإيقاف: Escape أو Ctrl+R.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer: trying to reach %1.
Escape or Ctrl+R stops.</source>
        <translation>الدردشة و«إرسال ملف» في انتظار طرف آخر: جارٍ محاولة الوصول إلى %1.
للإيقاف: Escape أو Ctrl+R.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer.
Ctrl+R listens again for one.</source>
        <translation>الدردشة و«إرسال ملف» في انتظار طرف آخر.
Ctrl+R لإعادة الاستماع.</translation>
    </message>
    <message>
        <source>Chat and Send File wait for a peer.
Ctrl+R connects again to %1.</source>
        <translation>الدردشة و«إرسال ملف» في انتظار طرف آخر.
Ctrl+R لإعادة الاتصال بـ%1.</translation>
    </message>
    <message>
        <source>A transfer is under way (%1, %2 %, %3 left). Stop it and close?</source>
        <translation>يجري نقل (%1، %2 %، بقي %3). هل تريد إيقافه والإغلاق؟</translation>
    </message>
    <message>
        <source>A transfer is under way (%1, %2 %). Stop it and close?</source>
        <translation>يجري نقل (%1، %2 %). هل تريد إيقافه والإغلاق؟</translation>
    </message>
    <message>
        <source>Transfer under way</source>
        <translation>نقل جارٍ</translation>
    </message>
    <message>
        <source>%1, and %2 more</source>
        <translation>%1، و%2 غيرها</translation>
    </message>
    <message>
        <source>%1, %2: %3</source>
        <translation>%1، %2: %3</translation>
    </message>
    <message>
        <source>%1 (the files of sub-folders go under their path as one name)</source>
        <translation>%1 (تُرسل ملفات المجلدات الفرعية بمساراتها اسمًا واحدًا)</translation>
    </message>
    <message>
        <source>%1 (%2 left out)</source>
        <translation>%1 (استُبعد %2)</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>, file %1 of %2,</source>
        <translation>، الملف %1 من %2،</translation>
    </message>
    <message>
        <source>The list is through: %1 of %2 sent.</source>
        <translation>انتهت القائمة: أُرسل %1 من %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n of the %1 of the list (was|were) not sent.</source>
        <translation>
            <numerusform>لم يُرسل %n من %1 في القائمة.</numerusform>
            <numerusform>لم يُرسل %n من %1 في القائمة.</numerusform>
            <numerusform>لم يُرسل %n من %1 في القائمة.</numerusform>
            <numerusform>لم يُرسل %n من %1 في القائمة.</numerusform>
            <numerusform>لم يُرسل %n من %1 في القائمة.</numerusform>
            <numerusform>لم يُرسل %n من %1 في القائمة.</numerusform>
        </translation>
    </message>
    <message>
        <source>File Not Saved</source>
        <translation>لم يُحفظ الملف</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1, beside the older %2</source>
        <translation>احتُفظ بالجزء الذي وصل باسم %1، إلى جانب %2 الأقدم</translation>
    </message>
    <message>
        <source>the part that arrived is kept as %1, beside the older %2; %3 is as it was</source>
        <translation>احتُفظ بالجزء الذي وصل باسم %1، إلى جانب %2 الأقدم؛ بقي %3 كما كان</translation>
    </message>
    <message numerus="yes">
        <source>%1 can hold only %n (file|files) (inode(s)) more, and keeps %2 in reserve</source>
        <translation>
            <numerusform>لا يتسع %1 إلا لـ%n ملف إضافي (inode)، ويُحتفظ بـ%2 احتياطيًا</numerusform>
            <numerusform>لا يتسع %1 إلا لملف إضافي واحد (inode)، ويُحتفظ بـ%2 احتياطيًا</numerusform>
            <numerusform>لا يتسع %1 إلا لملفين إضافيين (inode)، ويُحتفظ بـ%2 احتياطيًا</numerusform>
            <numerusform>لا يتسع %1 إلا لـ%n ملفات إضافية (inode)، ويُحتفظ بـ%2 احتياطيًا</numerusform>
            <numerusform>لا يتسع %1 إلا لـ%n ملفًا إضافيًا (inode)، ويُحتفظ بـ%2 احتياطيًا</numerusform>
            <numerusform>لا يتسع %1 إلا لـ%n ملف إضافي (inode)، ويُحتفظ بـ%2 احتياطيًا</numerusform>
        </translation>
    </message>
    <message>
        <source>it is a link now</source>
        <translation>أصبح رابطًا الآن</translation>
    </message>
    <message>
        <source>another file has its name now</source>
        <translation>أصبح اسمه لملف آخر الآن</translation>
    </message>
    <message>
        <source>it is no regular file now</source>
        <translation>لم يعد ملفًا عاديًا</translation>
    </message>
    <message>
        <source>a folder that cannot be read</source>
        <translation>مجلد تتعذّر قراءته</translation>
    </message>
    <message>
        <source>%1, %2 more</source>
        <translation>%1، و%2 أخرى</translation>
    </message>
    <message numerus="yes">
        <source>The list is through: %1 of %2 sent, %3 changed after (it was|they were) chosen.</source>
        <translation>
            <numerusform>انتهت القائمة: أُرسل %1 من %2، و%3 تغيّرت بعد اختيارها.</numerusform>
            <numerusform>انتهت القائمة: أُرسل %1 من %2، و%3 تغيّر بعد اختياره.</numerusform>
            <numerusform>انتهت القائمة: أُرسل %1 من %2، و%3 تغيّرا بعد اختيارهما.</numerusform>
            <numerusform>انتهت القائمة: أُرسل %1 من %2، و%3 تغيّرت بعد اختيارها.</numerusform>
            <numerusform>انتهت القائمة: أُرسل %1 من %2، و%3 تغيّرت بعد اختيارها.</numerusform>
            <numerusform>انتهت القائمة: أُرسل %1 من %2، و%3 تغيّرت بعد اختيارها.</numerusform>
        </translation>
    </message>
    <message>
        <source>A client at %1 was turned away: declined less than a minute ago</source>
        <translation>رُدّ عميل من %1: رُفض قبل أقل من دقيقة</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>رُفض الاتصال</translation>
    </message>
    <message>
        <source>host not found</source>
        <translation>المضيف غير موجود</translation>
    </message>
    <message>
        <source>no route to the host</source>
        <translation>لا مسار إلى المضيف</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>لا رد في الوقت المحدد</translation>
    </message>
    <message>
        <source>connected, but the server says nothing</source>
        <translation>تم الاتصال، لكن الخادم لا يرد</translation>
    </message>
    <message>
        <source>the server declined, or is busy</source>
        <translation>رفض الخادم الاتصال، أو أنه مشغول</translation>
    </message>
    <message>
        <source>the connection failed</source>
        <translation>فشل الاتصال</translation>
    </message>
    <message>
        <source>%1 on port %2: %3.</source>
        <translation>%1 على المنفذ %2: %3.</translation>
    </message>
    <message>
        <source>Cannot take a connection now (%1); listening goes on.</source>
        <translation>يتعذّر قبول اتصال الآن (%1)؛ والاستماع مستمر.</translation>
    </message>
    <message>
        <source>No more attempts</source>
        <translation>لا مزيد من المحاولات</translation>
    </message>
    <message>
        <source>%1 (%2) was not let in: nobody answered in time</source>
        <translation>لم يُسمح لـ%1 (%2) بالدخول: لم يرد أحد في الوقت المحدد</translation>
    </message>
    <message>
        <source>Server&apos;s IP</source>
        <translation>عنوان IP للخادم</translation>
    </message>
    <message>
        <source>Escape or Alt+A stops</source>
        <translation>للإيقاف: Escape أو Alt+A</translation>
    </message>
    <message>
        <source>Listening…</source>
        <translation>جارٍ الاستماع…</translation>
    </message>
    <message>
        <source>nobody answered within %1 s</source>
        <translation>لم يرد أحد خلال %1 ث</translation>
    </message>
    <message>
        <source>listening ended</source>
        <translation>انتهى الاستماع</translation>
    </message>
    <message>
        <source>it left</source>
        <translation>غادر</translation>
    </message>
    <message>
        <source>a newer connection took its place</source>
        <translation>حلّ محله اتصال أحدث</translation>
    </message>
    <message>
        <source>it did not greet</source>
        <translation>لم يرسل التحية</translation>
    </message>
    <message>
        <source>it did not greet in time</source>
        <translation>لم يرسل التحية في الوقت المحدد</translation>
    </message>
    <message>
        <source>it waited too long</source>
        <translation>انتظر وقتًا طويلًا جدًا</translation>
    </message>
    <message>
        <source>its network was declined</source>
        <translation>رُفضت شبكته</translation>
    </message>
    <message>
        <source>questions are paused</source>
        <translation>الأسئلة متوقفة مؤقتًا</translation>
    </message>
    <message>
        <source>The folder could not be opened (%1). The file is at %2</source>
        <translation>تعذّر فتح المجلد (%1). الملف في %2</translation>
    </message>
    <message>
        <source>Receiving %1 (%2) from %3.</source>
        <translation>جارٍ استلام %1 (%2) من %3.</translation>
    </message>
    <message>
        <source>Receiving %1 (%2) from %3 into %4.</source>
        <translation>جارٍ استلام %1 (%2) من %3 إلى %4.</translation>
    </message>
    <message>
        <source>Nothing to send: type the path of a file here, drop a file on the window, or use Select File.</source>
        <translation>لا شيء للإرسال: اكتب مسار ملف هنا، أو أفلت ملفًا على النافذة، أو استخدم «اختيار ملف».</translation>
    </message>
    <message>
        <source>Not every letter can be sent: the peer will read &quot;%1&quot;.</source>
        <translation>تعذّر إرسال بعض الأحرف: سيقرأ الطرف الآخر &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Listen again</source>
        <translation>إعادة الاستماع</translation>
    </message>
    <message>
        <source>%1 for a new peer (Ctrl+R)</source>
        <translation>%1 لطرف آخر جديد (Ctrl+R)</translation>
    </message>
    <message>
        <source>Connect again</source>
        <translation>إعادة الاتصال</translation>
    </message>
    <message>
        <source>%1 to %2 (Ctrl+R)</source>
        <translation>%1 بـ%2 (Ctrl+R)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>%1 %2 (Esc)</source>
        <translation>%1 %2 (Esc)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>كل الملفات (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>كل الملفات (*)</translation>
    </message>
    <message>
        <source>File Type (*.%1)</source>
        <translation>نوع الملف (*.%1)</translation>
    </message>
    <message>
        <source>Earlier lines were dropped.</source>
        <translation>حُذفت الأسطر السابقة.</translation>
    </message>
    <message>
        <source>xdg-open ended unexpectedly</source>
        <translation>انتهى xdg-open على نحو غير متوقع</translation>
    </message>
    <message>
        <source>the folder is no longer there</source>
        <translation>لم يعد المجلد موجودًا</translation>
    </message>
    <message>
        <source>the program for folders failed</source>
        <translation>فشل برنامج فتح المجلدات</translation>
    </message>
    <message>
        <source>xdg-open ended with status %1</source>
        <translation>انتهى xdg-open بالحالة %1</translation>
    </message>
    <message>
        <source>xdg-open could not be started</source>
        <translation>تعذّر تشغيل xdg-open</translation>
    </message>
    <message>
        <source>stalled</source>
        <translation>لا تقدّم</translation>
    </message>
    <message>
        <source>%1  %2 left</source>
        <translation>%1  بقي %2</translation>
    </message>
    <message>
        <source>a peer without a nickname</source>
        <translation>طرف آخر بلا اسم مستعار</translation>
    </message>
    <message>
        <source>%1 says</source>
        <translation>يقول %1</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new line(s)</source>
        <translation>
            <numerusform>%1: %n سطر جديد</numerusform>
            <numerusform>%1: سطر جديد واحد</numerusform>
            <numerusform>%1: سطران جديدان</numerusform>
            <numerusform>%1: %n أسطر جديدة</numerusform>
            <numerusform>%1: %n سطرًا جديدًا</numerusform>
            <numerusform>%1: %n سطر جديد</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n file(s) saved in %2, %3 not saved</source>
        <translation>
            <numerusform>%1: حُفظ %n ملف في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ ملف واحد في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ ملفان في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظت %n ملفات في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ %n ملفًا في %2، ولم يُحفظ %3</numerusform>
            <numerusform>%1: حُفظ %n ملف في %2، ولم يُحفظ %3</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is not sent: it changed after it was chosen (%2).</source>
        <translation>لم يُرسل %1: تغيّر بعد اختياره (%2).</translation>
    </message>
    <message>
        <source>Writing %1 failed (%2); %3. %4</source>
        <translation>فشلت الكتابة في %1 (%2)؛ %3. %4</translation>
    </message>
    <message numerus="yes">
        <source>%1 (%2) was turned away: %n peer(s) are in, as many as may be</source>
        <translation>
            <numerusform>رُدّ %1 (%2): لا طرف متصل</numerusform>
            <numerusform>رُدّ %1 (%2): طرف واحد متصل، وهو الحد الأقصى</numerusform>
            <numerusform>رُدّ %1 (%2): طرفان متصلان، وهذا الحد الأقصى</numerusform>
            <numerusform>رُدّ %1 (%2): %n أطراف متصلة، وهذا الحد الأقصى</numerusform>
            <numerusform>رُدّ %1 (%2): %n طرفًا متصلًا، وهذا الحد الأقصى</numerusform>
            <numerusform>رُدّ %1 (%2): %n طرف متصل، وهذا الحد الأقصى</numerusform>
        </translation>
    </message>
    <message>
        <source>Listening on port %1 for another peer: each one let in gets a window of its own (Ctrl+N stops)</source>
        <translation>جارٍ الاستماع على المنفذ %1 لطرف آخر: لكل طرف يُقبل نافذة خاصة به (Ctrl+N يوقف)</translation>
    </message>
    <message>
        <source>Stopped listening for another peer; the peers in go on.</source>
        <translation>توقف الاستماع لطرف آخر؛ وتستمر الأطراف المتصلة.</translation>
    </message>
    <message>
        <source>%1 – %2 (%3)</source>
        <translation>%1 – %2 (%3)</translation>
    </message>
    <message numerus="yes">
        <source>No other Connect window: %n run(s) are open, as many as may be</source>
        <translation>
            <numerusform>لا نافذة اتصال أخرى: لا جلسة مفتوحة</numerusform>
            <numerusform>لا نافذة اتصال أخرى: جلسة واحدة مفتوحة، وهي الحد الأقصى</numerusform>
            <numerusform>لا نافذة اتصال أخرى: جلستان مفتوحتان، وهذا الحد الأقصى</numerusform>
            <numerusform>لا نافذة اتصال أخرى: %n جلسات مفتوحة، وهذا الحد الأقصى</numerusform>
            <numerusform>لا نافذة اتصال أخرى: %n جلسة مفتوحة، وهذا الحد الأقصى</numerusform>
            <numerusform>لا نافذة اتصال أخرى: %n جلسة مفتوحة، وهذا الحد الأقصى</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n peer(s) are in, as many as may be</source>
        <translation>
            <numerusform>لا طرف متصل</numerusform>
            <numerusform>طرف واحد متصل، وهو الحد الأقصى</numerusform>
            <numerusform>طرفان متصلان، وهذا الحد الأقصى</numerusform>
            <numerusform>%n أطراف متصلة، وهذا الحد الأقصى</numerusform>
            <numerusform>%n طرفًا متصلًا، وهذا الحد الأقصى</numerusform>
            <numerusform>%n طرف متصل، وهذا الحد الأقصى</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Usage: tandem [--port PORT] [--help | --version] [Qt&apos;s options, such as -style NAME]
</source>
        <extracomment>Only &quot;Usage:&quot; is for translating.</extracomment>
        <translation>الاستخدام: tandem [--port PORT] [--help | --version] [Qt&apos;s options, such as -style NAME]
</translation>
    </message>
    <message>
        <source>tandem: %1 needs a value
</source>
        <translation>tandem: يحتاج %1 إلى قيمة
</translation>
    </message>
    <message>
        <source>Chat with a peer and send each other files over one TCP connection (port %1).
Qt&apos;s standard options are taken too: -style NAME, -geometry WxH+X+Y, -reverse,
-platform NAME, -display DISPLAY, -qwindowgeometry, -stylesheet FILE, ...</source>
        <translation>الدردشة مع طرف آخر وتبادل الملفات عبر اتصال TCP واحد (المنفذ %1).
تُقبل أيضًا خيارات Qt القياسية: -style NAME، -geometry WxH+X+Y، -reverse،
-platform NAME، -display DISPLAY، -qwindowgeometry، -stylesheet FILE، ...</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>عرض هذه المساعدة.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>عرض الإصدار.</translation>
    </message>
    <message>
        <source>Listen on, or connect to, this TCP port instead of %1.</source>
        <translation>الاستماع على منفذ TCP هذا أو الاتصال به بدلًا من %1.</translation>
    </message>
    <message>
        <source>unexpected &quot;%1&quot;</source>
        <translation>&quot;%1&quot; غير متوقع</translation>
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
        <translation>tandem: يحتاج --port إلى رقم من 1 إلى 65535، لا &quot;%1&quot;
</translation>
    </message>
    <message>
        <source>tandem: there is no display to show its windows on: start it from a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to the display to use.
</source>
        <translation>tandem: لا توجد شاشة تُعرض عليها نوافذه: شغّله من جلسة سطح مكتب، أو اضبط DISPLAY (X11) أو WAYLAND_DISPLAY (Wayland) على الشاشة المراد استخدامها.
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
        <translation>جرّب &apos;tandem-cli --help&apos; لمزيد من المعلومات.
</translation>
    </message>
</context>
</TS>
