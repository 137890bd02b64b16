#pragma once
// Picture file bytes built from the stored layout alone, byte by byte, for
// the tests to compare the writer with and to feed the reader: header
// tables of version 12 and 10, and multi-frame containers with or without
// an identifier.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace picturebytes {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, int v) {
    b.push_back(uint8_t(uint16_t(v) >> 8));
    b.push_back(uint8_t(v));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, int(v >> 16));
    put16(b, int(v & 0xFFFF));
}
inline void putTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// An entry as stored: document coordinates, top, left, bottom, right.
struct Entry {
    const char* type;
    int16_t id;
    int16_t top, left, bottom, right;
    int32_t value = 0;
};

struct Row {
    const char* type;
    int16_t entryId;
    int16_t dataId;
    uint8_t seed; // the identifier's bytes are seed, seed + 1, ...
};

// The tag, type, id and rectangle; the value too from version 11 on.
inline void putEntry(Bytes& b, const Entry& e, bool withValue) {
    putTag(b, "kPcn");
    putTag(b, e.type);
    put16(b, e.id);
    put16(b, e.top);
    put16(b, e.left);
    put16(b, e.bottom);
    put16(b, e.right);
    if (withValue) put32(b, uint32_t(e.value));
}

inline Bytes Identifier(uint8_t seed) {
    Bytes id;
    for (uint8_t i = 0; i < 16; ++i)
        id.push_back(uint8_t(seed + i));
    return id;
}

inline Bytes HeaderV12(std::initializer_list<Entry> entries, std::initializer_list<Row> rows = {}) {
    Bytes b;
    put16(b, int(entries.size()));
    put16(b, 0xFFFD);
    put32(b, 1);
    for (const Entry& e : entries)
        putEntry(b, e, true);
    put16(b, 12);
    put16(b, int(rows.size()));
    for (const Row& r : rows) {
        putTag(b, r.type);
        put16(b, r.entryId);
        put16(b, r.dataId);
        const Bytes id = Identifier(r.seed);
        b.insert(b.end(), id.begin(), id.end());
    }
    return b;
}

inline Bytes HeaderV10(std::initializer_list<Entry> entries) {
    Bytes b;
    put16(b, int(entries.size()));
    for (const Entry& e : entries)
        putEntry(b, e, false);
    return b;
}

// A one-frame container of `frameBytes` bytes of `fill`, with a "GUID"
// chunk of Identifier(seed) unless seed is 0.
inline Bytes Container(uint8_t seed, uint8_t fill, size_t frameBytes = 6) {
    Bytes chunks;
    if (seed) {
        putTag(chunks, "GUID");
        put32(chunks, 16);
        const Bytes id = Identifier(seed);
        chunks.insert(chunks.end(), id.begin(), id.end());
    }
    Bytes b;
    put32(b, 0x33444131); // not interpreted
    put32(b, 8);          // width, height, frame count
    put32(b, 8);
    put32(b, 1);
    put16(b, 1);
    put16(b, 0); // flags
    put16(b, 8); // shared header: width, height, row bytes, format
    put16(b, 8);
    put16(b, 32);
    put16(b, 0x0020);
    put32(b, uint32_t(4 + chunks.size())); // the frame's offset
    b.insert(b.end(), chunks.begin(), chunks.end());
    b.insert(b.end(), frameBytes, fill);
    return b;
}

} // namespace picturebytes
