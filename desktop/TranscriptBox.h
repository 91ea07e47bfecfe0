#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QRectF>

// The chat transcript: a locked plain-text box that holds each line as it was said
// and wraps long lines itself. Every row it wraps is marked in a strip on its left,
// where no text can reach, so that a row the box began never passes for a line of
// its own.
class TranscriptBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TranscriptBox(QWidget *parent = nullptr);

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

protected:
    void resizeEvent(QResizeEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    class Strip;
    void paintStrip(QPaintEvent *event);

    QWidget *m_strip;
};
