#include "eeprom/notice.h"

#include <cerrno>
#include <cstdio>

namespace eeprom {
namespace {

NoticeSink& Sink() {
    static NoticeSink sink;
    return sink;
}

}  // namespace

common::ScopedHook<NoticeSink> SetNoticeSink(NoticeSink sink) { return {Sink(), std::move(sink)}; }

void Notice(std::string_view line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fprintf(stderr, "%s: %.*s\n", program_invocation_short_name, static_cast<int>(line.size()), line.data());
}

}  // namespace eeprom
