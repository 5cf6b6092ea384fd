#pragma once
// The trend window's controls in one row: pause or resume sampling, the
// interval, the time span shown, clear, and the exports. Each is reachable
// by Tab and by its underlined letter, and named for screen readers.

#include <QWidget>

#include <chrono>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace trend {

class TrendControls : public QWidget {
public:
    explicit TrendControls(std::chrono::milliseconds interval, QWidget* parent = nullptr);

    // How far back the charts reach from now; empty: all that is kept.
    std::optional<std::chrono::milliseconds> SpanShown() const;
    std::chrono::milliseconds Interval() const;
    // The button says what it would do: Pause while running, Resume after.
    void ShowRunning(bool running);

    QPushButton* pause;
    QDoubleSpinBox* interval;
    QComboBox* span;
    QPushButton* clear;
    QPushButton* exportCsv;
    QPushButton* exportPng;
    QPushButton* exportSvg;
};

}  // namespace trend
