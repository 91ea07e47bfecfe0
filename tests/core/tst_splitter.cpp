// Finding message boundaries in the stream, however the network cuts or joins it.
#include "core/MessageSplitter.h"
#include "core/Protocol.h"

#include <QTest>

namespace {

using Messages = QList<QByteArray>;

QByteArray bytesOf(int length, int seed)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + seed) & 0xff);
    return bytes;
}

QByteArray file(const QByteArray &chunk)
{
    return QByteArrayLiteral("File") + chunk;
}

// The receiving side as far as boundaries go: once an offer of offeredSize is
// accepted, each "File" payload is the next piece of the file.
struct Receiver
{
    qint64 offeredSize = -1; // -1: no receive under way
    qint64 written = 0;

    qint64 expected() const
    {
        return offeredSize < 0 ? -1 : qBound<qint64>(0, offeredSize - written, Wire::kChunkSize);
    }
    void handled(QByteArrayView message)
    {
        if (offeredSize >= 0 && Wire::tagOf(message) == Wire::Tag::File)
            written += message.size() - Wire::kTagLength;
        if (Wire::tagOf(message) == Wire::Tag::Stop)
            offeredSize = -1;
    }
};

// Feeds the pieces one after another, as reads that follow each other closely; the
// stream goes quiet only after the last one.
Messages split(const QList<QByteArray> &pieces, qint64 offeredSize)
{
    MessageSplitter splitter;
    Receiver receiver{offeredSize};
    Messages found;
    auto drain = [&](bool quiet) {
        QByteArrayView message;
        while (splitter.next(receiver.expected(), quiet, &message) == MessageSplitter::Result::Message) {
            found << message.toByteArray();
            receiver.handled(message);
        }
    };
    for (const QByteArray &piece : pieces) {
        splitter.append(piece);
        drain(false);
    }
    drain(true);
    if (splitter.pending() != 0)
        found << QByteArrayLiteral("<left over>");
    return found;
}

} // namespace

class SplitterTest : public QObject
{
    Q_OBJECT
private slots:
    void everyCut_data();
    void everyCut();
    void joinedPairs_data();
    void joinedPairs();
    void freeLengthWaitsForQuiet();
    void partialFixedTextOnQuiet();
    void fileChunkWaitsWithoutQuiet();
    void neverPausingPeerIsBounded();
    void answerJoinedToAnOffer_data();
    void answerJoinedToAnOffer();
    void endTextInsideASplitChunk_data();
    void endTextInsideASplitChunk();
    void fullChunkEndingInTheEndTextIsData_data();
    void fullChunkEndingInTheEndTextIsData();
};

void SplitterTest::everyCut_data()
{
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<qint64>("offeredSize");

    const int chunk = int(Wire::kChunkSize);
    const QByteArray full1 = bytesOf(chunk, 1), full2 = bytesOf(chunk, 2);
    QByteArray tricky = bytesOf(chunk, 3);
    tricky.replace(0, 18, Wire::kStop.toByteArray());
    tricky.replace(1000, 4, "OKOK");
    tricky.replace(2022, 18, Wire::kKeepSending.toByteArray());

    QTest::newRow("greeting") << Messages{"NickGuest"} << qint64(-1);
    QTest::newRow("empty greeting") << Messages{"Nick"} << qint64(-1);
    QTest::newRow("long chat line") << Messages{QByteArrayLiteral("Chat") + QByteArray(5000, 'x')} << qint64(-1);
    QTest::newRow("offer") << Messages{"Namereport.txt:5000"} << qint64(-1);
    QTest::newRow("offer with colons") << Messages{"Nameminutes 12:30.txt:5000"} << qint64(-1);
    QTest::newRow("5000 bytes") << Messages{file(full1), file(full2), file(bytesOf(920, 4)), "Stop the maddness!"}
                                << qint64(5000);
    QTest::newRow("4080 bytes") << Messages{file(full1), file(full2), "File", "Stop the maddness!"} << qint64(4080);
    QTest::newRow("empty file") << Messages{"File", "Stop the maddness!"} << qint64(0);
    QTest::newRow("texts inside a chunk")
            << Messages{file(tricky), file(bytesOf(5, 9)), "Stop the maddness!"} << qint64(2045);
    QTest::newRow("sender's answers") << Messages{"OKOK i want the file", "OKOK keep sending!", "OKOK keep sending!"}
                                      << qint64(-1);
    QTest::newRow("decline then chat") << Messages{"Nope dont want it!", "Chathi"} << qint64(-1);
}

// Two reads, cut at every place: the messages found are the messages sent.
void SplitterTest::everyCut()
{
    QFETCH(Messages, messages);
    QFETCH(qint64, offeredSize);
    const QByteArray stream = messages.join();
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        const Messages found = split({stream.left(cut), stream.mid(cut)}, offeredSize);
        if (found != messages)
            QFAIL(qPrintable(QStringLiteral("cut at %1 gave %2 messages").arg(cut).arg(found.size())));
    }
    // And byte by byte.
    QList<QByteArray> bytes;
    for (char c : stream)
        bytes << QByteArray(1, c);
    QCOMPARE(split(bytes, offeredSize), messages);
}

void SplitterTest::joinedPairs_data()
{
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<qint64>("offeredSize");
    QTest::newRow("last chunk and end") << Messages{file(bytesOf(920, 5)), "Stop the maddness!"} << qint64(920);
    QTest::newRow("two acknowledgements") << Messages{"OKOK keep sending!", "OKOK keep sending!"} << qint64(-1);
    QTest::newRow("acceptance and acknowledgement")
            << Messages{"OKOK i want the file", "OKOK keep sending!"} << qint64(-1);
    QTest::newRow("end then chat") << Messages{"Stop the maddness!", "Chatdone"} << qint64(-1);
    QTest::newRow("end then offer") << Messages{"Stop the maddness!", "Namea.txt:1"} << qint64(-1);
    QTest::newRow("decline then decline") << Messages{"Nope dont want it!", "Nope dont want it!"} << qint64(-1);
}

// Two messages in one read are two messages.
void SplitterTest::joinedPairs()
{
    QFETCH(Messages, messages);
    QFETCH(qint64, offeredSize);
    QCOMPARE(split({messages.join()}, offeredSize), messages);
}

void SplitterTest::freeLengthWaitsForQuiet()
{
    MessageSplitter splitter;
    QByteArrayView message;
    splitter.append("Chathel");
    QCOMPARE(splitter.next(-1, false, &message), MessageSplitter::Result::NeedQuiet);
    splitter.append("lo");
    QCOMPARE(splitter.next(-1, false, &message), MessageSplitter::Result::NeedQuiet);
    QCOMPARE(splitter.next(-1, true, &message), MessageSplitter::Result::Message);
    QCOMPARE(message.toByteArray(), QByteArray("Chathello"));
    QCOMPARE(splitter.next(-1, true, &message), MessageSplitter::Result::NeedMore);

    // Text shorter than a tag is a message of its own once the stream is quiet.
    splitter.append("Hi");
    QCOMPARE(splitter.next(-1, true, &message), MessageSplitter::Result::Message);
    QCOMPARE(message.toByteArray(), QByteArray("Hi"));
}

void SplitterTest::partialFixedTextOnQuiet()
{
    MessageSplitter splitter;
    QByteArrayView message;
    splitter.append("OKOK kee");
    QCOMPARE(splitter.next(-1, false, &message), MessageSplitter::Result::NeedQuiet);
    QCOMPARE(splitter.next(-1, true, &message), MessageSplitter::Result::Message);
    QCOMPARE(Wire::tagOf(message), Wire::Tag::OKOK);
}

// During a receive only a chunk or the end can come, so a piece of either waits for
// its rest however long the network takes.
void SplitterTest::fileChunkWaitsWithoutQuiet()
{
    for (const QByteArray &piece : {QByteArray("Fi"), QByteArray("File12"), QByteArray("Stop the"), QByteArray("S")}) {
        MessageSplitter splitter;
        QByteArrayView message;
        splitter.append(piece);
        QCOMPARE(splitter.next(10, true, &message), MessageSplitter::Result::NeedMore);
    }
}

void SplitterTest::neverPausingPeerIsBounded()
{
    MessageSplitter splitter;
    QByteArrayView message;
    splitter.append(QByteArrayLiteral("Chat") + QByteArray(MessageSplitter::kMaxMessage, 'y'));
    QCOMPARE(splitter.next(-1, false, &message), MessageSplitter::Result::Message);
    QCOMPARE(message.size(), MessageSplitter::kMaxMessage);
    // The rest, however it goes on, is no message of its own: not even when it
    // looks like one.
    splitter.append("Namefake.txt:1");
    QCOMPARE(splitter.next(-1, false, &message), MessageSplitter::Result::NeedQuiet);
    splitter.append(QByteArray(MessageSplitter::kMaxMessage * 2, 'z'));
    QCOMPARE(splitter.next(-1, false, &message), MessageSplitter::Result::NeedQuiet);
    QCOMPARE(splitter.pending(), qsizetype(0));
    QCOMPARE(splitter.next(-1, true, &message), MessageSplitter::Result::NeedMore);
    QCOMPARE(splitter.dropped(), qint64(4 + 14 + 2 * MessageSplitter::kMaxMessage));

    // After the quiet, messages are found as before.
    splitter.append("Chatnext");
    QCOMPARE(splitter.next(-1, true, &message), MessageSplitter::Result::Message);
    QCOMPARE(message.toByteArray(), QByteArray("Chatnext"));
}

// An answer sent too soon after an offer is not taken for part of its size: the
// size is digits only. Where the text after the digits could be part of some other
// payload, the quiet alone decides.
void SplitterTest::answerJoinedToAnOffer_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<Messages>("messages");
    QTest::newRow("decline") << QByteArray("Namea.txt:5Nope dont want it!")
                             << Messages{"Namea.txt:5", "Nope dont want it!"};
    QTest::newRow("acceptance") << QByteArray("Name:0OKOK i want the file")
                                << Messages{"Name:0", "OKOK i want the file"};
    QTest::newRow("two answers") << QByteArray("Namex:12Nope dont want it!OKOK keep sending!")
                                 << Messages{"Namex:12", "Nope dont want it!", "OKOK keep sending!"};
    QTest::newRow("piece of an answer") << QByteArray("Namex:12Nope do") << Messages{"Namex:12Nope do"};
    QTest::newRow("no digits") << QByteArray("Namex:Nope dont want it!") << Messages{"Namex:Nope dont want it!"};
    QTest::newRow("not a fixed text") << QByteArray("Namex:12abc") << Messages{"Namex:12abc"};
    QTest::newRow("no colon") << QByteArray("Name5Nope dont want it!") << Messages{"Name5Nope dont want it!"};
    QTest::newRow("chat keeps its words")
            << QByteArray("Chat5Nope dont want it!") << Messages{"Chat5Nope dont want it!"};
    // The size follows the colon whose digits the answer follows, as the offer is read.
    QTest::newRow("colons in the name") << QByteArray("Nameminutes 12:30.txt:1500Nope dont want it!")
                                        << Messages{"Nameminutes 12:30.txt:1500", "Nope dont want it!"};
    QTest::newRow("digits after each colon")
            << QByteArray("Namex:1:2Nope dont want it!") << Messages{"Namex:1:2", "Nope dont want it!"};
    QTest::newRow("no size, past 64 bits") << QByteArray("Namex:99999999999999999999Nope dont want it!")
                                           << Messages{"Namex:99999999999999999999Nope dont want it!"};
}

void SplitterTest::answerJoinedToAnOffer()
{
    QFETCH(QByteArray, stream);
    QFETCH(Messages, messages);
    QCOMPARE(split({stream}, -1), messages);
    // However the stream was cut on its way.
    for (qsizetype cut = 1; cut < stream.size(); ++cut)
        QCOMPARE(split({stream.left(cut), stream.mid(cut)}, -1), messages);
    // An offer ended at its size reads with that size.
    if (messages.size() > 1 && Wire::tagOf(messages.first()) == Wire::Tag::Name) {
        const QByteArray first = messages.first();
        const Wire::Offer offer = Wire::parseOffer(QString::fromLatin1(Wire::payloadOf(first)));
        QVERIFY(Wire::parseSize(offer.sizeText));
        QVERIFY(first.endsWith(':' + offer.sizeText.toLatin1()));
    }
}

// The end text where a chunk should go on, at the tail of what came: the sender
// may have ended there, or the network may have split the chunk just after those
// bytes. Only a quiet longer than any split decides; what comes meanwhile makes it
// a chunk again.
void SplitterTest::endTextInsideASplitChunk_data()
{
    QTest::addColumn<int>("at");
    QTest::newRow("at byte 982") << 982;
    QTest::newRow("at the chunk's start") << 0;
    QTest::newRow("just before the chunk's end") << int(Wire::kChunkSize - Wire::kStop.size() - 1);
}

void SplitterTest::endTextInsideASplitChunk()
{
    QFETCH(int, at);
    const int length = int(Wire::kChunkSize);
    QByteArray chunk = bytesOf(length, 7);
    chunk.replace(at, Wire::kStop.size(), Wire::kStop.toByteArray());
    const qsizetype cut = 4 + at + Wire::kStop.size();
    QByteArrayView message;

    // The rest comes: one whole chunk.
    MessageSplitter splitter;
    splitter.append(file(chunk).left(cut));
    QCOMPARE(splitter.next(length, false, &message), MessageSplitter::Result::NeedEndQuiet);
    splitter.append(file(chunk).mid(cut));
    QCOMPARE(splitter.next(length, false, &message), MessageSplitter::Result::Message);
    QCOMPARE(message.toByteArray(), file(chunk));
    QCOMPARE(splitter.pending(), qsizetype(0));

    // Nothing more comes: the chunk ends where the end text begins.
    MessageSplitter ended;
    ended.append(file(chunk).left(cut));
    QCOMPARE(ended.next(length, false, &message), MessageSplitter::Result::NeedEndQuiet);
    QCOMPARE(ended.next(length, true, &message), MessageSplitter::Result::Message);
    QCOMPARE(message.toByteArray(), file(chunk.left(at)));
    QCOMPARE(ended.next(length - at, true, &message), MessageSplitter::Result::Message);
    QCOMPARE(message.toByteArray(), Wire::kStop.toByteArray());
}

// A chunk of its full length whose last bytes are the end text: its sender waits
// for the answer, so the stream goes quiet right after it, and it is still data.
void SplitterTest::fullChunkEndingInTheEndTextIsData_data()
{
    QTest::addColumn<qint64>("offeredSize");
    QTest::addColumn<qint64>("left"); // of the file, at that chunk
    const qint64 chunk = Wire::kChunkSize;
    QTest::newRow("the only chunk") << chunk << chunk;
    QTest::newRow("the second of two") << 2 * chunk << chunk;
    QTest::newRow("the last full one before a short one") << 2 * chunk + 920 << chunk + 920;
    QTest::newRow("a short last chunk") << 2 * chunk + 920 << qint64(920);
}

void SplitterTest::fullChunkEndingInTheEndTextIsData()
{
    QFETCH(qint64, offeredSize);
    QFETCH(qint64, left);
    const qsizetype length = qsizetype(qMin<qint64>(left, Wire::kChunkSize));
    QByteArray chunk = bytesOf(int(length), 11);
    chunk.replace(length - Wire::kStop.size(), Wire::kStop.size(), Wire::kStop.toByteArray());
    QByteArrayView message;
    for (bool quiet : {false, true}) {
        MessageSplitter splitter;
        splitter.append(file(chunk));
        QCOMPARE(splitter.next(length, quiet, &message), MessageSplitter::Result::Message);
        QCOMPARE(message.toByteArray(), file(chunk));
        QCOMPARE(splitter.pending(), qsizetype(0));
    }
    // The whole file, the sender waiting for each answer.
    MessageSplitter splitter;
    Receiver receiver{offeredSize};
    QByteArray stream;
    for (qint64 at = 0; at < offeredSize; at += Wire::kChunkSize) {
        const qsizetype size = qsizetype(qMin<qint64>(offeredSize - at, Wire::kChunkSize));
        QByteArray piece = bytesOf(int(size), int(at));
        piece.replace(size - Wire::kStop.size(), Wire::kStop.size(), Wire::kStop.toByteArray());
        stream += piece;
        splitter.append(file(piece));
        QCOMPARE(splitter.next(receiver.expected(), true, &message), MessageSplitter::Result::Message);
        QCOMPARE(message.toByteArray(), file(piece));
        receiver.handled(message);
    }
    QCOMPARE(receiver.written, offeredSize);
}

QTEST_APPLESS_MAIN(SplitterTest)
#include "tst_splitter.moc"
