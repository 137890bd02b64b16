#pragma once
// Every resource of an open archive with its bytes, for tests and fuzz
// targets that compare whole archives.

#include "archive/resArchive.h"
#include "archive/resStore.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

using resContents = std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>>;

// False when a resource cannot be read whole.
inline bool resReadContents(resArchive a, resContents& out) {
    out.clear();
    for (uint32_t type : resArchiveTypes(a)) {
        std::vector<uint16_t> ids;
        auto collect = [](const resIdEntry* e, void* user) {
            static_cast<std::vector<uint16_t>*>(user)->push_back(e->id);
            return 0;
        };
        resForEachId(a, type, collect, &ids);
        for (uint16_t id : ids) {
            resObject h = resFind(type, id, a);
            std::vector<uint8_t> bytes(resGetSize(h));
            uint32_t count = uint32_t(bytes.size());
            if (count && resReadPartial(h, bytes.data(), &count, 0) != 0) return false;
            out[{type, id}] = std::move(bytes);
        }
    }
    return true;
}
