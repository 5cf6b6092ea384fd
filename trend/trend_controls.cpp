/*
 * Builds the row of controls and turns their state into values the trend can use: a span and an
 * interval in milliseconds. It connects no signals and holds no running state of its own. The
 * window connects to the public pointers and calls ShowRunning whenever sampling starts or stops.
 */
#include "trend/trend_controls.h"

#include "trend/trend_options.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <cmath>

namespace trend {
namespace {

struct SpanChoice {
    const char* text;
    std::chrono::milliseconds length;  // 0: all
};

// The combo box is filled in this order and its index is used to look up the length again, so the
// entries and the default index belong together.
constexpr std::array<SpanChoice, 4> kSpans{{
    {"Last 1 min", std::chrono::minutes(1)},
    {"Last 10 min", std::chrono::minutes(10)},
    {"Last 1 h", std::chrono::hours(1)},
    {"All", std::chrono::milliseconds(0)},
}};
constexpr int kDefaultSpan = 0;

QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(name);
    button->setAutoDefault(false);
    return button;
}

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // With a buddy set, the label's underlined letter moves the focus to that control.
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// The underlined letters are P (R while paused), I, S, L, C, N and V. A new control needs a letter
// outside this set, or the shortcut becomes ambiguous.
TrendControls::TrendControls(std::chrono::milliseconds every, QWidget* parent)
    : QWidget(parent),
      pause(Button(QStringLiteral("&Pause"), QStringLiteral("Pause sampling"), this)),
      interval(new QDoubleSpinBox(this)),
      span(new QComboBox(this)),
      clear(Button(QStringLiteral("C&lear"), QStringLiteral("Clear the samples"), this)),
      exportCsv(Button(QStringLiteral("&CSV..."), QStringLiteral("Export the samples as CSV"), this)),
      exportPng(Button(QStringLiteral("P&NG..."), QStringLiteral("Export the charts as PNG"), this)),
      exportSvg(Button(QStringLiteral("S&VG..."), QStringLiteral("Export the charts as SVG"), this)) {
    interval->setDecimals(2);
    interval->setRange(static_cast<double>(kShortestInterval.count()) / 1000, 3600);
    interval->setSingleStep(0.1);
    interval->setSuffix(QStringLiteral(" s"));
    // Must follow setRange: a spin box cuts its value to the current range, and the default one
    // ends at 99.99, so 120 s would be lost.
    interval->setValue(static_cast<double>(every.count()) / 1000);
    interval->setAccessibleName(QStringLiteral("Sampling interval in seconds"));
    for (const SpanChoice& choice : kSpans) span->addItem(QString::fromUtf8(choice.text));
    span->setCurrentIndex(kDefaultSpan);
    span->setAccessibleName(QStringLiteral("Time span shown"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pause);
    row->addWidget(Label(QStringLiteral("&Interval:"), interval, this));
    row->addWidget(interval);
    row->addWidget(Label(QStringLiteral("&Span:"), span, this));
    row->addWidget(span);
    row->addWidget(clear);
    row->addStretch(1);
    row->addWidget(Label(QStringLiteral("Export:"), exportCsv, this));
    row->addWidget(exportCsv);
    row->addWidget(exportPng);
    row->addWidget(exportSvg);
}

std::optional<std::chrono::milliseconds> TrendControls::SpanShown() const {
    const std::chrono::milliseconds length = kSpans[static_cast<std::size_t>(span->currentIndex())].length;
    // The zero length of "All" becomes an empty result, so callers cannot mistake it for a span of
    // no width.
    if (length.count() == 0) return std::nullopt;
    return length;
}

std::chrono::milliseconds TrendControls::Interval() const {
    // Rounded, not truncated, since a product such as 0.29 * 1000 may land just below the whole
    // number.
    return std::chrono::milliseconds(std::llround(interval->value() * 1000));
}

void TrendControls::ShowRunning(bool running) {
    pause->setText(running ? QStringLiteral("&Pause") : QStringLiteral("&Resume"));
    pause->setAccessibleName(running ? QStringLiteral("Pause sampling") : QStringLiteral("Resume sampling"));
}

}  // namespace trend
