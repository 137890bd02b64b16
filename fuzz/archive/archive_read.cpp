// Archives from outside: open the bytes and read every resource, whole,
// in parts and through its data handle.

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "framework/memory/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// Opens a copy of the input as an archive and sets the reading calls against each other: a listed
// id must be found, report the type and id it was listed under, and give the same bytes by a
// partial read as through its loaded handle. A mismatch aborts, which the fuzzer records as a
// crash; input that doesn't open ends the run quietly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
    resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
    if (!a) return 0;
    for (uint32_t type : resArchiveTypes(a)) {
        std::vector<uint16_t> ids;
        // Ids are gathered first, so no resource is looked up or loaded while the listing is still
        // running.
        resForEachId(
            a, type,
            [](const resIdEntry* e, void* user) {
                static_cast<std::vector<uint16_t>*>(user)->push_back(e->id);
                return 0;
            },
            &ids);
        for (uint16_t id : ids) {
            resObject h = resFind(type, id, a);
            if (!resIsValid(h)) std::abort();   // listed, so it must be found
            char name[32];
            uint32_t t = 0;
            uint16_t i = 0;
            if (resGetInfo(h, &t, &i, name) != 0 || t != type || i != id) std::abort();
            uint32_t length = resGetSize(h);
            std::vector<uint8_t> whole(length);
            uint32_t count = length;
            if (resReadPartial(h, whole.data(), &count, 0) != 0 || count != length) std::abort();
            uint8_t tail[16];
            count = sizeof tail;
            // With length 20 this starts at 12 and asks for 16 bytes where 8 remain; the result is
            // ignored.
            resReadPartial(h, tail, &count, length > 8 ? length - 8 : 0);
            if (memObject* loaded = resLoad(h, true)) {
                if (memGetHandleSize(loaded) != length ||
                    std::memcmp(memDerefHandle(loaded), whole.data(), length) != 0)
                    std::abort();
                resReleaseData(h, true);
            }
        }
    }
    if (resCloseArchive(a, false, true) != 0) std::abort();
    // Compared after closing, so a write made by the close shows too.
    if (*bytes != std::vector<uint8_t>(data, data + size)) std::abort();   // read-only
    return 0;
}
