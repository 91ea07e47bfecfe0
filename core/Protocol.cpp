#include "Protocol.h"

#include "adapters/TextCodec.h"
#include "core/FileNames.h"
#include "core/Words.h"

#include <QStringList>

namespace Wire {

const Kind *kindOf(Tag tag)
{
    for (const Kind &kind : kKinds) {
        if (kind.tag == tag)
            return &kind;
    }
    return nullptr;
}

Tag tagOf(QByteArrayView message)
{
    if (message.size() < kTagLength)
        return Tag::Unknown;
    const QByteArrayView tag = message.first(kTagLength);
    for (const Kind &known : kKinds) {
        if (tag == known.text)
            return known.tag;
    }
    return Tag::Unknown;
}

QByteArrayView payloadOf(QByteArrayView message)
{
    return message.size() > kTagLength ? message.sliced(kTagLength) : QByteArrayView();
}

Answer answerOf(QByteArrayView message)
{
    // "OKOK " is where the two texts part.
    if (message.size() > kTagLength + 1) {
        if (kWantFile.startsWith(message))
            return Answer::Acceptance;
        if (kKeepSending.startsWith(message))
            return Answer::ChunkAnswer;
    }
    return Answer::Either;
}

bool mayAnswer(const Message &message, Owes owed)
{
    switch (owed) {
    case Owes::Nothing:
        return false;
    case Owes::OfferAnswer:
        return message.tag() == Tag::Nope
                || (message.tag() == Tag::OKOK && answerOf(message.bytes()) != Answer::ChunkAnswer);
    case Owes::ChunkAnswer:
        return message.tag() == Tag::Nope
                || (message.tag() == Tag::OKOK && answerOf(message.bytes()) != Answer::Acceptance);
    }
    return false;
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
    return QByteArrayLiteral("Name") + TextCodec::toWire(fileName) + ':' + QByteArray::number(size);
}

Offer parseOffer(const QString &payload)
{
    // A name may hold colons; the size never does.
    const qsizetype last = payload.lastIndexOf(u':');
    if (last >= 0 && parseSize(payload.mid(last + 1)))
        return {payload.left(last), payload.mid(last + 1), payload};
    const qsizetype colon = payload.indexOf(u':');
    if (colon < 0)
        return {QStringLiteral("Name"), payload, payload};
    return {payload.left(colon), payload.mid(colon + 1), payload};
}

std::optional<qint64> parseSize(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 19)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(size) : std::nullopt;
}

std::optional<qint64> parseSize(const QString &text)
{
    // Anything past Latin-1 reads as '?', which is no digit.
    return text.size() > 19 ? std::nullopt : parseSize(QByteArrayView(text.toLatin1()));
}

namespace {

// Names that stand for devices on other systems, whatever follows their first dot.
bool isReservedName(const QString &name)
{
    const QString base = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList reserved = {QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                         QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (reserved.contains(base))
        return true;
    return base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
            && base.at(3) >= u'0' && base.at(3) <= u'9';
}

// The text after the last dot, when it can stand in a filter pattern.
QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0 || dot == fileName.size() - 1)
        return QString();
    QString extension = fileName.mid(dot + 1);
    if (extension.size() > 16)
        return QString();
    for (QChar c : extension) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'+' && c != u'~')
            return QString();
    }
    return extension;
}

} // namespace

QString safeFileName(const QString &offeredName)
{
    // Only "/" parts folders here; a backslash is a letter of a Linux name.
    QString name = offeredName;
    const qsizetype lastSeparator = name.lastIndexOf(u'/');
    if (lastSeparator >= 0)
        name = name.mid(lastSeparator + 1);
    QString clean;
    clean.reserve(qMin<qsizetype>(name.size(), FileNames::kMaxNameBytes));
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format)
            continue;
        clean += c;
    }
    // Dots and blanks at the end vanish on some systems and hide the real type.
    qsizetype end = clean.size();
    while (end > 0 && (clean.at(end - 1) == u'.' || clean.at(end - 1).isSpace()))
        --end;
    clean = clean.left(end).trimmed();
    if (clean.isEmpty())
        return QString::fromLatin1(kDefaultFileName);
    // A hidden file, or a device elsewhere: saved under a plain name.
    if (clean.startsWith(u'.') || isReservedName(clean))
        clean.prepend(u'_');
    clean = FileNames::fitted(clean);
    return clean.isEmpty() ? QString::fromLatin1(kDefaultFileName) : clean;
}

QString saveFilter(const QString &fileName)
{
    // The captions are words; the patterns after each '|' are not.
    QString all = Words::allFilesFilter() + QStringLiteral("|*");
    const QString extension = extensionOf(fileName);
    if (extension.isEmpty())
        return all;
    return Words::fileTypeFilter(extension) + QStringLiteral("|*.") + extension + u'|' + all;
}

} // namespace Wire
