/*
 * Lays out chat text in a plain-text box and draws hooks beside the rows that wrapping made. Text
 * meets the break characters twice: withBreaks() puts them into a line and asSaid() takes them out
 * again, also for whatever is copied from the box. For the hooks, each update of the viewport also
 * updates the strip, whose paint event comes back to paintStrip(), which asks wrappedRows() for
 * the rows to mark.
 */
#include "TranscriptBox.h"

#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>

class TranscriptBox::Strip : public QWidget
{
public:
    explicit Strip(TranscriptBox *box)
        : QWidget(box)
        , m_box(box)
    { }

protected:
    void paintEvent(QPaintEvent *event) override { m_box->paintStrip(event); }

private:
    TranscriptBox *m_box;
};

namespace {
constexpr int kStripWidth = 9;
}

TranscriptBox::TranscriptBox(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_strip(new Strip(this))
{
    // Looking for a word boundary costs the whole rest of the word on every row;
    // withBreaks() keeps words short enough for that.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Keeps the text out of the left edge; resizeEvent() lays the strip over exactly this margin.
    setViewportMargins(kStripWidth, 0, 0, 0);
    // A dy other than 0 means the text scrolled, which moves every hook; otherwise only the height
    // that changed is drawn again.
    connect(this, &QPlainTextEdit::updateRequest, m_strip, [this](const QRect &rect, int dy) {
        if (dy)
            m_strip->update();
        else
            m_strip->update(0, rect.y(), m_strip->width(), rect.height());
    });
}

QString TranscriptBox::withBreaks(const QString &line)
{
    // A run longer than a digest may break between any two characters, so that its
    // rows fill the box as a run broken anywhere would.
    QString shown;
    shown.reserve(line.size());
    for (qsizetype start = 0; start < line.size();) {
        qsizetype end = start;
        // A break already there ends a run too, so a line passed through a second time comes out
        // unchanged.
        while (end < line.size() && !line.at(end).isSpace() && line.at(end) != QChar(kBreak))
            ++end;
        // A run of 80 characters stays as it is; one of 81 plain letters gets 80 breaks and
        // becomes 161 long.
        if (end - start > kRunChars) {
            for (qsizetype i = start; i < end; ++i) {
                const QChar c = line.at(i);
                // A break here would tear a surrogate pair apart or part a combining mark from its
                // letter.
                if (i > start && !c.isLowSurrogate() && !c.isMark())
                    shown += QChar(kBreak);
                shown += c;
            }
        } else {
            shown += QStringView(line).mid(start, end - start);
        }
        // The space or break that ended the run is copied as it stands. At the end of the line
        // next equals end, so nothing is added and the loop stops.
        const qsizetype next = end < line.size() ? end + 1 : end;
        shown += QStringView(line).mid(end, next - end);
        start = next;
    }
    return shown;
}

QString TranscriptBox::asSaid(QString text)
{
    return text.remove(QChar(kBreak));
}

QMimeData *TranscriptBox::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(asSaid(textCursor().selection().toPlainText()));
    return data;
}

void TranscriptBox::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect inside = contentsRect();
    m_strip->setGeometry(inside.left(), inside.top(), kStripWidth, inside.height());
}

QList<QRectF> TranscriptBox::wrappedRows() const
{
    QList<QRectF> rows;
    const qreal bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > bottom)
            break;
        const QTextLayout *layout = block.layout();
        // Row 0 is where the line itself begins, so a block laid out in three rows yields two.
        for (int i = 1; layout && i < layout->lineCount(); ++i) {
            const QRectF row = layout->lineAt(i).rect().translated(box.topLeft());
            if (row.bottom() >= 0 && row.top() <= bottom)
                rows << row;
        }
    }
    return rows;
}

void TranscriptBox::paintStrip(QPaintEvent *)
{
    QPainter painter(m_strip);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Active, QPalette::Text));
    pen.setWidthF(1.2);
    painter.setPen(pen);
    // The strip and the viewport share their top; a small hook points at the row.
    const qreal offset = viewport()->geometry().top() - m_strip->geometry().top();
    for (const QRectF &row : wrappedRows()) {
        // With y at 20 the hook runs down from 16 to 20 at x 2.5, then right to 7.5, where the
        // arrowhead opens back to x 5.
        const qreal y = row.center().y() + offset;
        QPainterPath hook;
        hook.moveTo(2.5, y - 4);
        hook.lineTo(2.5, y);
        hook.lineTo(kStripWidth - 1.5, y);
        hook.moveTo(kStripWidth - 4, y - 2.5);
        hook.lineTo(kStripWidth - 1.5, y);
        hook.lineTo(kStripWidth - 4, y + 2.5);
        painter.drawPath(hook);
    }
}
