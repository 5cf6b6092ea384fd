#include "driver/trace_entry.h"

namespace driver {
namespace {

// Columns of the text form: device names ("FTEMU001:B") and operation names
// ("write-default-ee") fit; a longer one pushes the rest of its line along.
constexpr std::size_t kDeviceColumn = 29;
constexpr std::size_t kOperationColumn = kDeviceColumn + 13;
constexpr std::size_t kFieldsColumn = kOperationColumn + 17;

}  // namespace

TraceLine BeginEntry(TraceFormat format, std::chrono::system_clock::time_point time, std::string_view device,
                     std::string_view operation, std::string_view kind) {
    TraceLine line;
    if (format == TraceFormat::Text) {
        line.UtcTime(time).PadTo(kDeviceColumn).Text(device).PadTo(kOperationColumn).Text(operation);
        line.PadTo(kFieldsColumn);
        return line;
    }
    line.Text("{\"time\":\"").UtcTime(time).Text("\",\"device\":").Quoted(device);
    line.Text(",\"operation\":").Quoted(operation).Text(",\"kind\":").Quoted(kind);
    return line;
}

TraceLine& Key(TraceLine& line, std::string_view key) { return line.Text(",\"").Text(key).Text("\":"); }

std::string_view EndEntry(TraceFormat format, TraceLine& line) {
    return line.Text(format == TraceFormat::Text ? "\n" : "}\n").View();
}

}  // namespace driver
