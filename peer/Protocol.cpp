/*
 * Builds outgoing messages and takes incoming ones apart. A message is a four-letter tag followed
 * directly by its payload, with text converted by TextCodec. An offer's payload passes through
 * parseOffer(), then its parts through parseSize() and safeFileName(). No state is kept between
 * calls.
 */
#include "Protocol.h"

#include "platform/TextCodec.h"

namespace Wire {

Tag tagOf(QByteArrayView message)
{
    // Too short for a tag; handleMessage() ignores Unknown.
    if (message.size() < kTagLength)
        return Tag::Unknown;
    const QByteArrayView tag = message.first(kTagLength);
    if (tag == "File") return Tag::File;
    if (tag == "Name") return Tag::Name;
    if (tag == "Stop") return Tag::Stop;
    if (tag == "Nick") return Tag::Nick;
    if (tag == "Nope") return Tag::Nope;
    if (tag == "OKOK") return Tag::OKOK;
    if (tag == "Chat") return Tag::Chat;
    return Tag::Unknown;
}

QByteArrayView payloadOf(QByteArrayView message)
{
    // The view points into the message's own bytes and must not outlive them.
    return message.size() > kTagLength ? message.sliced(kTagLength) : QByteArrayView();
}

QByteArray nick(const QString &nickname)
{
    return QByteArrayLiteral("Nick") + TextCodec::toWire(nickname);
}

QByteArray chat(const QString &text)
{
    return QByteArrayLiteral("Chat") + TextCodec::toWire(text);
}

QByteArray offer(const QString &fileName, qint64 size)
{
    // "a.txt" with 12 bytes becomes "Namea.txt:12".
    return QByteArrayLiteral("Name") + TextCodec::toWire(fileName) + ':' + QByteArray::number(size);
}

Offer parseOffer(const QString &payload)
{
    // The first colon divides name and size; without one, the whole payload becomes the size text.
    const qsizetype colon = payload.indexOf(u':');
    if (colon < 0)
        return {QStringLiteral("Name"), payload};
    return {payload.left(colon), payload.mid(colon + 1)};
}

std::optional<qint64> parseSize(const QString &text)
{
    // The largest qint64 has 19 digits. A larger 19-digit number, such as 9999999999999999999,
    // fails in toLongLong() below.
    if (text.isEmpty() || text.size() > 19)
        return std::nullopt;
    // Digits only: toLongLong() would also take a sign, so this keeps the size from being
    // negative.
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(size) : std::nullopt;
}

QString safeFileName(const QString &offeredName)
{
    QString name = offeredName;
    // Either separator counts, whatever the platform: "dir\sub/a.txt" gives "a.txt".
    const qsizetype lastSeparator = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (lastSeparator >= 0)
        name = name.mid(lastSeparator + 1);
    QString clean;
    clean.reserve(name.size());
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            continue;
        clean += c;
    }
    // Trimming comes before the test, so " .. " is also replaced by the default name.
    clean = clean.trimmed();
    if (clean.isEmpty() || clean == QStringLiteral(".") || clean == QStringLiteral(".."))
        return QString::fromLatin1(kDefaultFileName);
    return clean;
}

QString saveFilter(const QString &fileName)
{
    // "notes.txt" gives "File Type (*.txt)|*.txt".
    const QString extension = fileName.right(3);
    return QStringLiteral("File Type (*.") + extension + QStringLiteral(")|*.") + extension;
}

} // namespace Wire
