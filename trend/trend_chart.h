#pragma once
// One operation's chart: its readings against wall-clock time with the
// unit on the axis, gaps with a marker where readings failed (hovering or
// clicking a marker shows what the board said; with the chart focused, Left
// and Right step through them), and the latest, lowest, highest and mean
// reading of what is shown.

#include "trend/decimation.h"
#include "trend/trend_options.h"

#include <QWidget>

#include <optional>

#include <vector>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace trend {

class TrendChart : public QWidget {
public:
    TrendChart(const ChartedOperation& operation, QWidget* parent = nullptr);

    // Draws `series` over `span`, decimated to the plot's width.
    void Show(const SampleSeries& series, Span span);

    // What a test or a screen reader sees.
    const Trace& Shown() const { return trace_; }
    QChartView* View() const { return view_; }
    QString FiguresText() const;
    QString FailureText() const;
    // The messages of the failure marked at `timeMs` (shown on hover and click).
    QString FailureAt(qreal timeMs) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineSeries* Segment(std::size_t i);
    void StepFailure(int step);
    void ShowFigures();
    void ShowFailure(qreal timeMs);

    const ChartedOperation& operation_;
    QChart* chart_;
    QChartView* view_;
    QDateTimeAxis* timeAxis_;
    QValueAxis* valueAxis_;
    std::vector<QLineSeries*> segments_;  // reused from draw to draw
    QScatterSeries* failures_;
    QLabel* figures_;
    QLabel* failure_;
    const SampleSeries* series_ = nullptr;
    Trace trace_;
    std::optional<std::size_t> stepped_;  // the failure Left and Right last showed
};

}  // namespace trend
