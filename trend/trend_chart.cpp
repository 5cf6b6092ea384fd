/*
 * Draws one operation's samples as line segments, with red marks for failures and a row of figures
 * below. Show does the main work: it reduces the series with Decimate, keeps the result in trace_,
 * refills the Qt series and sets both axes. Hovering, clicking and the arrow keys then look up
 * failures in that trace_ by their time and fetch the texts from the series last shown, so that
 * series must stay alive and at the same address between draws.
 */
#include "trend/trend_chart.h"

#include "records/record_format.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace trend {
namespace {

// The size is passed along because a string_view need not end in NUL; decoding as UTF-8 keeps the
// degree sign of a unit intact.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The chart's title names the operation; the axis says what its numbers are.
QString AxisTitle(const ChartedOperation& operation) {
    return operation.unit.empty() ? QStringLiteral("reading") : Text(operation.unit);
}

// Samples hold UTC milliseconds; QDateTime turns them into local time here, as it does for the
// time axis.
QString TimeText(std::int64_t timeMs) {
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

}  // namespace

TrendChart::TrendChart(const ChartedOperation& operation, QWidget* parent)
    : QWidget(parent),
      operation_(operation),
      chart_(new QChart),
      timeAxis_(new QDateTimeAxis),
      valueAxis_(new QValueAxis),
      failures_(new QScatterSeries),
      figures_(new QLabel),
      failure_(new QLabel) {
    chart_->legend()->hide();
    chart_->setTitle(Text(operation.title));
    timeAxis_->setFormat(QStringLiteral("hh:mm:ss"));
    timeAxis_->setTitleText(QStringLiteral("Time"));
    valueAxis_->setTitleText(AxisTitle(operation));
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    failures_->setName(QStringLiteral("failed readings"));
    failures_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    failures_->setMarkerSize(8);
    failures_->setColor(Qt::red);
    // A series must belong to the chart before it can be attached to the chart's axes, so the axes
    // and this series are added first.
    chart_->addSeries(failures_);
    failures_->attachAxis(timeAxis_);
    failures_->attachAxis(valueAxis_);
    connect(failures_, &QScatterSeries::hovered, this, [this](const QPointF& point, bool inside) {
        if (inside) QToolTip::showText(QCursor::pos(), FailureAt(point.x()), view_);
        else QToolTip::hideText();
    });
    connect(failures_, &QScatterSeries::clicked, this, [this](const QPointF& point) { ShowFailure(point.x()); });

    // The view takes ownership of the chart, which in turn owns its axes and series, so none of
    // them is deleted by hand.
    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumSize(420, 200);
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setAccessibleName(Text(operation.title) + " trend");
    view_->setAccessibleDescription(QStringLiteral("Left and Right show the failed readings' messages"));
    view_->installEventFilter(this);
    figures_->setAccessibleName(Text(operation.title) + " figures");
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    failure_->setAccessibleName(Text(operation.title) + " failure");
    failure_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addWidget(figures_);
    layout->addWidget(failure_);
}

QLineSeries* TrendChart::Segment(std::size_t i) {
    // Lines are created on demand and never removed: if one draw needs 5 segments and the next 2,
    // the other three stay in the chart, empty, for later use.
    while (segments_.size() <= i) {
        auto* line = new QLineSeries;
        line->setColor(QColor(0x1f, 0x5f, 0xaf));
        chart_->addSeries(line);
        line->attachAxis(timeAxis_);
        line->attachAxis(valueAxis_);
        segments_.push_back(line);
    }
    return segments_[i];
}

void TrendChart::Show(const SampleSeries& series, Span span) {
    series_ = &series;
    // Before the first layout the plot area can be close to empty, so half the view's width stands
    // in: a view 640 wide gives at least 320. The floor of 100 covers a view that has no useful
    // width either.
    const int width = std::max(static_cast<int>(chart_->plotArea().width()), view_->width() / 2);
    trace_ = Decimate(series, span, std::max(width, 100));

    // Runs over the longer of the two lists, so lines left from an earlier draw with more segments
    // are replaced by empty ones instead of staying on screen.
    for (std::size_t i = 0; i < std::max(trace_.segments.size(), segments_.size()); ++i) {
        QList<QPointF> points;
        if (i < trace_.segments.size()) {
            for (const TracePoint& point : trace_.segments[i])
                points.append(QPointF(static_cast<qreal>(point.timeMs), point.reading));
        }
        Segment(i)->replace(points);
    }

    const SpanFigures& figures = trace_.figures;
    // A tenth of the spread is left free above and below, but at least 0.5, so equal readings
    // still get an axis with height: 70 to 80 is drawn on 69 to 81, a constant 77 on 76.5 to 77.5.
    // Without readings the axis runs from 0 to 1.
    const double pad = figures.readings == 0 ? 1 : std::max((figures.max - figures.min) * 0.1, 0.5);
    const double low = figures.readings == 0 ? 0 : figures.min - pad;
    valueAxis_->setRange(low, figures.readings == 0 ? 1 : figures.max + pad);
    QList<QPointF> marks;
    // A failure has no value to plot, so its mark sits on the lower edge of the value axis.
    for (const FailureMark& mark : trace_.failures) marks.append(QPointF(static_cast<qreal>(mark.timeMs), low));
    failures_->replace(marks);
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(span.fromMs), QDateTime::fromMSecsSinceEpoch(span.toMs));
    ShowFigures();
}

QString TrendChart::FiguresText() const { return figures_->text(); }
QString TrendChart::FailureText() const { return failure_->text(); }

void TrendChart::ShowFigures() {
    const SpanFigures& figures = trace_.figures;
    const QString unit = operation_.unit.empty() ? QString() : " " + Text(operation_.unit);
    const auto number = [&](double value) { return QString::number(value, 'f', operation_.decimals) + unit; };
    // The first arg call fills %1 to %4 together, which leaves %5 as the lowest marker for the
    // count. The mean gets one decimal more than the readings: with one decimal, 77.1 and 77.2
    // average to 77.15.
    QString text = figures.readings == 0
                       ? QStringLiteral("No readings shown")
                       : QStringLiteral("Latest %1   Min %2   Max %3   Mean %4   (%5 readings)")
                             .arg(number(figures.latest), number(figures.min), number(figures.max),
                                  QString::number(figures.mean, 'f', operation_.decimals + 1) + unit)
                             .arg(figures.readings);
    if (figures.failures > 0) text += QStringLiteral(", %1 failed").arg(figures.failures);
    figures_->setText(text);
}

QString TrendChart::FailureAt(qreal timeMs) const {
    if (series_ == nullptr) return {};
    for (const FailureMark& mark : trace_.failures) {
        // Comparing doubles exactly works because the marks were made from these same integers,
        // and milliseconds since the epoch fit a double without rounding. The index check covers a
        // series that was cleared after the last draw and no longer has that sample.
        if (static_cast<qreal>(mark.timeMs) != timeMs || mark.sample >= series_->Size()) continue;
        const std::string messages = records::JoinedMessages(series_->Messages((*series_)[mark.sample]));
        return TimeText(mark.timeMs) + ": " + (messages.empty() ? QStringLiteral("failed") : QString::fromStdString(messages));
    }
    return {};
}

void TrendChart::ShowFailure(qreal timeMs) { failure_->setText(FailureAt(timeMs)); }

// The first step shows the newest failure; then Left goes to older ones,
// Right to newer.
void TrendChart::StepFailure(int step) {
    if (trace_.failures.empty()) return;
    const std::size_t last = trace_.failures.size() - 1;
    // A redraw can leave fewer failures than before, and a position past the end starts again at
    // the newest. With three failures, Left, Left, Right shows 2, 1, 2; at either end a further
    // step shows the same one again.
    if (!stepped_ || *stepped_ > last) stepped_ = last;
    else if (step < 0 && *stepped_ > 0) --*stepped_;
    else if (step > 0 && *stepped_ < last) ++*stepped_;
    ShowFailure(static_cast<qreal>(trace_.failures[*stepped_].timeMs));
}

bool TrendChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right) return QWidget::eventFilter(watched, event);
    StepFailure(key == Qt::Key_Left ? -1 : 1);
    // Returning true keeps the arrow keys from the view, which would otherwise take them for
    // scrolling.
    return true;
}

}  // namespace trend
