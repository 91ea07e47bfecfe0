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

    // The rows now on screen that the box began by wrapping, in viewport coordinates.
    QList<QRectF> wrappedRows() const;
    QWidget *markStrip() const { return m_strip; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Strip;
    void paintStrip(QPaintEvent *event);

    QWidget *m_strip;
};
