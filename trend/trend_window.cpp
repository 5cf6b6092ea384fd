/*
 * Puts a chart for each requested operation into a window beside the panel and feeds them from
 * three sources: the log read at the start, the sampler's timer and the presses seen through the
 * watch hook. New samples go into series_ first; Redraw then shows them over one common span.
 * Sampling starts when the window is first shown and stops when it is closed. TrendBeside packs
 * the options into a function that builds such a window once a panel and a link exist.
 */
#include "trend/trend_window.h"

#include "dialog/message_box.h"
#include "trend/csv_export.h"
#include "trend/image_export.h"
#include "trend/log_preload.h"
#include "trend/sampler.h"
#include "trend/trend_chart.h"
#include "trend/trend_controls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace trend {
namespace {

constexpr int kGap = 8;  // between the panel and the window

// Samples come in time order, so each series' first and last bound it.
Span AllKept(const std::vector<SampleSeries>& series, std::int64_t now) {
    // Starting from the present moment makes the span reach at least up to now, even when the
    // newest sample is old.
    Span span{now, now};
    for (const SampleSeries& one : series) {
        if (one.Size() == 0) continue;
        span.fromMs = std::min(span.fromMs, one[0].timeMs);
        span.toMs = std::max(span.toMs, one[one.Size() - 1].timeMs);
    }
    // With nothing kept, both ends are still now; going back a minute gives the time axis a width.
    if (span.fromMs == span.toMs) span.fromMs -= 60'000;
    return span;
}

}  // namespace

TrendWindow::TrendWindow(const TrendOptions& options, const std::string& device, QWidget& panel, board::Link& link)
    : QWidget(&panel, Qt::Window),
      panel_(panel),
      chartArea_(new QWidget(this)),
      controls_(new TrendControls(options.interval, this)),
      watch_(records::pressWatchHook.Install(std::make_shared<records::PressWatch>(
          records::PressWatch{[this](const records::Record& record) { Seen(record); }}))) {
    setWindowTitle(QStringLiteral("Trend: ") + QString::fromStdString(device));
    setAccessibleName(QStringLiteral("Trend"));
    auto* chartsLayout = new QVBoxLayout(chartArea_);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    // Room for the full number is taken at once, so adding a series does not move those already
    // built with their large buffers.
    series_.reserve(options.operations.size());
    for (const std::string& name : options.operations) {
        const ChartedOperation* operation = FindCharted(name);
        // Skipped before either list grows, so series_[i] and charts_[i] stay about the same
        // operation, which Redraw relies on.
        if (operation == nullptr) continue;
        series_.emplace_back(name, device);
        charts_.push_back(new TrendChart(*operation, chartArea_));
        chartsLayout->addWidget(charts_.back(), 1);
    }
    sampler_ = new Sampler(series_, options.interval, link, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(controls_);
    layout->addWidget(chartArea_, 1);
    ConnectControls();
    connect(sampler_, &Sampler::Sampled, this, &TrendWindow::Redraw);
    // The filter catches a panel shown later; the check below handles one that is visible already
    // and may send no further Show event.
    panel_.installEventFilter(this);
    if (panel_.isVisible()) ShowBeside();
}

TrendWindow::~TrendWindow() { panel_.removeEventFilter(this); }

void TrendWindow::ConnectControls() {
    connect(controls_->pause, &QPushButton::clicked, this, [this] { SetRunning(!sampler_->Running()); });
    connect(controls_->interval, &QDoubleSpinBox::valueChanged, this,
            [this] { sampler_->SetInterval(controls_->Interval()); });
    connect(controls_->span, &QComboBox::currentIndexChanged, this, &TrendWindow::Redraw);
    connect(controls_->clear, &QPushButton::clicked, this, &TrendWindow::Clear);
    connect(controls_->exportCsv, &QPushButton::clicked, this, [this] {
        Ask(QStringLiteral("Export the samples"), QStringLiteral("CSV (*.csv)"),
            [this](const std::string& path) { return ExportCsvTo(path); });
    });
    connect(controls_->exportPng, &QPushButton::clicked, this, [this] {
        Ask(QStringLiteral("Export the charts"), QStringLiteral("PNG (*.png)"),
            [this](const std::string& path) { return ExportPngTo(path); });
    });
    connect(controls_->exportSvg, &QPushButton::clicked, this, [this] {
        Ask(QStringLiteral("Export the charts"), QStringLiteral("SVG (*.svg)"),
            [this](const std::string& path) { return ExportSvgTo(path); });
    });
}

common::Result<std::size_t> TrendWindow::Preload(const std::string& logPath) {
    common::Result<std::size_t> taken = PreloadLog(logPath, series_);
    // Redraws after a failed read too, so the charts then show their empty state.
    Redraw();
    return taken;
}

void TrendWindow::Redraw() {
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    Span span = AllKept(series_, now);
    // Counted back from the end of what is kept, not from the clock: with "Last 1 min" and an end
    // at 600000 the charts show 540000 to 600000. The same span goes to every chart, so their time
    // axes line up.
    if (const auto length = controls_->SpanShown()) span = {span.toMs - length->count(), span.toMs};
    // Each chart keeps a pointer to its series after this call, so series_ must not grow or be
    // reordered once the window is built.
    for (std::size_t i = 0; i < charts_.size(); ++i) charts_[i]->Show(series_[i], span);
}

// Start and stop through here and not on the sampler directly, or the button's text no longer
// matches the timer.
void TrendWindow::SetRunning(bool running) {
    sampler_->SetRunning(running);
    controls_->ShowRunning(running);
}

void TrendWindow::Clear() {
    for (SampleSeries& one : series_) one.Clear();
    Redraw();
}

common::Status TrendWindow::ExportCsvTo(const std::string& path) const { return ExportCsv(series_, path); }
common::Status TrendWindow::ExportPngTo(const std::string& path) { return ExportPng(*chartArea_, path); }
common::Status TrendWindow::ExportSvgTo(const std::string& path) { return ExportSvg(*chartArea_, path); }

void TrendWindow::Ask(const QString& what, const QString& filter,
                      const std::function<common::Status(const std::string&)>& write) {
    const QString path = QFileDialog::getSaveFileName(this, what, QString(), filter);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty()) return;
    const common::Status written = write(path.toStdString());
    if (!written) dialog::ShowMessageBox(QString::fromStdString(written.error()));
}

// A press of a charted operation is a sample too.
void TrendWindow::Seen(const records::Record& record) {
    for (SampleSeries& one : series_) {
        // Add turns down records of other operations, so a press that is not charted costs no
        // redraw.
        if (one.Add(record)) Redraw();
    }
}

bool TrendWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &panel_ && event->type() == QEvent::Show) ShowBeside();
    // Watching does not consume the event: the panel still handles its own Show.
    return QWidget::eventFilter(watched, event);
}

void TrendWindow::closeEvent(QCloseEvent* event) {
    // Closing merely hides the window here, so a running timer would go on using the board unseen.
    // The samples taken so far are kept.
    SetRunning(false);
    QWidget::closeEvent(event);
}

// Once: the panel shows again after being minimised, and a pause stays.
void TrendWindow::ShowBeside() {
    if (shown_) return;
    shown_ = true;
    const QRect panel = panel_.frameGeometry();
    const QRect screen = panel_.screen()->availableGeometry();
    // Two charts ask for 640 by 510. The layout's minimum can enlarge that, and the screen then
    // limits it.
    const QSize wanted = QSize(640, 230 * static_cast<int>(charts_.size()) + 50).expandedTo(minimumSizeHint());
    resize(wanted.boundedTo(screen.size()));
    // Right of the panel, else left of it, else as far right as the screen lets it be.
    int left = panel.right() + kGap;
    // On a screen from 0 to 1919, with the panel from 1200 to 1599 and a width of 640, the right
    // side would end at 2247, so the window goes left to 552.
    if (left + width() > screen.right() && panel.left() - kGap - width() >= screen.left()) {
        left = panel.left() - kGap - width();
    }
    // When neither side has room the window overlaps the panel: for a panel from 400 to 1500 on
    // that screen, left becomes 1279. Taking the maximum last keeps the left edge visible even if
    // the window is too wide.
    left = std::max(screen.left(), std::min(left, screen.right() - width()));
    move(left, std::max(screen.top(), std::min(panel.top(), screen.bottom() - height())));
    show();
    // Drawn after show, when the layout has given the views their sizes, because the charts take
    // their drawing width from them.
    Redraw();
    SetRunning(true);
}

std::function<std::unique_ptr<QWidget>(QWidget& panel, board::Link& link)> TrendBeside(TrendOptions options,
                                                                                     std::string device,
                                                                                     std::string logPath) {
    return [options = std::move(options), device = std::move(device), logPath = std::move(logPath)](
               QWidget& panel, board::Link& link) {
        // The caller owns the window but must release it while the panel still exists: the window
        // is also the panel's Qt child, and its destructor uses the panel.
        auto window = std::make_unique<TrendWindow>(options, device, panel, link);
        if (logPath.empty()) return std::unique_ptr<QWidget>(std::move(window));
        const common::Result<std::size_t> preloaded = window->Preload(logPath);
        // An unreadable log is reported but does not stop the trend; the window is returned
        // without earlier samples.
        if (!preloaded) std::fprintf(stderr, "quillane: the trend starts empty: %s\n", preloaded.error().c_str());
        return std::unique_ptr<QWidget>(std::move(window));
    };
}

}  // namespace trend
