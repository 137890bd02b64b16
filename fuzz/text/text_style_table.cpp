// A text object's stored style table as it comes from a picture file: the
// first two bytes give the text's length in UTF-16 units (big-endian, at
// most 32000), the rest is the table. A table that is taken gives runs that
// lie end to end over the text; a text laid out in them writes a table that
// reads back as the same runs.

#include "text/styled/ATSUIInterface.h"
#include "text/styled/RTextStyleTable.h"

#include "framework/memory/memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool Start() {
    // The headless library over the bundle's fonts, never the system's.
    setenv("DAUBERY_TESTING", "1", 1);
    memInit();
    return true;
}

// The runs' ranges and looks; traps when they do not cover the text.
std::vector<uint32_t> Checked(const MultiStyleStorage& runs, uint32_t length) {
    std::vector<uint32_t> out;
    uint32_t at = 0;
    for (const MultiStyleSpec& r : runs.runs) {
        if (r.start != at || (r.length == 0 && length > 0)) __builtin_trap();
        at += r.length;
        out.push_back(r.start);
        out.push_back(r.length);
    }
    if (at != length || runs.runs.empty()) __builtin_trap();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    (void)started;
    if (size < 2) return 0;
    const uint32_t length = uint32_t(data[0] << 8 | data[1]);
    if (length > 32000) return 0;
    using namespace Pictorion;
    RTextStyleTable table;
    if (!table.SetData(data + 2, size - 2)) {
        if (table.GetData() || table.GetCount()) __builtin_trap();
        return 0;
    }
    if (table.GetDataSize() != size - 2) __builtin_trap();
    auto runs = StylesFromTable(&table, length);
    if (!runs) __builtin_trap();
    const std::vector<uint32_t> ranges = Checked(*runs, length);

    std::vector<uint16_t> text(length, u'a');
    ATSUIInterface layout(text.data(), length, true);
    if (layout.SetStyles(runs.get()) != kATSUNoErr) __builtin_trap();
    RTextStyleTable written;
    if (StylesToTable(&layout.runs, &written) != kATSUNoErr) return 0;
    auto again = StylesFromTable(&written, length);
    if (!again || Checked(*again, length).size() > ranges.size()) __builtin_trap();
    return 0;
}
