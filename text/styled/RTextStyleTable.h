#pragma once
// Pictorion::RTextStyleTable: the stored form of a text's style runs, as a
// text object keeps it in its 'tSTL' resource: a big-endian 16-bit count n
// (at least 1), then n records of 48 bytes, n x 48 + 2 bytes in all.
//
// A record, from its first byte:
//   0  2  unused (0)
//   2  4  start, in UTF-16 units, big-endian
//   6 32  font family name, zero-terminated (at most 30 bytes written, 31
//         read)
//  38  1  face: bit 0 bold, bit 1 italic, bit 2 underline
//  39  1  unused (0)
//  40  2  size in points, signed, big-endian
//  42  6  red, green, blue, 16 bits each, little-endian
//
// StylesToTable and StylesFromTable convert between a table and the runs of
// an editor.

#include "framework/memory/memObject.h"
#include "text/styled/MultiStyleStorage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Pictorion {

class RTextStyleTable {
  public:
    static constexpr uint32_t kRecordSize = 48;
    static constexpr uint32_t kCountSize = 2;
    static constexpr size_t kFontNameField = 32;
    // The longest name SetFontName writes, and GetFontName reads.
    static constexpr size_t kLongestWrittenName = 30;
    static constexpr size_t kLongestReadName = 31;
    // Face bits.
    static constexpr uint8_t kBold = 1;
    static constexpr uint8_t kItalic = 2;
    static constexpr uint8_t kUnderline = 4;

    explicit RTextStyleTable(const void* bytes = nullptr, size_t size = 0);
    ~RTextStyleTable();
    RTextStyleTable(const RTextStyleTable&) = delete;
    RTextStyleTable& operator=(const RTextStyleTable&) = delete;

    // Frees the table it holds, then takes a copy of the bytes when they are
    // a whole table (count above 0, count x 48 + 2 bytes), the first record
    // current; otherwise it stays empty. True when taken.
    bool SetData(const void* bytes, size_t size);
    // A new table of n zeroed records (nothing for 0).
    void Allocate(uint16_t n);
    void Clear();

    const uint8_t* GetData() const;
    uint16_t GetCount() const { return count; }
    uint32_t GetDataSize() const { return DataSizeFor(count); }
    // n x 48 + 2, 0 for no records.
    static constexpr uint32_t DataSizeFor(uint16_t n) {
        return n ? uint32_t(n) * kRecordSize + kCountSize : 0;
    }

    // Makes record i current; std::out_of_range for an i not below the count.
    void Seek(uint16_t i);
    // The next record becomes current unless this is the last; the index.
    uint16_t Next();

    // The current record's fields.
    uint32_t GetStart() const;
    void SetStart(uint32_t start);
    // Copies at most 31 bytes and a zero, only into a buffer of 32 bytes or
    // more.
    void GetFontName(char* buffer, size_t bufferSize) const;
    // Writes the name with its zero when it has at most 30 bytes; a longer
    // one leaves the field as it was.
    void SetFontName(const char* name);
    uint8_t GetFace() const;
    void SetFace(uint8_t face);
    int16_t GetSize() const;
    void SetSize(int16_t size);
    void GetColor(uint16_t* red, uint16_t* green, uint16_t* blue) const;
    void SetColor(uint16_t red, uint16_t green, uint16_t blue);

  private:
    memObject* data = nullptr;
    uint8_t* first = nullptr;
    uint8_t* current = nullptr;
    uint16_t index = 0;
    uint16_t count = 0;
};

// The font a family name stands for in a font list: kATSUInvalidFontID when
// the list gives none.
using FontListLookup = std::function<ATSUFontID(const char* familyName)>;

// Writes the runs into the table, one record a run, stopping at the first
// failure; *size (when given) the table's size. 0, kATSUParamErr without
// runs, or the failing status (a font without a family name).
OSStatus StylesToTable(const MultiStyleStorage* storage, RTextStyleTable* table,
                       uint32_t* size = nullptr);
// The runs of a table for a text of textLength units, for the caller to
// own: each record's font found by its family name in the font list (when
// given), else by the family name among the fonts, else left to the system
// font. Starts that go back or pass the text's end are held to it, the first
// run starts at 0 and empty runs are dropped (one stays for an empty text).
// None without a table or records.
std::unique_ptr<MultiStyleStorage> StylesFromTable(RTextStyleTable* table, uint32_t textLength,
                                                   const FontListLookup& fontList = nullptr);

} // namespace Pictorion
