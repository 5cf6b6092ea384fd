#include "driver/trace_sink.h"

#include "common/append_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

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

TraceSink::TraceSink(TraceFormat format, TraceWriter write)
    : format_(format), write_(std::move(write)), writer_([this] { WriteAll(); }) {}

TraceSink::~TraceSink() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    handedOver_.notify_one();
    writer_.join();
}

void TraceSink::Write(std::string entry) {
    Write([entry = std::move(entry)] { return entry; });
}

void TraceSink::Write(TraceEntry entry) {
    {
        std::unique_lock lock(mutex_);
        taken_.wait(lock, [this] { return waiting_.size() < kWaiting; });
        if (failure_) return;
        waiting_.push_back(std::move(entry));
    }
    handedOver_.notify_one();
}

// What the writer thread has not begun on yet is written here, at once:
// waiting for the thread to wake would cost more than the writes do.
common::Status TraceSink::Written() {
    std::unique_lock lock(mutex_);
    while (!waiting_.empty() || writing_) {
        if (writing_) taken_.wait(lock);
        else WriteNext(lock);
    }
    return failure_ ? common::Failure(*failure_) : common::Success();
}

void TraceSink::WriteAll() {
    std::unique_lock lock(mutex_);
    while (true) {
        handedOver_.wait(lock, [this] { return !writing_ && (ending_ || !waiting_.empty()); });
        if (waiting_.empty()) return;
        WriteNext(lock);
    }
}

// The first entry waiting, by whoever holds `lock` and finds no one else
// writing: one at a time, in the order handed over, each in its own write,
// so a write that fails takes only its own entry with it.
void TraceSink::WriteNext(std::unique_lock<std::mutex>& lock) {
    const TraceEntry entry = std::move(waiting_.front());
    waiting_.pop_front();
    writing_ = true;
    lock.unlock();
    const common::Status written = write_(entry());
    lock.lock();
    writing_ = false;
    if (!written) {
        failure_ = written.error();
        waiting_.clear();
    }
    taken_.notify_all();
    handedOver_.notify_one();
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
