#include "driver/trace_sink.h"

#include "common/append_file.h"

#include <cerrno>
#include <cstring>

namespace driver {

constinit common::Hook<std::shared_ptr<TraceSink>> traceSinkHook;

TraceWriter WriteToStream(std::FILE* out) {
    return [out](std::string_view entry) -> common::Status {
        if (std::fwrite(entry.data(), 1, entry.size(), out) == entry.size() && std::fflush(out) == 0) {
            return common::Success();
        }
        return common::Failure(std::string("cannot write the trace: ") + std::strerror(errno));
    };
}

void TraceSink::Write(std::string_view entry) {
    const std::lock_guard lock(mutex_);
    if (failure_) return;
    const common::Status written = write_(entry);
    if (!written) failure_ = written.error();
}

common::Status TraceSink::Written() const {
    const std::lock_guard lock(mutex_);
    return failure_ ? common::Failure(*failure_) : common::Success();
}

common::Result<std::shared_ptr<TraceSink>> TraceTo(const std::string& path, TraceFormat format) {
    if (path == "-") return std::make_shared<TraceSink>(format, WriteToStream(stderr));
    common::Result<common::AppendFile> file = common::AppendFile::Open(path, "trace");
    if (!file) return common::Failure(file.error());
    auto shared = std::make_shared<common::AppendFile>(std::move(*file));
    return std::make_shared<TraceSink>(format, [shared](std::string_view entry) { return shared->Append(entry); });
}

common::Status TraceWritten() {
    const std::shared_ptr<TraceSink>& sink = traceSinkHook.Get();
    return sink ? sink->Written() : common::Success();
}

}  // namespace driver
