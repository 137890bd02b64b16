// A text object's record and style table as they come from a picture file:
// the first two bytes give the style table's length, the table follows and
// the rest is the 'tTXT' record. The record is read, then loaded into an
// editor with the table, as a shown text object does.
#include "documents/pages/RTextPageObject.h"
#include "documents/tests/pages/EngineFakes.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "fuzz/documents/TwoParts.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

bool Start() {
    memInit();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    (void)started;
    TwoParts input;
    if (!SplitTwoParts(data, size, &input)) return 0;
    using namespace Pictorion;
    const uint8_t* table = input.first;
    const size_t tableSize = input.firstSize;
    const uint8_t* record = input.second;
    const size_t recordSize = input.secondSize;

    RTextRecordFields fields;
    if (ReadTextRecord(record, recordSize, &fields)) {
        // Everything read lies inside the record, and the name ends in it.
        if (fields.text < reinterpret_cast<const char*>(record) ||
            fields.text + fields.textLength > reinterpret_cast<const char*>(record + recordSize))
            __builtin_trap();
        if (std::memchr(fields.fontName, 0, sizeof fields.fontName) == nullptr) __builtin_trap();
    }

    RStoredStyleTable stored;
    stored.SetData(table, tableSize);
    if (stored.HasRecords() &&
        stored.GetDataSize() != RStoredStyleTable::DataSizeFor(stored.GetCount()))
        __builtin_trap();

    // The record as a text object holds it, loaded into an editor.
    RTextPageObject text(kTextObjectType, 1);
    void* block = memAllocPtr(uint32_t(recordSize ? recordSize : 1));
    if (!block) return 0;
    if (recordSize) std::memcpy(block, record, recordSize);
    text.SetContent(block, uint32_t(recordSize));
    enginefakes::FakeTextEditor editor;
    text.LoadIntoEditor(&editor, true, true);
    return 0;
}
