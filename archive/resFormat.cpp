/*
 * Converts between the archive's bytes and its in-memory form, in both directions. Opening takes
 * the header first, whose fields give the position and sizes of the two tables;
 * resDirectory::parse then checks and loads these, and resCheckLayout compares the ranges that
 * header and directory name. Lookups and edits work on per-type lists of ids and names, joined by
 * a 1-based resource index that also selects the file-table entry. A separate list of indices
 * remembers the order of the name strings, so the writers can lay tables and strings out in the
 * order they were read or added. An edit of names must therefore keep that list in step.
 */
#include "archive/resFormat.h"

#include "framework/text/tString.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t get32(const uint8_t* p) {
    // Each byte is widened before its shift: a plain uint8_t promotes to int, and a byte of 0x80
    // or more shifted by 24 would reach the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace

int resCompareNames(const std::string& a, const std::string& b) {
    // Names are at most 31 bytes, so 32 characters cover the NUL too.
    return strCompareNoCase(a.c_str(), b.c_str(), resMaxName + 1);
}

int32_t resParseHeader(std::span<const uint8_t> bytes, uint64_t realLength, resHeader& out) {
    // Comes before any field is read, since the reads below go up to byte 27 without a check of
    // their own.
    if (bytes.size() < resHeaderSize) return resErrNotArchive;
    const uint8_t* p = bytes.data();
    if (get32(p) != resMagic || get32(p + 8) != resFormType || get16(p + 12) != resVersion)
        return resErrNotArchive;
    // From here on the output is filled before the remaining checks, so after an error it may hold
    // rejected values.
    out.attributes = get16(p + 14);
    out.fileSize = get32(p + 16);
    out.directoryOffset = get32(p + 20);
    out.typeTableSize = get16(p + 24);
    out.fileTableSize = get16(p + 26);
    if (out.fileSize > realLength) return resErrNotArchive;
    // The directory must lie after the header and inside the file.
    uint64_t dirEnd = uint64_t(out.directoryOffset) + out.typeTableSize + out.fileTableSize;
    // The sum is made in 64 bits because the offset comes from the file: 0xFFFFFFF0 plus 0x20
    // bytes of tables would wrap to 0x10 in 32 bits and pass as inside the file.
    if (out.directoryOffset < resHeaderSize || dirEnd > out.fileSize) return resErrNotArchive;
    return resErrNone;
}

void resWriteHeader(const resHeader& h, uint8_t out[resHeaderSize]) {
    put32(out, resMagic);
    // The size at byte 4 leaves out the first 8 bytes, the magic and this field itself: 28 for the
    // 36-byte empty archive. A file size below 8 would wrap.
    put32(out + 4, h.fileSize - 8);
    put32(out + 8, resFormType);
    put16(out + 12, resVersion);
    put16(out + 14, h.attributes);
    put32(out + 16, h.fileSize);
    put32(out + 20, h.directoryOffset);
    put16(out + 24, h.typeTableSize);
    put16(out + 26, h.fileTableSize);
}

std::vector<uint8_t> resEmptyArchive() {
    resDirectory empty;
    std::vector<uint8_t> bytes(resHeaderSize);
    // With no types and no entries each table is only its 4 fixed bytes, so the directory starts
    // right after the header and the file is 28 + 4 + 4 = 36 bytes.
    resHeader h{resAttrNoDeadSpace, resEmptyArchiveSize, resHeaderSize,
                uint16_t(empty.typeTableSize()), uint16_t(empty.fileTableSize())};
    resWriteHeader(h, bytes.data());
    auto types = empty.typeTableBytes();
    auto files = empty.fileTableBytes();
    bytes.insert(bytes.end(), types.begin(), types.end());
    bytes.insert(bytes.end(), files.begin(), files.end());
    return bytes;
}

int32_t resDirectory::parse(std::span<const uint8_t> typeTable, std::span<const uint8_t> fileTable,
                            uint32_t fileSize, resDirectory& out) {
    // Clears whatever the caller's object held. An error return leaves it partly filled, so it is
    // usable only after resErrNone.
    out = resDirectory();
    // File table: free-slot head, count, then exactly count entries.
    if (fileTable.size() < 4) return resErrNotArchive;
    const uint8_t* f = fileTable.data();
    uint16_t count = get16(f + 2);
    // The size must match exactly, not just suffice: 3 entries need 4 + 30 = 34 bytes.
    if (count > resMaxEntries || fileTable.size() != 4 + resEntrySize * size_t(count))
        return resErrNotArchive;
    out.freeHead = get16(f);
    out.entries.resize(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = f + 4 + resEntrySize * i;
        resEntry& r = out.entries[i];
        r.offset = get32(e);
        // The 27-bit size is split: low 16 bits in bytes 4-5, the next 8 in byte 6, the top 3 in
        // the low bits of byte 7, which shares its upper 5 with the flags. Bytes 12 34 56 4B give
        // size 0x03561234 and flags 0x48.
        r.size = uint32_t(get16(e + 4)) | uint32_t(e[6]) << 16 | uint32_t(e[7] & 0x07) << 24;
        r.flags = e[7] & 0xF8;
        r.nextFree = get16(e + 8);
        // The offset and size of a removed slot are not checked, so they must not be relied on as
        // a range in the file.
        if (r.removed()) continue;
        // Live data lies after the header and inside the file.
        if (uint64_t(r.offset) + r.size > fileSize) return resErrNotArchive;
        if (r.size > 0 && r.offset < resHeaderSize) return resErrNotArchive;
    }
    // The free chain: removed entries only, each once.
    std::vector<bool> seen(count + 1u, false);
    // Slots are 1-based and 0 ends the chain. The range test must come first, as it guards both
    // lookups after it, and the step to the next slot runs only once the body has accepted this
    // one. A chain that loops back meets a slot already seen and is refused.
    for (uint16_t slot = out.freeHead; slot != 0; slot = out.entries[slot - 1].nextFree) {
        if (slot > count || seen[slot] || !out.entries[slot - 1].removed()) return resErrNotArchive;
        seen[slot] = true;
    }

    // Type table: name-area offset, type count, entries, tables, names.
    if (typeTable.size() < 4) return resErrNotArchive;
    const uint8_t* t = typeTable.data();
    const size_t size = typeTable.size();
    const size_t nameArea = get16(t);
    const size_t typeCount = get16(t + 2);
    const size_t tablesStart = 4 + 8 * typeCount;
    if (tablesStart > nameArea || nameArea > size) return resErrNotArchive;
    // A table of 4-byte entries after a 2-byte count, inside the tables region.
    auto tableAt = [&](size_t offset, size_t& n) {
        // Both ends are tested: the count must lie before the name area, and so must the entries
        // it announces. At offset 20 a count of 3 ends at 20 + 2 + 12 = 34, so the name area may
        // start at 34 but not at 33.
        if (offset < tablesStart || offset + 2 > nameArea) return false;
        n = get16(t + offset);
        return offset + 2 + 4 * n <= nameArea;
    };
    auto usable = [&](uint16_t index) {
        return index >= 1 && index <= count && !out.entries[index - 1].removed();
    };
    // Declared outside the loop over types, so the marks hold across the whole directory: an entry
    // can have one id and at most one name, whichever types list them.
    std::vector<bool> hasId(count + 1u, false), hasName(count + 1u, false);
    struct Placed {
        size_t tableOffset;
        Type type;
    };
    std::vector<Placed> placed;
    struct NamePlace {
        size_t offset;
        uint16_t index;
    };
    std::vector<NamePlace> names;
    for (size_t i = 0; i < typeCount; ++i) {
        const uint8_t* te = t + 4 + 8 * i;
        Placed p{get16(te + 4), Type{get32(te), {}, {}}};
        // Type codes must rise strictly, which also rules out a type listed twice.
        if (i > 0 && p.type.type <= placed.back().type.type) return resErrNotArchive;
        size_t m = 0, k = 0;
        size_t nameTable = get16(te + 6);
        if (!tableAt(p.tableOffset, m) || !tableAt(nameTable, k)) return resErrNotArchive;
        for (size_t j = 0; j < m; ++j) {
            const uint8_t* ie = t + p.tableOffset + 2 + 4 * j;
            resIdEntry id{get16(ie), get16(ie + 2)};
            if (!usable(id.index) || hasId[id.index]) return resErrNotArchive;
            // Strictly rising ids are what the binary search in find and the lower_bound in insert
            // depend on.
            if (j > 0 && id.id <= p.type.ids.back().id) return resErrNotArchive;
            hasId[id.index] = true;
            p.type.ids.push_back(id);
        }
        for (size_t j = 0; j < k; ++j) {
            const uint8_t* ne = t + nameTable + 2 + 4 * j;
            size_t at = nameArea + get16(ne);
            uint16_t index = get16(ne + 2);
            // The position test keeps size - at below from wrapping, and memchr then stops at the
            // table's end if the string has no NUL.
            if (!usable(index) || hasName[index] || at >= size) return resErrNotArchive;
            const void* nul = std::memchr(t + at, 0, size - at);
            if (!nul) return resErrNotArchive;
            size_t length = static_cast<const uint8_t*>(nul) - (t + at);
            if (length > resMaxName) return resErrNotArchive;
            hasName[index] = true;
            p.type.names.push_back({std::string(reinterpret_cast<const char*>(t + at), length),
                                    index});
            names.push_back({at, index});
        }
        placed.push_back(std::move(p));
    }
    // Every live entry needs an id, or no lookup could reach it; a name is optional.
    for (uint16_t i = 1; i <= count; ++i)
        if (!out.entries[i - 1].removed() && !hasId[i]) return resErrNotArchive;

    // Tables and strings keep the order in which they lie in the file.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.tableOffset < b.tableOffset; });
    for (Placed& p : placed)
        out.types_.push_back(std::move(p.type));
    // Entries that point at one shared string have equal offsets; the stable sort keeps those in
    // the order they were read.
    std::stable_sort(names.begin(), names.end(),
                     [](const NamePlace& a, const NamePlace& b) { return a.offset < b.offset; });
    for (const NamePlace& n : names)
        out.nameOrder_.push_back(n.index);
    // Names shared by several entries in the file are written once each:
    // the tables must still fit when written back.
    if (out.typeTableSize() > resMaxTypeTable) return resErrNotArchive;
    return resErrNone;
}

int32_t resCheckLayout(const resDirectory& dir, const resHeader& header) {
    struct Block {
        uint64_t start, end;
    };
    std::vector<Block> blocks;
    blocks.reserve(dir.entries.size() + 1);
    // The directory counts as a block like any other, so data lying over it is found by the same
    // comparison.
    blocks.push_back({header.directoryOffset,
                      uint64_t(header.directoryOffset) + header.typeTableSize + header.fileTableSize});
    for (const resEntry& e : dir.entries)
        if (!e.removed() && e.size > 0) blocks.push_back({e.offset, uint64_t(e.offset) + e.size});
    std::sort(blocks.begin(), blocks.end(),
              [](const Block& a, const Block& b) { return a.start < b.start; });
    // Comparing neighbours is enough: if each block ends at or before the start of the next, no
    // two can overlap. Blocks that touch, such as 28-100 and 100-200, are accepted.
    for (size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i].start < blocks[i - 1].end) return resErrNotArchive;
    return resErrNone;
}

// Counts 4 fixed bytes, 8 per type entry, two 2-byte counts per type and 4 bytes per id or name.
// One type with 2 ids and 1 name gives 4 + 8 + 4 + 12 = 28. typeTableBytes must lay out its tables
// to match, or they would run into the strings.
uint32_t resDirectory::nameAreaOffset() const {
    uint32_t pos = 4 + 8 * uint32_t(types_.size());
    for (const Type& t : types_)
        pos += 4 + 4 * uint32_t(t.ids.size() + t.names.size());
    return pos;
}

// Adds each name with its NUL. The result is 32 bits wide so that callers can see a total above
// resMaxTypeTable before it is cut to the 16-bit fields.
uint32_t resDirectory::typeTableSize() const {
    uint32_t size = nameAreaOffset();
    for (const Type& t : types_)
        for (const NameEntry& n : t.names)
            size += uint32_t(n.name.size()) + 1;
    return size;
}

std::vector<uint8_t> resDirectory::typeTableBytes() const {
    std::vector<uint8_t> out(typeTableSize());
    uint8_t* p = out.data();
    const uint32_t nameArea = nameAreaOffset();
    put16(p, nameArea);
    put16(p + 2, uint32_t(types_.size()));

    // Strings in the order they were added; remember each one's offset.
    std::vector<const std::string*> nameOf(resMaxEntries + 1u, nullptr);
    for (const Type& t : types_)
        for (const NameEntry& n : t.names)
            nameOf[n.index] = &n.name;
    std::vector<uint16_t> stringOffset(resMaxEntries + 1u, 0);
    uint32_t at = 0;
    for (uint16_t index : nameOrder_) {
        if (!nameOf[index]) continue;
        const std::string& s = *nameOf[index];
        // Offsets count from the start of the name area, as parse reads them, and fit 16 bits as
        // long as the whole table stays within resMaxTypeTable.
        stringOffset[index] = uint16_t(at);
        std::memcpy(p + nameArea + at, s.c_str(), s.size() + 1);
        at += uint32_t(s.size()) + 1;
    }

    // Tables in the order the types were added; entries sorted by type.
    std::vector<std::pair<uint32_t, std::pair<uint16_t, uint16_t>>> typeEntries;
    uint32_t pos = 4 + 8 * uint32_t(types_.size());
    for (const Type& t : types_) {
        uint32_t idTable = pos;
        put16(p + pos, uint32_t(t.ids.size()));
        pos += 2;
        for (const resIdEntry& id : t.ids) {
            put16(p + pos, id.id);
            put16(p + pos + 2, id.index);
            pos += 4;
        }
        uint32_t nameTable = pos;
        put16(p + pos, uint32_t(t.names.size()));
        pos += 2;
        for (const NameEntry& n : t.names) {
            put16(p + pos, stringOffset[n.index]);
            put16(p + pos + 2, n.index);
            pos += 4;
        }
        typeEntries.push_back({t.type, {uint16_t(idTable), uint16_t(nameTable)}});
    }
    // Only the type entries are sorted, since parse demands rising codes; the tables stay where
    // they are. If type 9 was added before type 5, the table of 9 lies first but the entry of 5
    // comes first.
    std::sort(typeEntries.begin(), typeEntries.end());
    for (size_t i = 0; i < typeEntries.size(); ++i) {
        uint8_t* te = p + 4 + 8 * i;
        put32(te, typeEntries[i].first);
        put16(te + 4, typeEntries[i].second.first);
        put16(te + 6, typeEntries[i].second.second);
    }
    return out;
}

std::vector<uint8_t> resDirectory::fileTableBytes() const {
    std::vector<uint8_t> out(fileTableSize());
    uint8_t* p = out.data();
    put16(p, freeHead);
    put16(p + 2, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const resEntry& r = entries[i];
        uint8_t* e = p + 4 + resEntrySize * i;
        put32(e, r.offset);
        put16(e + 4, r.size & 0xFFFF);
        e[6] = uint8_t(r.size >> 16);
        // Reverses the split made in parse: size 0x03561234 with flags 0x48 gives 0x4B here. Size
        // bits above the 27th would be dropped without notice.
        e[7] = uint8_t((r.flags & 0xF8) | ((r.size >> 24) & 0x07));
        put16(e + 8, 0);   // the free chain is not stored beyond its head
    }
    return out;
}

// The pointer goes into types_, so adding or erasing a type can invalidate it.
const resDirectory::Type* resDirectory::findType(uint32_t type) const {
    for (const Type& t : types_)
        if (t.type == type) return &t;
    return nullptr;
}

// A binary search without branches on the data: the halving step is a
// conditional move, so lookups of scattered ids do not stall the processor
// on mispredicted jumps.
uint16_t resDirectory::find(uint32_t type, uint16_t id) const {
    const Type* t = nullptr;
    for (const Type& candidate : types_)
        if (candidate.type == type) {
            t = &candidate;
            break;
        }
    // A type may have been read with an empty id table, and the final comparison below would then
    // read past it.
    if (!t || t->ids.empty()) return 0;
    const resIdEntry* base = t->ids.data();
    // If the id is present it stays among the n entries from base on. Looking for 40 in 10, 20,
    // 30, 40, 50: half 2 sees 20 and moves to 30 (n = 3), half 1 sees 30 and moves to 40 (n = 2),
    // half 1 sees 40 and stays (n = 1). An absent id ends on some other entry, which the last test
    // turns into 0.
    for (size_t n = t->ids.size(); n > 1;) {
        size_t half = n / 2;
        base = base[half - 1].id < id ? base + half : base;
        n -= half;
    }
    return base->id == id ? base->index : 0;
}

std::span<const resIdEntry> resDirectory::ids(uint32_t type) const {
    const Type* t = findType(type);
    if (!t) return {};
    // A view of the stored vector, not a copy: an insert or erase can leave it dangling.
    return t->ids;
}

std::vector<uint32_t> resDirectory::typeList() const {
    std::vector<uint32_t> list;
    for (const Type& t : types_)
        list.push_back(t.type);
    std::sort(list.begin(), list.end());
    return list;
}

// All checks run before the first change, so an error leaves the tables as they were. The index is
// stored unchecked; it must be from 1 to resMaxEntries, because typeTableBytes uses it to address
// arrays of that size.
int32_t resDirectory::insert(uint32_t type, uint16_t id, const char* name, uint16_t index) {
    std::string cut;
    // strnlen reads at most 31 bytes, so a longer name needs no NUL within them. A null or empty
    // name makes an unnamed resource.
    if (name) cut.assign(name, strnlen(name, resMaxName));
    const bool named = !cut.empty();
    Type* t = const_cast<Type*>(findType(type));

    auto idAt = t ? std::lower_bound(t->ids.begin(), t->ids.end(), id,
                                     [](const resIdEntry& e, uint16_t v) { return e.id < v; })
                  : std::vector<resIdEntry>::iterator();
    if (t && idAt != t->ids.end() && idAt->id == id) return resErrDuplicate;
    if (t && named)
        for (const NameEntry& n : t->names)
            if (resCompareNames(n.name, cut) == 0) return resErrDuplicate;

    // An id entry takes 4 bytes, a new type 8 for its entry and 4 for its two counts, a name 4
    // plus its length and NUL. A first resource named "abc" adds 4 + 12 + 8 = 24.
    uint32_t grows = 4 + (t ? 0 : 8 + 4) + (named ? 4 + uint32_t(cut.size()) + 1 : 0);
    if (typeTableSize() + grows > resMaxTypeTable) return resErrFull;

    if (!t) {
        types_.push_back(Type{type, {}, {}});
        // Taken after the push_back, which may move the types; idAt had no list to point into
        // until now.
        t = &types_.back();
        idAt = t->ids.begin();
    }
    t->ids.insert(idAt, resIdEntry{id, index});
    if (named) {
        // Keeps the names in the order of resCompareNames, while nameOrder_ below records when
        // each string was added.
        auto at = std::upper_bound(t->names.begin(), t->names.end(), cut,
                                   [](const std::string& v, const NameEntry& e) {
                                       return resCompareNames(v, e.name) < 0;
                                   });
        t->names.insert(at, NameEntry{cut, index});
        nameOrder_.push_back(index);
    }
    return resErrNone;
}

void resDirectory::erase(uint16_t index) {
    // Erasing a type yields the iterator to the one after it, so the loop steps forward only past
    // a type it keeps. Any type without ids is dropped, even if this index was never in it.
    for (auto t = types_.begin(); t != types_.end();) {
        std::erase_if(t->ids, [&](const resIdEntry& e) { return e.index == index; });
        std::erase_if(t->names, [&](const NameEntry& e) { return e.index == index; });
        if (!t->ids.empty()) {
            ++t;
            continue;
        }
        // Names still listed under a type that goes must leave nameOrder_ too, or it would keep
        // indices whose strings are gone.
        for (const NameEntry& n : t->names)
            std::erase(nameOrder_, n.index);
        t = types_.erase(t);
    }
    std::erase(nameOrder_, index);
}

bool resDirectory::info(uint16_t index, uint32_t* type, uint16_t* id, std::string* name) const {
    for (const Type& t : types_) {
        for (const resIdEntry& e : t.ids) {
            if (e.index != index) continue;
            if (type) *type = t.type;
            if (id) *id = e.id;
            if (name) {
                name->clear();
                // Searches every type, because parse accepts a name listed under another type than
                // the id. An unnamed resource leaves the string empty.
                for (const Type& u : types_)
                    for (const NameEntry& n : u.names)
                        if (n.index == index) *name = n.name;
            }
            return true;
        }
    }
    return false;
}

// Ids, names and nameOrder_ must change together, since the index is all that links them. Each is
// mapped once from its old value, so {2, 1} swaps resources 1 and 2. Indices outside the list stay
// as they are, and the file-table entries are not moved here.
void resDirectory::renumber(const std::vector<uint16_t>& newIndex) {
    auto map = [&](uint16_t& index) {
        if (index >= 1 && index <= newIndex.size()) index = newIndex[index - 1];
    };
    for (Type& t : types_) {
        for (resIdEntry& e : t.ids)
            map(e.index);
        for (NameEntry& n : t.names)
            map(n.index);
    }
    for (uint16_t& index : nameOrder_)
        map(index);
}
