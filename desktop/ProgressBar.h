#pragma once

#include <QProgressBar>

// A progress bar whose maximum and value are real numbers of any size (file sizes
// past 4 GiB included), shown on QProgressBar's int range. It refuses a maximum that
// is not above 0 and a value outside 0..maximum, keeping the old one.
class ProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    double Max() const { return m_max; }
    double Value() const { return m_value; }
    bool SetMax(double max);
    bool SetValue(double value);
    // Words shown on the bar as they are, instead of its percentage; empty shows the
    // percentage again.
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    QString text() const override;

    // The steps the int range is divided into: finer than any bar's pixels and percent.
    static constexpr int kSteps = 10000;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();

    double m_max = 100;
    double m_value = 0;
    QString m_caption;
};
