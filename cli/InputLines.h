#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Standard input cut into lines as it comes: a line ends at '\n' (a '\r' before it
// goes with it), and what waits for its end is bounded, so that input without a
// line break cannot fill the memory.
class InputLines
{
public:
    explicit InputLines(qsizetype maxLineBytes)
        : m_maxLineBytes(maxLineBytes)
    { }

    // The lines that bytes end, in order; a longer line is cut to the bound.
    QStringList take(QByteArrayView bytes);
    // What came after the last line break, once the input has ended; empty when
    // nothing did.
    QString rest();
    bool hasRest() const { return !m_pending.isEmpty(); }

private:
    qsizetype m_maxLineBytes;
    QByteArray m_pending;
};
