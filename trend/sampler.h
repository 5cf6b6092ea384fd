#pragma once
// Samples the trend's operations on a timer on the panel's own thread: each
// tick runs each operation once, one board operation after another, through
// the operation table quillane-cli runs, so numbers and failure texts are
// the same. A tick that comes while a press is under way (its message box
// open) is skipped: the board serves one operation at a time.

#include "board/link.h"
#include "trend/sample_series.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <vector>

namespace trend {

class Sampler : public QObject {
    Q_OBJECT

public:
    // Samples on `link`, the panel's, which outlives the sampler.
    Sampler(std::vector<SampleSeries>& series, std::chrono::milliseconds interval, board::Link& link,
            QObject* parent = nullptr);

    void SetRunning(bool running);
    bool Running() const { return timer_.isActive(); }
    void SetInterval(std::chrono::milliseconds interval) { timer_.setInterval(interval); }
    std::chrono::milliseconds Interval() const { return timer_.intervalAsDuration(); }

    // One sample of each operation, now. Failures show no box: their texts
    // go with the sample.
    void SampleNow();

signals:
    void Sampled();

private:
    std::vector<SampleSeries>& series_;
    board::Link& link_;
    QTimer timer_;
};

}  // namespace trend
