// Write, then read: the input is a script of adds, writes, removals,
// updates and reopenings on an archive in memory; after every reopening and
// at the end, every resource must hold exactly what the script wrote.
// The first byte, when not 0, stops the machine after that many changes to
// the file: the file must then open with what the last update left, or
// with what the interrupted one was writing.

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "archive/tests/ArchiveContents.h"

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
using Model = resContents;

Model contents(resArchive a) {
    Model out;
    if (!resReadContents(a, out)) std::abort();
    return out;
}

void check(resArchive a, const Model& model) {
    if (contents(a) != model) std::abort();
}

// After the machine stopped: the file as it was left.
void checkStopped(resArchive a, const std::shared_ptr<std::vector<uint8_t>>& bytes,
                  const Model& committed, const Model& pending) {
    resCloseArchive(a, false, true);   // writes nothing: every change fails
    resArchive again = resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
    if (!again) std::abort();
    Model found = contents(again);
    if (found != committed && found != pending) std::abort();
    resCloseArchive(again, false, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(resEmptyArchive());
    auto faults = std::make_shared<resMemoryFaults>();
    resArchive a = resOpenStore(std::make_unique<resMemoryStore>(bytes, faults), false);
    if (!a) std::abort();
    Model model, committed;
    Script s{data, size};
    if (uint8_t stop = s.next()) faults->writesLeft = stop;
    // A failure is only allowed once the machine has stopped; then the file
    // is checked and the run ends.
    auto failed = [&](int32_t code) {
        if (code == 0) return false;
        if (faults->writesLeft != 0) std::abort();
        checkStopped(a, bytes, committed, model);
        return true;
    };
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
            if (failed(resWriteData(h, chunk.data(), uint32_t(chunk.size()), offset))) return 0;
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
            if (failed(resUpdateArchive(a))) return 0;
            committed = model;
            break;
        case 5: {   // close, compacting or not, and open again
            if (failed(resCloseArchive(a, s.next() & 1, false))) return 0;
            committed = model;
            a = resOpenStore(std::make_unique<resMemoryStore>(bytes, faults), false);
            if (!a) std::abort();
            check(a, model);
            break;
        }
        }
    }
    if (failed(resCloseArchive(a, true, false))) return 0;
    a = resOpenStore(std::make_unique<resMemoryStore>(bytes), false);
    if (!a) std::abort();
    check(a, model);
    if (resCloseArchive(a, false, false) != 0) std::abort();
    return 0;
}
