// artlib: the header of an art library, written into a folder of resource
// files for qrvk ("tBMP.6000" and the like) with the program's own header
// writer, so that the build and the program write libraries alike.
//
//   artlib header FOLDER TYPE[/ITEMTYPE] [ID "TITLE" ...]
//   artlib thumbs FOLDER OFFSET
//
// Every "TYPE.ID" file of the folder becomes an item, in id order (the
// files "ITEMTYPE.ID" when the items are resources of another type, as the
// stamps library's pictures are); a
// "tTHM.ID" file beside it is its thumbnail. Each ID "TITLE" pair writes
// the item's title as "tATX.ID" (UTF-8, no terminating zero).
//
// "thumbs" makes every "tBMP.N" of the folder with N above OFFSET the
// thumbnail "tTHM.(N - OFFSET)", so that an art source can draw the
// thumbnails beside the items; run it before "header".
//
// TYPE "t3DA" writes a frames library: the items are 3-D animations kept
// as "tSWF.ID" files, the header the sticker type with form word 16.

#include "documents/library/RLibHeader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;
using Pictorion::RLibHeader;

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "artlib: %s\n", what.c_str());
    return 1;
}

uint32_t typeCode(const std::string& text) {
    uint32_t code = 0;
    for (char c : text)
        code = code << 8 | uint8_t(c);
    return code;
}

bool write(const fs::path& file, const void* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

} // namespace

int thumbs(const fs::path& folder, const char* offsetText) {
    char* end = nullptr;
    const long offset = std::strtol(offsetText, &end, 10);
    if (!end || *end || offset < 1 || offset > 32767) return fail("bad offset");
    std::error_code error;
    std::map<fs::path, fs::path> moves;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 6 || name.compare(0, 5, "tBMP.") != 0) continue;
        const long id = std::atol(name.c_str() + 5);
        if (id > offset) moves[entry.path()] = folder / ("tTHM." + std::to_string(id - offset));
    }
    if (error) return fail("cannot list " + folder.string());
    for (const auto& [from, to] : moves) {
        fs::rename(from, to, error);
        if (error) return fail("cannot rename " + from.string());
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "thumbs") return thumbs(argv[2], argv[3]);
    const std::string types = argc >= 4 ? argv[3] : "";
    if (argc < 4 || std::string(argv[1]) != "header" || (types.size() != 4 && types.size() != 9) ||
        (types.size() == 9 && types[4] != '/') || argc % 2 != 0)
        return fail("usage: artlib header FOLDER TYPE[/ITEMTYPE] [ID \"TITLE\" ...]");
    const fs::path folder = argv[2];
    const std::string type = types.substr(0, 4);
    const std::string itemType = types.size() == 9 ? types.substr(5) : type;
    std::map<int, std::string> titles;
    for (int i = 4; i + 1 < argc; i += 2) {
        char* end = nullptr;
        const long id = std::strtol(argv[i], &end, 10);
        if (!end || *end || id < 1 || id > 32767) return fail(std::string("bad id ") + argv[i]);
        titles[int(id)] = argv[i + 1];
    }
    std::map<int, bool> items; // id -> has a thumbnail
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 6 || name.compare(0, 5, itemType + ".") != 0) continue;
        const int id = std::atoi(name.c_str() + 5);
        if (id < 1 || id > 32767 || std::to_string(id) != name.substr(5))
            return fail("bad item file " + name);
        items[id] = fs::exists(folder / ("tTHM." + std::to_string(id)));
    }
    if (error) return fail("cannot list " + folder.string());
    for (const auto& [id, title] : titles) {
        if (!items.count(id)) return fail("a title for no item: " + std::to_string(id));
        if (!write(folder / ("tATX." + std::to_string(id)), title.data(), title.size()))
            return fail("cannot write a title");
    }
    // A frames library ('t3DA') keeps its items as stickers: its header
    // names the sticker type with the frames form word.
    const bool frames = type == "t3DA";
    RLibHeader header;
    header.SetContentType(frames ? typeCode("tSWF") : typeCode(type));
    for (const auto& [id, thumbnail] : items) {
        header.AddEntry(int16_t(id), thumbnail ? int16_t(id) : 0, Pictorion::kLibThumbnailType);
        if (titles.count(id)) header.SetEntryIds(int16_t(id), 0, int16_t(id));
    }
    void* block = nullptr;
    uint32_t size = 0;
    if (header.Serialize(&block, &size) != 0) return fail("no memory");
    if (frames) {
        auto* form = static_cast<uint8_t*>(block) + 8;
        form[0] = form[1] = form[2] = 0;
        form[3] = uint8_t(Pictorion::kLibFramesForm);
    }
    const bool written = write(folder / "rLHR.1", block, size);
    std::free(block);
    return written ? 0 : fail("cannot write the header");
}
