#include "eeprom/notice.h"

namespace eeprom {
namespace {

NoticeSink& Sink() {
    static NoticeSink sink;
    return sink;
}

}  // namespace

common::ScopedHook<NoticeSink> SetNoticeSink(NoticeSink sink) { return {Sink(), std::move(sink)}; }

void Notice(std::string_view line) { common::SendLine(Sink(), line); }

}  // namespace eeprom
