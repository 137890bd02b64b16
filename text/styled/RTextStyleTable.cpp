/*
 * Holds style runs as one block of bytes, a two-byte count and then records of fixed size, and
 * converts it from and to a MultiStyleStorage. A cursor, index with its pointer current, selects
 * the record that the getters and setters work on; SetData puts it on the first record, and Seek
 * and Next move it. StylesToTable allocates a table and fills it record by record, while
 * StylesFromTable reads the records back and repairs the ranges. Without a current record the
 * setters do nothing and the numeric getters answer 0.
 */
#include "text/styled/RTextStyleTable.h"

#include "text/styled/FontHelpers.h"

#include "documents/pages/StoredStyleTable.h"
#include "framework/memory/memory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Pictorion {

namespace {

// Offsets of a record's fields.
constexpr size_t kStartAt = 2;
// The name has the 32 bytes from 6 to 37, up to the face byte at 38.
constexpr size_t kFontNameAt = 6;
constexpr size_t kFaceAt = 38;
// Byte 39 belongs to no field here and keeps the 0 that Allocate gives it.
constexpr size_t kSizeAt = 40;
constexpr size_t kColorAt = 42;

uint32_t BE32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The colour words are stored low byte first, unlike the count, the start and the size: 0x1234 is
// the bytes 34 12. Mixing up the two orders would change stored colours.
uint16_t LE16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void PutLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

} // namespace

RTextStyleTable::RTextStyleTable(const void* bytes, size_t size) {
    SetData(bytes, size);
}

RTextStyleTable::~RTextStyleTable() {
    Clear();
}

bool RTextStyleTable::SetData(const void* bytes, size_t size) {
    // The old table is gone even when the new bytes are then refused, which leaves an empty table.
    // The bytes must not lie in this table's own block, as it is freed here before the copy.
    Clear();
    first = current = nullptr;
    index = count = 0;
    // The same rule as the text objects' stored tables.
    if (!RStoredStyleTable::IsWhole(bytes, size)) return false;
    memObject* block = memAllocHandle(uint32_t(size));
    // The block stays locked until Clear, because first and current are plain pointers into it.
    auto* b = block ? static_cast<uint8_t*>(memLockHandle(block)) : nullptr;
    if (!b) {
        if (block) memFreeHandle(block);
        return false;
    }
    std::memcpy(b, bytes, size);
    data = block;
    first = current = b + kCountSize;
    index = 0;
    // High byte first: the bytes 1 and 2 make a count of 258.
    count = uint16_t(b[0] << 8 | b[1]);
    return true;
}

void RTextStyleTable::Allocate(uint16_t n) {
    if (n == 0) return;
    // Every byte a record does not set stays 0, so that nothing of the heap
    // goes into a picture.
    std::vector<uint8_t> bytes(DataSizeFor(n), 0);
    bytes[0] = uint8_t(n >> 8);
    bytes[1] = uint8_t(n);
    // SetData copies the bytes, so the vector may go. A failure shows in the count, which is then
    // 0.
    SetData(bytes.data(), bytes.size());
}

void RTextStyleTable::Clear() {
    if (!data) return;
    memUnlockHandle(data);
    memFreeHandle(data);
    data = nullptr;
    first = current = nullptr;
    index = count = 0;
}

const uint8_t* RTextStyleTable::GetData() const {
    // Steps back over the count, so the result points at the whole table as SetData took it.
    return first ? first - kCountSize : nullptr;
}

void RTextStyleTable::Seek(uint16_t i) {
    // The test also refuses an empty table, so current never leaves the records.
    if (i >= count) throw std::out_of_range("inscorrect new position");
    index = i;
    current = first + size_t(i) * kRecordSize;
}

uint16_t RTextStyleTable::Next() {
    // On the last record the cursor stays put, so a loop may call Next once more after its last
    // pass. With a count of 3, index 2 remains 2.
    if (uint32_t(index) + 1 < count) {
        ++index;
        current = first + size_t(index) * kRecordSize;
    }
    return index;
}

uint32_t RTextStyleTable::GetStart() const {
    return current ? BE32(current + kStartAt) : 0;
}

void RTextStyleTable::SetStart(uint32_t start) {
    if (current) PutBE32(current + kStartAt, start);
}

void RTextStyleTable::GetFontName(char* buffer, size_t bufferSize) const {
    // A buffer smaller than the whole name field is left untouched, not even emptied.
    if (!buffer || bufferSize < kFontNameField) return;
    if (!current) {
        buffer[0] = '\0';
        return;
    }
    const char* field = reinterpret_cast<const char*>(current + kFontNameAt);
    // The stored name may fill its field without a terminator, so the search for its end is
    // bounded and one is added below.
    const size_t n = strnlen(field, kLongestReadName);
    std::memcpy(buffer, field, n);
    buffer[n] = '\0';
}

void RTextStyleTable::SetFontName(const char* name) {
    if (!current || !name) return;
    // Looking one byte past the limit is enough to tell a name that is too long, which is then
    // ignored and leaves the field as it was.
    const size_t n = strnlen(name, kLongestWrittenName + 1);
    if (n > kLongestWrittenName) return;
    std::memcpy(current + kFontNameAt, name, n + 1);
}

uint8_t RTextStyleTable::GetFace() const {
    return current ? current[kFaceAt] : 0;
}

void RTextStyleTable::SetFace(uint8_t face) {
    if (current) current[kFaceAt] = face;
}

int16_t RTextStyleTable::GetSize() const {
    return current ? int16_t(current[kSizeAt] << 8 | current[kSizeAt + 1]) : 0;
}

void RTextStyleTable::SetSize(int16_t size) {
    if (!current) return;
    current[kSizeAt] = uint8_t(uint16_t(size) >> 8);
    current[kSizeAt + 1] = uint8_t(size);
}

void RTextStyleTable::GetColor(uint16_t* red, uint16_t* green, uint16_t* blue) const {
    const uint8_t* c = current ? current + kColorAt : nullptr;
    if (red) *red = c ? LE16(c) : 0;
    if (green) *green = c ? LE16(c + 2) : 0;
    if (blue) *blue = c ? LE16(c + 4) : 0;
}

void RTextStyleTable::SetColor(uint16_t red, uint16_t green, uint16_t blue) {
    if (!current) return;
    PutLE16(current + kColorAt, red);
    PutLE16(current + kColorAt + 2, green);
    PutLE16(current + kColorAt + 4, blue);
}

OSStatus StylesToTable(const MultiStyleStorage* storage, RTextStyleTable* table, uint32_t* size) {
    if (!storage) return kATSUParamErr;
    const size_t n = storage->runs.size();
    // The table's count has 16 bits, so 65535 runs are the most it can hold.
    if (n > UINT16_MAX) return kATSUParamErr;
    // Told before the table is needed, so a call without a table serves to ask for the size.
    if (size) *size = RTextStyleTable::DataSizeFor(uint16_t(n));
    if (!table) return kATSUNoErr;
    table->Allocate(uint16_t(n));
    // Allocate returns no status; a count that differs from n is how its failure shows.
    if (n > 0 && table->GetCount() != n) return kATSUMemFullErr;
    for (const MultiStyleSpec& run : storage->runs) {
        const ATSUIStyle* style = run.style.get();
        // Allocate has left the cursor on the first record, so no Seek is needed before the loop.
        table->SetStart(run.start);
        uint8_t face = 0;
        if (StyleIsBold(style)) face |= RTextStyleTable::kBold;
        if (StyleIsItalic(style)) face |= RTextStyleTable::kItalic;
        if (StyleIsUnderlined(style)) face |= RTextStyleTable::kUnderline;
        table->SetFace(face);
        table->SetSize(StyleSize(style));
        uint16_t color[3];
        // The status can be ignored: an unset colour fills in black.
        StyleColor(style, color);
        table->SetColor(color[0], color[1], color[2]);
        char name[RTextStyleTable::kFontNameField];
        const OSStatus found = StyleFontName(style, name, sizeof name);
        // Stops at the first run whose font has no name to store; the records before it stay
        // written.
        if (found != kATSUNoErr) return found;
        // Cuts the name to the length that GetFontName can read back.
        name[RTextStyleTable::kLongestReadName] = '\0';
        table->SetFontName(name);
        table->Next();
    }
    return kATSUNoErr;
}

std::unique_ptr<MultiStyleStorage> StylesFromTable(RTextStyleTable* table, uint32_t textLength,
                                                   const FontListLookup& fontList) {
    if (!table || table->GetCount() == 0) return nullptr;
    const uint16_t n = table->GetCount();
    // The caller may have left the cursor anywhere. Afterwards it stands on the last record.
    table->Seek(0);
    struct Record {
        ATSUIStyle style;
        uint32_t start;
    };
    std::vector<Record> records;
    records.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        Record r;
        const uint8_t face = table->GetFace();
        const uint8_t on = 1;
        if (face & RTextStyleTable::kBold) r.style.Set(kATSUBoldTag, 1, &on);
        if (face & RTextStyleTable::kItalic) r.style.Set(kATSUItalicTag, 1, &on);
        if (face & RTextStyleTable::kUnderline) r.style.Set(kATSUUnderlineTag, 1, &on);
        // The shift is done unsigned so that a negative size is well defined. Set refuses a size
        // of 0 or less, which leaves the attribute unset and the run at the system size.
        const Fixed size = Fixed(uint32_t(int32_t(table->GetSize())) << 16);
        r.style.Set(kATSUSizeTag, sizeof size, &size);
        ATSURGBColor color;
        table->GetColor(&color.red, &color.green, &color.blue);
        r.style.Set(kATSUColorTag, sizeof color, &color);
        char name[RTextStyleTable::kFontNameField];
        table->GetFontName(name, sizeof name);
        // The caller's font list goes first and the face table second. If neither knows the name,
        // or Set refuses the id, the font stays unset and the run takes the system font.
        ATSUFontID font = fontList ? fontList(name) : kATSUInvalidFontID;
        if (font == kATSUInvalidFontID &&
            FindFontByName(name, &font, kFontFamilyName) != kATSUNoErr)
            font = kATSUInvalidFontID;
        if (font != kATSUInvalidFontID) r.style.Set(kATSUFontTag, sizeof font, &font);
        // Starts come from the file: the first run starts at 0, and no start
        // goes back or past the text's end.
        const uint32_t previous = records.empty() ? 0 : records.back().start;
        r.start = i == 0 ? 0 : std::clamp(table->GetStart(), previous, textLength);
        records.push_back(std::move(r));
        table->Next();
    }
    auto storage = std::make_unique<MultiStyleStorage>();
    for (size_t i = 0; i < records.size(); ++i) {
        // A run ends where the next starts, which is why the starts are gathered first. With
        // stored starts 0, 5 and 3 in a text of 10, the third becomes 5: the lengths are 5, 0 and
        // 5, and the second run is dropped.
        const uint32_t end = i + 1 < records.size() ? records[i + 1].start : textLength;
        const uint32_t length = end - records[i].start;
        if (length > 0) storage->Append(&records[i].style, records[i].start, length);
    }
    // An empty text keeps one run, in the first record's style.
    if (storage->runs.empty()) storage->Append(&records.front().style, 0, 0);
    return storage;
}

} // namespace Pictorion
