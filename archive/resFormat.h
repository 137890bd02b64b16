#pragma once
// The resource archive file format: a 28-byte header, resource data blocks,
// and one directory (type table, then file table). This header holds the
// format's numbers, the header codec, and resDirectory, the in-memory form
// of the directory with its reader and its byte-exact writer. All integers
// on disk are big-endian; four-character codes are stored first character
// most significant.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Codes of the archive layer.
constexpr int32_t resErrNone = 0;
constexpr int32_t resErrBusy = 1;             // enumeration running, empty load, short create
constexpr int32_t resErrCallbackThrew = 5;
constexpr int32_t resErrNullArgument = 9;
constexpr int32_t resErrPastEnd = 10400;      // partial read cut at the resource's end
constexpr int32_t resErrDuplicate = 10401;
constexpr int32_t resErrProtected = 10402;
constexpr int32_t resErrNotFound = 10403;
constexpr int32_t resErrNotArchive = 10404;
constexpr int32_t resErrFixed = 10406;
constexpr int32_t resErrReadOnly = 10407;
constexpr int32_t resErrFull = 10408;         // entries or type table full
constexpr int32_t resErrTooBig = 10450;
constexpr int32_t resErrNotOpen = 10452;
constexpr int32_t resErrHandleInvalid = 10453;
constexpr int32_t resErrLocked = 10454;
constexpr int32_t resErrNotLocked = 10455;
constexpr int32_t resErrNotStarted = 10456;

constexpr uint32_t resFourCC(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

constexpr uint32_t resMagic = resFourCC("QRVK");
constexpr uint32_t resFormType = resFourCC("RSRC");
constexpr uint16_t resVersion = 0x0100;
constexpr uint32_t resHeaderSize = 28;
constexpr uint32_t resEmptyArchiveSize = 36;
constexpr uint32_t resEntrySize = 10;
constexpr uint32_t resMaxResourceSize = 0x7FFFFFF;   // 27 bits
constexpr uint16_t resMaxEntries = 2181;
constexpr uint32_t resMaxTypeTable = 0xFFFF;
constexpr size_t resMaxName = 31;

// Flags of a file-table entry (bits 0-2 of the byte hold size bits 24-26).
constexpr uint8_t resFlagProtected = 0x08;
constexpr uint8_t resFlagRemoved = 0x10;
constexpr uint8_t resFlagKept = 0x20;   // no meaning; kept as found
constexpr uint8_t resFlagFixed = 0x40;

// Header attribute word.
constexpr uint16_t resAttrNoDeadSpace = 0;
constexpr uint16_t resAttrMayHoldDeadSpace = 1;

struct resHeader {
    uint16_t attributes = 0;
    uint32_t fileSize = 0;
    uint32_t directoryOffset = 0;
    uint16_t typeTableSize = 0;
    uint16_t fileTableSize = 0;
};

// Checks magic, form type, version and that the file holds as many bytes as
// the file-size field says; resErrNotArchive otherwise (also for fewer than
// 28 bytes). A longer file is an archive whose last write was cut off after
// its header: the bytes beyond belong to no resource.
int32_t resParseHeader(std::span<const uint8_t> bytes, uint64_t realLength, resHeader& out);
void resWriteHeader(const resHeader& header, uint8_t out[resHeaderSize]);

// The 36 bytes of an archive without resources.
std::vector<uint8_t> resEmptyArchive();

struct resEntry {
    uint32_t offset = 0;
    uint32_t size = 0;    // 27 bits
    uint8_t flags = 0;    // without the size bits
    uint16_t nextFree = 0;
    bool removed() const { return flags & resFlagRemoved; }
};

// One id-table entry; the enumeration callback gets its address.
struct resIdEntry {
    uint16_t id;
    uint16_t index;
};

class resDirectory {
  public:
    // Reads the two tables of an archive whose file is `fileSize` bytes
    // long. Every offset, count and index is checked against the tables and
    // the file: resErrNotArchive for anything that does not hold together.
    static int32_t parse(std::span<const uint8_t> typeTable, std::span<const uint8_t> fileTable,
                         uint32_t fileSize, resDirectory& out);

    // The tables as they go to the file, and their sizes.
    std::vector<uint8_t> typeTableBytes() const;
    std::vector<uint8_t> fileTableBytes() const;
    uint32_t typeTableSize() const;
    uint32_t fileTableSize() const { return 4 + resEntrySize * uint32_t(entries.size()); }
    // Where the name strings begin inside the type table.
    uint32_t nameAreaOffset() const;

    // Resource index (1-based) of a type and id, 0 when absent.
    uint16_t find(uint32_t type, uint16_t id) const;
    // The sorted id entries of a type; empty when the type is absent.
    std::span<const resIdEntry> ids(uint32_t type) const;
    size_t typeCount() const { return types_.size(); }
    // Type codes in ascending order.
    std::vector<uint32_t> typeList() const;

    // Records a resource in the tables: resErrDuplicate for an id or a name
    // (case folded) that its type has already, resErrFull when the type
    // table would pass 0xFFFF bytes. Names are cut to 31 characters.
    int32_t insert(uint32_t type, uint16_t id, const char* name, uint16_t index);
    // Takes a resource's id and name out of the tables; a type left without
    // ids goes too.
    void erase(uint16_t index);
    // Type, id and name of a resource; false when no id entry carries it.
    bool info(uint16_t index, uint32_t* type, uint16_t* id, std::string* name) const;
    // Gives every id and name entry the index newIndex[old - 1].
    void renumber(const std::vector<uint16_t>& newIndex);

    // The file table.
    uint16_t freeHead = 0;
    std::vector<resEntry> entries;

  private:
    struct NameEntry {
        std::string name;
        uint16_t index;
    };
    struct Type {
        uint32_t type;
        std::vector<resIdEntry> ids;      // ascending by id
        std::vector<NameEntry> names;     // ascending by folded name
    };
    const Type* findType(uint32_t type) const;

    // In the order the types were first added: the order of their tables.
    std::vector<Type> types_;
    // Resource indices of the name strings, in the order they were added.
    std::vector<uint16_t> nameOrder_;
};

// Refuses (resErrNotArchive) an archive in which the data of two resources,
// or of a resource and the directory, overlap: a write to one would change
// the other.
int32_t resCheckLayout(const resDirectory& dir, const resHeader& header);

// Name order of the format: bytes compared with bit 0x20 cleared, over the
// name and its NUL.
int resCompareNames(const std::string& a, const std::string& b);
