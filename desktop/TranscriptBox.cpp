#include "TranscriptBox.h"

#include "core/PeerText.h"
#include "core/Words.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <memory>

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
const QString kLinkHref = QStringLiteral("tandem:link");
} // namespace

TranscriptBox::TranscriptBox(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_strip(new Strip(this))
{
    // Looking for a word boundary costs the whole rest of the word on every row;
    // withBreaks() keeps words short enough for that.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setViewportMargins(kStripWidth, 0, 0, 0);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Nobody can undo in a locked box: the undo history would only keep every line twice.
    document()->setUndoRedoEnabled(false);
    // The link shows the hand as the pointer passes over it.
    viewport()->setMouseTracking(true);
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

void TranscriptBox::appendLines(const QStringList &lines)
{
    // Each line as it was said, one block each; the box wraps what is too long.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    QString text;
    for (const QString &line : lines)
        text += withBreaks(line) + u'\n';
    end.insertText(text);
    if (document()->characterCount() > kTranscriptChars)
        dropEarlyLines();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TranscriptBox::dropEarlyLines()
{
    // The oldest lines go, down to three quarters of the bound so that this runs
    // seldom; a note at the top says so. A chat text goes whole, with the lines
    // its own line breaks began.
    const QString note = PeerText::notice(Words::earlierLinesDropped()) + u'\n';
    const int excess = document()->characterCount() - kTranscriptChars * 3 / 4;
    QTextBlock last = document()->findBlock(excess).next();
    while (last.isValid() && last.text().startsWith(PeerText::kContinuation))
        last = last.next();
    if (!last.isValid())
        return;
    QTextCursor cursor(document());
    cursor.setPosition(0);
    cursor.setPosition(last.position(), QTextCursor::KeepAnchor);
    cursor.insertText(note);
}

void TranscriptBox::appendLinkLine(const QString &line, const QString &link)
{
    retireLink();
    appendLines({line});
    const QTextBlock block = document()->lastBlock().previous();
    const int at = int(block.text().lastIndexOf(link));
    if (at < 0)
        return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + at);
    cursor.setPosition(block.position() + at + int(link.size()), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(kLinkHref);
    format.setForeground(palette().link());
    format.setFontUnderline(true);
    cursor.mergeCharFormat(format);
    m_liveLink = cursor;
}

void TranscriptBox::retireLink()
{
    // A link of the past reads as the text it was.
    if (m_liveLink.hasSelection())
        m_liveLink.setCharFormat(QTextCharFormat());
    m_liveLink = QTextCursor();
}

QString TranscriptBox::writtenText() const
{
    QString text;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block != document()->firstBlock())
            text += u'\n';
        text += block.text();
    }
    return asSaid(text);
}

bool TranscriptBox::onLink(const QMouseEvent *event) const
{
    return anchorAt(event->position().toPoint()) == kLinkHref;
}

void TranscriptBox::mouseMoveEvent(QMouseEvent *event)
{
    viewport()->setCursor(onLink(event) ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QPlainTextEdit::mouseMoveEvent(event);
}

void TranscriptBox::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!m_menuActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_menuActions);
    }
    menu->exec(event->globalPos());
}

void TranscriptBox::mousePressEvent(QMouseEvent *event)
{
    m_linkPressed = onLink(event) && event->button() == Qt::LeftButton;
    QPlainTextEdit::mousePressEvent(event);
}

void TranscriptBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The box still selects as it always does; a click, not the end of a selection
    // that began there, follows the link.
    QPlainTextEdit::mouseReleaseEvent(event);
    const bool clicked =
            m_linkPressed && onLink(event) && event->button() == Qt::LeftButton && !textCursor().hasSelection();
    m_linkPressed = false;
    if (clicked)
        emit linkClicked();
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
