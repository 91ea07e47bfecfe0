#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QRectF>
#include <QStringList>
#include <QTextCursor>

class QAction;

// The chat transcript: a locked plain-text box that holds each line as it was said,
// up to a bound, and wraps long lines itself. Every row it wraps is marked in a
// strip on its left, where no text can reach, so that a row the box began never
// passes for a line of its own. At most one link in it works.
class TranscriptBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TranscriptBox(QWidget *parent = nullptr);

    // The box keeps the most recent text up to this many characters.
    static constexpr int kTranscriptChars = 2'000'000;
    // Lines at the end, whatever the user has selected; the oldest go past the bound.
    void appendLines(const QStringList &lines);
    // A line whose link part works, until the next such line or retireLink().
    void appendLinkLine(const QString &line, const QString &link);
    void retireLink();
    // The lines as they were written, one per line.
    QString writtenText() const;

    // A line as the box holds it: a run without a space longer than kRunChars gets
    // break opportunities that show as nothing, so that the box can wrap at words
    // and still lay the run out in time linear in its length.
    static QString withBreaks(const QString &line);
    // The text of the box as it was said: without those breaks.
    static QString asSaid(QString text);
    static constexpr qsizetype kRunChars = 80;
    static constexpr char16_t kBreak = 0x200b; // zero width space

    // The rows now on screen that the box began by wrapping, in viewport coordinates.
    QList<QRectF> wrappedRows() const;
    QWidget *markStrip() const { return m_strip; }
    // The window's own entries, after the box's own in its context menu.
    void setMenuActions(const QList<QAction *> &actions) { m_menuActions = actions; }

signals:
    // The working link was clicked.
    void linkClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Strip;
    void paintStrip(QPaintEvent *event);
    void dropEarlyLines();
    bool onLink(const QMouseEvent *event) const;

    QWidget *m_strip;
    QTextCursor m_liveLink; // the link that still works, if any
    bool m_linkPressed = false;
    QList<QAction *> m_menuActions;
};
