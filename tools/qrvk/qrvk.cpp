// qrvk: the developer's and the build's tool for resource archives.
//
//   qrvk list ARCHIVE                 types, ids, sizes and names
//   qrvk extract ARCHIVE TYPE ID OUT  one resource's bytes to OUT ("-": stdout)
//   qrvk create ARCHIVE FOLDER        a new archive from the files of FOLDER
//
// In FOLDER every file is one resource, named TYPE.ID or TYPE.ID.NAME: TYPE
// the four characters of the type, ID the decimal id (0 to 65535), NAME the
// resource's name (at most 31 characters). Files whose names start with "."
// are passed over. Resources are added in type and id order, so the same
// folder always gives the same bytes.

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Largest file create takes in; readFile tests it before it loads anything, so a huge file costs
// no memory.
constexpr uint32_t kMaxInput = resMaxResourceSize;

// Returns 2, so a wrong call can be told from a failed operation, for which fail returns 1.
int usage() {
    std::fputs("usage: qrvk list ARCHIVE\n"
               "       qrvk extract ARCHIVE TYPE ID OUT\n"
               "       qrvk create ARCHIVE FOLDER\n",
               stderr);
    return 2;
}

// Prints and hands back status 1, so callers can write "return fail(...)". Code 0 is passed where
// no archive error code exists, such as a failed write to an output file.
int fail(const std::string& what, int32_t code) {
    std::fprintf(stderr, "qrvk: %s (error %d)\n", what.c_str(), int(code));
    return 1;
}

// Goes from the top byte down. Bytes outside printable ASCII become \xNN, and so does the
// backslash itself, which keeps the text unambiguous: 0x53545223 prints as STR#, while a zero byte
// prints as \x00.
std::string typeText(uint32_t type) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char c = uint8_t(type >> shift);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            // Room for the backslash, the x, two digits and the ending zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// The inverse of typeText for plain text: the first byte lands on top, so "MENU" gives 0x4D454E55.
// It counts bytes, not characters, and does not read the \xNN form. A wrong length leaves type
// untouched.
bool parseType(const std::string& text, uint32_t& type) {
    if (text.size() != 4) return false;
    type = 0;
    for (char c : text)
        type = type << 8 | uint8_t(c);
    return true;
}

// Digits alone are taken, so signs and blanks fail. The limit of five digits keeps v at 99999 or
// less, so it cannot overflow before the range test: 65535 passes, 65536 does not. id is written
// on success alone.
bool parseId(const std::string& text, uint16_t& id) {
    if (text.empty() || text.size() > 5) return false;
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    if (v > 0xFFFF) return false;
    id = uint16_t(v);
    return true;
}

// One file of the folder. create gathers and sorts these before it touches the archive, and reads
// the contents later through path.
struct Input {
    uint32_t type;
    uint16_t id;
    std::string name;
    fs::path path;
};

// TYPE.ID or TYPE.ID.NAME
bool parseFileName(const std::string& file, Input& in) {
    // Six is the shortest name: four type bytes, a dot and one digit. The type is cut by position,
    // so it may itself hold a blank or a dot, as in "STR .128".
    if (file.size() < 6 || file[4] != '.') return false;
    if (!parseType(file.substr(0, 4), in.type)) return false;
    // The search starts behind the first dot, and the name is all that follows the second:
    // "PICT.128.my.pic" gives id 128 and the name "my.pic".
    size_t dot = file.find('.', 5);
    std::string id = file.substr(5, dot == std::string::npos ? std::string::npos : dot - 5);
    if (!parseId(id, in.id)) return false;
    in.name = dot == std::string::npos ? "" : file.substr(dot + 1);
    // A second dot with nothing behind it is refused, not taken as "no name".
    return in.name.size() <= resMaxName && (dot == std::string::npos || !in.name.empty());
}

// Replaces the contents of bytes. An empty file succeeds with no bytes; one that cannot be sized
// or opened, or is over the limit, gives false.
bool readFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::error_code error;
    uintmax_t size = fs::file_size(path, error);
    if (error || size > kMaxInput) return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bool(in) || in.eof();
}

// Gives a null archive on failure; callers then ask resGetError for the reason.
resArchive openArchive(const char* path, bool readOnly) {
    fileSpec spec(path, fileEncodingPOSIX);
    return resOpenArchive(&spec, readOnly);
}

// Collects every row before it looks up any resource, so the walk over the ids is finished when
// resFind runs.
int list(const char* path) {
    resArchive a = openArchive(path, true);
    if (!a) return fail(std::string("cannot open ") + path, resGetError());
    struct Row {
        uint32_t type;
        uint16_t id;
    };
    std::vector<Row> rows;
    // Every type of the archive, then its ids in order.
    for (uint32_t type : resArchiveTypes(a)) {
        // The lambda captures nothing; the vector reaches it through the user pointer that
        // resForEachId is given.
        auto collect = [](const resIdEntry* e, void* user) {
            static_cast<std::vector<uint16_t>*>(user)->push_back(e->id);
            return 0;
        };
        std::vector<uint16_t> ids;
        resForEachId(a, type, collect, &ids);
        for (uint16_t id : ids)
            rows.push_back({type, id});
    }
    for (const Row& r : rows) {
        resObject h = resFind(r.type, r.id, a);
        // Holds 31 characters and the ending zero. It starts zeroed, so a resource without a name
        // prints an empty column.
        char name[32] = {};
        resGetInfo(h, nullptr, nullptr, name);
        std::printf("%s %5u %10u %s\n", typeText(r.type).c_str(), unsigned(r.id),
                    unsigned(resGetSize(h)), name);
    }
    resCloseArchive(a, false, true);
    return 0;
}

// Type and id are checked before the archive is opened, so a malformed one ends with the usage
// text and status 2. The bytes are copied out and the archive closed before OUT is opened; a
// missing resource therefore leaves an existing OUT file as it was.
int extract(const char* path, const std::string& typeArg, const std::string& idArg,
            const std::string& out) {
    uint32_t type = 0;
    uint16_t id = 0;
    if (!parseType(typeArg, type) || !parseId(idArg, id)) return usage();
    resArchive a = openArchive(path, true);
    if (!a) return fail(std::string("cannot open ") + path, resGetError());
    resObject h = resFind(type, id, a);
    if (!resIsValid(h)) {
        resCloseArchive(a, false, true);
        return fail("no resource " + typeArg + " " + idArg, resErrNotFound);
    }
    std::vector<uint8_t> bytes(resGetSize(h));
    uint32_t count = uint32_t(bytes.size());
    int32_t code = resReadPartial(h, bytes.data(), &count, 0);
    resCloseArchive(a, false, true);
    if (code) return fail("cannot read the resource", code);
    FILE* f = out == "-" ? stdout : std::fopen(out.c_str(), "wb");
    if (!f) return fail("cannot write " + out, 0);
    // An empty resource skips fwrite but still makes an empty file.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes, so a full disk may show up only here. It stands before "&& ok" so that the
    // file is closed even after a failed write; stdout stays open.
    if (f != stdout) ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : fail("cannot write " + out, 0);
}

// Works in two stages: all names are checked and sorted first, then the archive is written. A
// badly named file thus stops the run while an earlier archive at path still exists.
int create(const char* path, const char* folder) {
    std::vector<Input> inputs;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string file = entry.path().filename().string();
        if (file.empty() || file[0] == '.') continue;
        Input in;
        if (!entry.is_regular_file() || !parseFileName(file, in))
            return fail("not a resource file name: " + file, resErrNullArgument);
        in.path = entry.path();
        inputs.push_back(in);
    }
    // A folder that cannot be opened gives an empty loop above, so the error is looked at after
    // it.
    if (error) return fail(std::string("cannot read the folder ") + folder, error.value());
    // Directory order is unspecified, so the sort is what makes the result repeatable. Ids compare
    // as numbers: 128 comes before 1000, though as text it would come after.
    std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });

    fs::remove(path, error);
    fileSpec spec(path, fileEncodingPOSIX);
    if (int32_t code = resCreateArchive(&spec)) return fail(std::string("cannot create ") + path, code);
    resArchive a = resOpenArchive(&spec, false);
    if (!a) return fail(std::string("cannot open ") + path, resGetError());
    int result = 0;
    for (const Input& in : inputs) {
        std::vector<uint8_t> bytes;
        if (!readFile(in.path, bytes)) {
            result = fail("cannot read " + in.path.string(), 0);
            break;
        }
        resObject h = resAdd(in.type, in.id, in.name.empty() ? nullptr : in.name.c_str());
        // Data is written only to a valid object; otherwise the code comes from the failed resAdd.
        int32_t code = resIsValid(h) ? resWriteData(h, bytes.data(), uint32_t(bytes.size()), 0)
                                     : resGetError();
        if (code) {
            result = fail("cannot add " + in.path.filename().string(), code);
            break;
        }
    }
    // A packed file: compaction leaves no dead space between the blocks.
    int32_t code = resCloseArchive(a, true, true);
    // Closing can fail too, but its error is reported only if nothing failed earlier, so the first
    // message stands alone.
    if (result == 0 && code) result = fail(std::string("cannot write ") + path, code);
    // A partly filled archive is not left behind. This comes after the close, when the file is no
    // longer in use.
    if (result) fs::remove(path, error);
    return result;
}

} // namespace

// Each command needs its exact number of arguments; anything else falls through to usage. memInit
// runs before any archive call.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    memInit();
    std::string command = argv[1];
    if (command == "list" && argc == 3) return list(argv[2]);
    if (command == "extract" && argc == 6) return extract(argv[2], argv[3], argv[4], argv[5]);
    if (command == "create" && argc == 4) return create(argv[2], argv[3]);
    return usage();
}
