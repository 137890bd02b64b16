// Write, then read: the input is a script of adds, writes, removals,
// updates and reopenings on an archive in memory; after every reopening and
// at the end, every resource must hold exactly what the script wrote.

#include "archive/resArchive.h"
#include "archive/resStore.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kTypes[] = {resFourCC("tBMP"), resFourCC("tSCR"), resFourCC("snd ")};

struct Script {
    const uint8_t* p;
    size_t left;
    uint8_t next() {
        if (!left) return 0;
        --left;
        return *p++;
    }
};

using Key = std::pair<uint32_t, uint16_t>;
using Model = std::map<Key, std::vector<uint8_t>>;

void check(resArchive a, const Model& model) {
    for (const auto& [key, expected] : model) {
        resObject h = resFind(key.first, key.second, a);
        if (!resIsValid(h)) std::abort();
        std::vector<uint8_t> got(resGetSize(h));
        uint32_t count = uint32_t(got.size());
        if (resReadPartial(h, got.data(), &count, 0) != 0 || got != expected) std::abort();
    }
}

resArchive reopen(resArchive a, const std::shared_ptr<std::vector<uint8_t>>& bytes, bool compact) {
    if (resCloseArchive(a, compact, false) != 0) std::abort();
    a = resOpenStore(std::make_unique<resMemoryStore>(bytes), false);
    if (!a) std::abort();
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(resEmptyArchive());
    resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes), false);
    if (!a) std::abort();
    Model model;
    Script s{data, size};
    for (int step = 0; step < 64 && s.left; ++step) {
        uint8_t op = s.next() % 6;
        Key key{kTypes[s.next() % 3], uint16_t(s.next() % 8)};
        resObject h = resFind(key.first, key.second, a);
        switch (op) {
        case 0: {   // add
            resObject added = resAdd(key.first, key.second, nullptr);
            if (resIsValid(added) != !model.count(key)) std::abort();
            if (resIsValid(added)) model[key];
            break;
        }
        case 1:
        case 2: {   // write a range
            if (!resIsValid(h)) break;
            std::vector<uint8_t>& m = model[key];
            uint32_t offset = s.next() % 64;
            size_t length = s.next() % 200;
            std::vector<uint8_t> chunk(length, s.next());
            if (resWriteData(h, chunk.data(), uint32_t(chunk.size()), offset) != 0) std::abort();
            if (m.size() < offset + chunk.size()) m.resize(offset + chunk.size());
            std::copy(chunk.begin(), chunk.end(), m.begin() + offset);
            break;
        }
        case 3:   // remove
            if (!resIsValid(h)) break;
            if (resRemove(h) != 0) std::abort();
            model.erase(key);
            break;
        case 4:
            if (resUpdateArchive(a) != 0) std::abort();
            break;
        case 5:
            a = reopen(a, bytes, s.next() & 1);
            check(a, model);
            break;
        }
    }
    a = reopen(a, bytes, true);
    check(a, model);
    if (resCloseArchive(a, false, false) != 0) std::abort();
    return 0;
}
