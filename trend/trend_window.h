#pragma once
// The Trend window beside the panel: one chart per operation asked for,
// filled by the sampler between presses and by every press of a charted
// operation, with its controls above the charts. A window of the panel's
// own, so the panel's modal run leaves it usable.

#include "board/link.h"
#include "common/result.h"
#include "common/hook.h"
#include "records/press_log.h"
#include "trend/sample_series.h"
#include "trend/trend_options.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trend {

class Sampler;
class TrendChart;
class TrendControls;

class TrendWindow : public QWidget {
public:
    // Sampling on the panel's `link` starts when `panel` shows (at once if
    // it already does).
    TrendWindow(const TrendOptions& options, const std::string& device, QWidget& panel, board::Link& link);
    ~TrendWindow() override;

    // The rows the --log file holds for this device, then live.
    common::Result<std::size_t> Preload(const std::string& logPath);

    void Redraw();
    void SetRunning(bool running);
    void Clear();
    common::Status ExportCsvTo(const std::string& path) const;
    common::Status ExportPngTo(const std::string& path);
    common::Status ExportSvgTo(const std::string& path);

    const std::vector<SampleSeries>& Series() const { return series_; }
    TrendChart& Chart(std::size_t i) { return *charts_[i]; }
    TrendControls& Controls() { return *controls_; }
    Sampler& SamplerOf() { return *sampler_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectControls();
    void ShowBeside();
    void Seen(const records::Record& record);
    void Ask(const QString& what, const QString& filter, const std::function<common::Status(const std::string&)>& write);

    QWidget& panel_;
    std::vector<SampleSeries> series_;
    std::vector<TrendChart*> charts_;
    QWidget* chartArea_;
    TrendControls* controls_;
    Sampler* sampler_;
    bool shown_ = false;
    common::ScopedHook<std::shared_ptr<records::PressWatch>> watch_;
};

// What the application opens beside its panel with --trend; the log's rows
// are preloaded when `logPath` names one.
std::function<std::unique_ptr<QWidget>(QWidget& panel, board::Link& link)> TrendBeside(TrendOptions options,
                                                                                     std::string device,
                                                                                     std::string logPath);

}  // namespace trend
