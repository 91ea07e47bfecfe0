/*
 * Joins fixed English text with the fields of a question and keeps nothing between calls; the
 * offer's title comes from the same switch as the other boxes'.
 */
#include "QuestionWords.h"

#include "core/Units.h"

namespace QuestionWords {

// Only the size goes through arg(): the names are joined on, so a "%1" inside one stays as it is.
QString offerText(const OfferQuestion &question)
{
    // The size helps the user decide.
    return question.peerNick + QStringLiteral(" wants to send you [") + question.fileName + u']'
            + QStringLiteral(" (%1)").arg(Units::size(question.size))
            + QStringLiteral(".  Do you wish to receive this file?");
}

QString offerTitle()
{
    return title(Box::Receiving);
}

QString sameFolderText(const OfferQuestion &question)
{
    if (!question.offersSameFolder)
        return QString();
    return QStringLiteral("Save the next files from %1 in the same folder without asking").arg(question.peerName);
}

QString title(Box box)
{
    // Without a default, a compiler can warn of a Box left out; Receiving shares the return below.
    switch (box) {
    case Box::Sending:
        return QStringLiteral("Send File");
    case Box::Canceled:
        return QStringLiteral("File Transfer Canceled!");
    case Box::NotSaved:
        return QStringLiteral("File Not Saved");
    case Box::Receiving:
        break;
    }
    return QStringLiteral("File Exchange Requested");
}

} // namespace QuestionWords
