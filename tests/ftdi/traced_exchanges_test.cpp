// The trace of each kind of exchange through libftdi and the emulated chip:
// the same entry as on the simulated board, under the chip's device name.

#include "support/emulated_chip_fixture.h"
#include "support/trace_capture.h"
#include "support/traced_exchange_cases.h"

#include <gtest/gtest.h>

using namespace traced_exchanges;

using TracedEmulatedChip = EmulatedChipFixture;

TEST_F(TracedEmulatedChip, EachKindOfExchangeIsOneEntryWithItsFacts) {
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        const TraceCapture trace(driver::TraceFormat::Jsonl);
        emulator.Plug(row.settings);
        Install(trace.Around(ftdi::MakeRealBackend()));
        link.Label(row.operation);
        row.run(link);
        const std::vector<std::string> entries = trace.EntriesWith(R"("kind":"exchange")");
        DropBackend();
        ASSERT_FALSE(entries.empty());
        ExpectEntry(entries.back(), row, "FTEMU001:B", false);
    }
}
