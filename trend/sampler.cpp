/*
 * A timer tick runs the operation of each series on the link, adds the record to that series and,
 * after the whole round, emits Sampled once.
 */
#include "trend/sampler.h"

#include "board/operator_message.h"
#include "records/operation_table.h"
#include "records/press_log.h"
#include "records/recorded_run.h"

namespace trend {

Sampler::Sampler(std::vector<SampleSeries>& series, std::chrono::milliseconds interval, board::Link& link,
                 QObject* parent)
    : QObject(parent), series_(series), link_(link) {
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &Sampler::SampleNow);
}

void Sampler::SetRunning(bool running) {
    if (running) timer_.start();
    else timer_.stop();
}

void Sampler::SampleNow() {
    if (records::PressRunning()) return;
    // Kept so the round can silence the link and then hand back the sink it had; otherwise later
    // operations on the link would show no messages.
    board::MessageSink shown = link_.Messages();
    link_.SendMessagesTo([](std::string_view) {});
    for (SampleSeries& series : series_) {
        const records::Operation* operation = records::FindOperation(series.Operation());
        if (operation != nullptr) series.Add(records::RunRecorded(*operation, link_));
    }
    link_.SendMessagesTo(std::move(shown));
    emit Sampled();
}

}  // namespace trend
