#include "TranscriptBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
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
    // Breaking anywhere keeps the layout of a long unbreakable line linear in its
    // length; looking for a word boundary first costs the whole rest of the word
    // on every row.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setViewportMargins(kStripWidth, 0, 0, 0);
    connect(this, &QPlainTextEdit::updateRequest, m_strip, [this](const QRect &rect, int dy) {
        if (dy)
            m_strip->update();
        else
            m_strip->update(0, rect.y(), m_strip->width(), rect.height());
    });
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
