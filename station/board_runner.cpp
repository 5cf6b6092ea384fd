#include "station/board_runner.h"

#include "board/default_ee_data.h"
#include "driver/clock.h"
#include "eeprom/chip_eeprom.h"
#include "plan/judging.h"
#include "records/operation_table.h"
#include "records/recorded_run.h"
#include "station/run_id.h"

#include <chrono>

namespace station {
namespace {

std::string Now() { return records::IsoTime(std::chrono::system_clock::now()); }

plan::BoardRun NewRun(const plan::TestPlan& plan, const StationSetting& setting) {
    plan::BoardRun run;
    run.runId = NewRunId();
    run.plan = plan.name;
    run.planVersion = plan.version;
    run.station = setting.station;
    run.started = Now();
    return run;
}

// The serial number the chip's EEPROM carries (empty in a record without
// one); none when it cannot be read or holds no valid record.
std::optional<std::string> EepromSerial(const board::Link& link) {
    const common::Result<eeprom::Image> image = eeprom::ReadChipImage(link.deviceHandle);
    if (!image) return std::nullopt;
    const common::Result<driver::EeRecord> record = eeprom::DecodeImage(*image);
    if (!record) return std::nullopt;
    return record->serialNumber;
}

// Whether the chip's EEPROM reads back carrying `serialNumber`.
bool ReadsBackWith(const board::Link& link, const std::string& serialNumber) {
    return EepromSerial(link) == serialNumber;
}

// The default record with the counter's next serial number, for a board
// that has none. A chip lists the serial number it enumerated with, so one
// programmed since (an earlier run's, the board still plugged in) is in
// its EEPROM only: that board keeps it.
records::Outcome AssignSerial(board::Link& link, const std::string& format, const SerialCounter& counter,
                              std::string& serialNumber) {
    if (const std::optional<std::string> carried = EepromSerial(link); carried && !carried->empty()) {
        serialNumber = *carried;
        return records::OutcomeOf(board::WriteDefaultEeData(link));
    }
    const common::Result<std::string> assigned = counter.Assign(format, [&link](const std::string& serial) {
        if (!board::WriteDefaultEeDataWithSerial(link, serial)) return false;
        if (ReadsBackWith(link, serial)) return true;
        link.Show("the EEPROM does not read back with serial number " + serial);
        return false;
    });
    if (!assigned) {
        link.Show(assigned.error());
        return records::OutcomeOf(false);
    }
    serialNumber = *assigned;
    return {true, *assigned, std::nullopt, {}};
}

// One sample of `step`: the operation run and recorded; the default
// record's write gives a board without a serial number its first.
records::Record TakeSample(const plan::TestPlan& plan, const plan::PlanStep& step, board::Link& link,
                           const StationSetting& setting, std::string& serialNumber) {
    const records::Operation& operation = *records::FindOperation(step.operation);
    const bool assigns = step.operation == plan::kWriteDefaultOperation && serialNumber.empty() &&
                         plan.serialFormat && setting.counter;
    if (!assigns) return records::RunRecorded(operation, link);
    return records::RecordRun(operation.name, link, [&](board::Link& open) {
        return AssignSerial(open, *plan.serialFormat, *setting.counter, serialNumber);
    });
}

plan::StepRun RunStep(const plan::TestPlan& plan, std::size_t index, board::Link& link,
                      const StationSetting& setting, std::string& serialNumber) {
    const plan::PlanStep& step = plan.steps[index];
    plan::StepRun run{static_cast<int>(index + 1), step.name, step.operation, step.limits, {}, plan::Verdict::pass};
    const driver::Clock::TimePoint first = driver::CurrentClock().Now();
    for (int sample = 0; sample < step.repeat; ++sample) {
        driver::WaitForStart(first, sample, step.interval);
        records::Record record = TakeSample(plan, step, link, setting, serialNumber);
        const plan::Verdict verdict = plan::Judge(record, step.limits);
        run.samples.push_back({sample + 1, std::move(record), verdict});
        run.verdict = plan::Worst(run.verdict, verdict);
    }
    return run;
}

std::string SelectorUnit(const driver::DeviceSelector& selector) {
    switch (selector.kind) {
    case driver::DeviceSelector::Kind::Serial: return selector.serial;
    case driver::DeviceSelector::Kind::Location: return "usb-" + selector.portPath;
    case driver::DeviceSelector::Kind::Index: break;
    }
    return "device-" + std::to_string(selector.index);
}

}  // namespace

std::string UnitId(const driver::DeviceInfo& device) {
    if (!device.serialNumber.empty()) return device.serialNumber;
    if (!device.portPath.empty()) return "usb-" + device.portPath;
    return "device-" + std::to_string(device.index);
}

plan::BoardRun RunPlan(const plan::TestPlan& plan, board::Link& link, const StationSetting& setting) {
    plan::BoardRun run = NewRun(plan, setting);
    run.device = link.Name();
    std::string serialNumber = link.Device() ? link.Device()->serialNumber : std::string();
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        run.steps.push_back(RunStep(plan, i, link, setting, serialNumber));
        run.verdict = plan::Worst(run.verdict, run.steps.back().verdict);
        if (plan.stopOnFail && run.verdict >= plan::Verdict::fail) break;
    }
    // A board given its serial number in this run is known by it from now.
    run.unit = !serialNumber.empty() ? serialNumber : link.Device() ? UnitId(*link.Device()) : link.Name();
    run.finished = Now();
    return run;
}

plan::BoardRun UnopenedRun(const plan::TestPlan& plan, const driver::DeviceSelector& selector,
                           const std::string& reason, const StationSetting& setting) {
    plan::BoardRun run = NewRun(plan, setting);
    run.device = driver::SelectorText(selector);
    run.unit = SelectorUnit(selector);
    run.verdict = plan::Verdict::error;
    run.messages = {reason};
    run.finished = run.started;
    return run;
}

}  // namespace station
