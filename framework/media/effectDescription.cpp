/*
 * Loads an effect description from a file, adds two source atoms to it and hands it out in a
 * memory handle. The atom functions below work on the container as a byte vector and address atoms
 * by offset, so positions stay usable when the vector reallocates. EffectAtomRoot has to succeed
 * first, because the child functions read the root's header and size without checking them again.
 * The loader edits its own copy and allocates the handle last, so a failure on the way leaves no
 * handle behind.
 */
#include "framework/media/effectDescription.h"

#include "framework/files/files.h"
#include "framework/memory/memory.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint16_t kOpenRead = 0x0001;
// A container in memory may start with 10 reserved bytes and a lock count.
constexpr uint32_t kContainerHeader = 12;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void putBE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (24 - 8 * i));
}

struct FileCloser {
    void operator()(fileRec* f) const { fileClose(f); }
};

} // namespace

// A root is accepted only if its size covers its own header and fits in the remaining bytes;
// EffectAtomChild relies on this to stay inside the vector.
size_t EffectAtomRoot(const std::vector<uint8_t>& c) {
    for (size_t at : {size_t(0), size_t(kContainerHeader)}) {
        if (c.size() >= at + kQTAtomHeader && be32(&c[at + 4]) == kAtomRoot &&
            be32(&c[at]) >= kQTAtomHeader && be32(&c[at]) <= c.size() - at)
            return at;
    }
    return kNoEffectAtom;
}

bool EffectAtomChild(const std::vector<uint8_t>& c, size_t root, uint32_t type, uint32_t id,
                     EffectAtom* out) {
    // With the root at 12 and a root size of 44, the children run from 32 to 56.
    const size_t end = root + be32(&c[root]);
    for (size_t at = root + kQTAtomHeader; end - at >= kQTAtomHeader;) {
        const uint32_t size = be32(&c[at]);
        // A size below the header, 0 included, would stall the walk or misalign it, and one past
        // the end would leave the root, so either ends the search. This also keeps end - at from
        // wrapping.
        if (size < kQTAtomHeader || size > end - at) return false;
        if (be32(&c[at + 4]) == type && be32(&c[at + 8]) == id) {
            if (out) *out = {at, size};
            return true;
        }
        at += size;
    }
    return false;
}

bool EffectAtomAddLeaf(std::vector<uint8_t>& c, size_t root, uint32_t type, uint32_t id,
                       const char data[4]) {
    if (EffectAtomChild(c, root, type, id, nullptr)) return false;
    const uint32_t rootSize = be32(&c[root]);
    uint16_t children = uint16_t(c[root + 14] << 8 | c[root + 15]);
    if (children == 0xFFFF) return false;
    uint8_t leaf[kQTAtomHeader + 4] = {};
    putBE32(leaf, sizeof leaf);
    putBE32(leaf + 4, type);
    putBE32(leaf + 8, id);
    std::memcpy(leaf + kQTAtomHeader, data, 4);
    // The leaf goes right behind the root's last child, ahead of any bytes that follow the root.
    // Atoms found earlier keep their offsets.
    c.insert(c.begin() + ptrdiff_t(root + rootSize), leaf, leaf + sizeof leaf);
    // Size and child count must both grow with the insertion: a root of 44 bytes becomes 68, and
    // its big-endian count at bytes 14 and 15 goes up by one.
    putBE32(&c[root], rootSize + uint32_t(sizeof leaf));
    ++children;
    c[root + 14] = uint8_t(children >> 8);
    c[root + 15] = uint8_t(children);
    return true;
}

uint32_t EffectAtomLeafCode(const std::vector<uint8_t>& c, const EffectAtom& leaf) {
    return leaf.size >= kQTAtomHeader + 4 ? be32(&c[leaf.offset + kQTAtomHeader]) : 0;
}

std::vector<uint8_t> NewEffectContainer() {
    std::vector<uint8_t> c(kQTAtomHeader, 0);
    putBE32(&c[0], kQTAtomHeader);
    putBE32(&c[4], kAtomRoot);
    putBE32(&c[8], 1);
    return c;
}

int32_t LoadEffectDescription(const fileSpec& spec, memObject** outContainer,
                              ImageDescription* outDescription) {
    if (!spec.isValid() || !outContainer) return kEffectErrArgument;
    *outContainer = nullptr;
    std::unique_ptr<fileRec, FileCloser> file(fileOpen(spec, kOpenRead));
    if (!file) return kEffectErrCannotOpen;
    int64_t length = fileGetLength(file.get());
    if (length == 0) return kEffectErrEmpty;
    // The code is fetched before the file closes, as the closer runs only after the return value
    // is evaluated.
    if (length < 0) return fileGetLastError();
    if (length > kMaxEffectFile) return kEffectErrMemory;
    std::vector<uint8_t> c;
    try {
        c.resize(size_t(length));
    } catch (const std::bad_alloc&) {
        return kEffectErrMemory;
    }
    int32_t count = int32_t(length);
    if (int32_t code = fileRead(file.get(), c.data(), &count)) return code;
    if (count <= 0) return kEffectErrNothingRead;
    // Cuts the vector to the count left by the read, so that the atom checks do not take unread
    // zero bytes for content.
    c.resize(size_t(count));

    size_t root = EffectAtomRoot(c);
    EffectAtom what;
    if (root == kNoEffectAtom || !EffectAtomChild(c, root, kAtomWhat, 1, &what))
        return kEffectErrNoType;
    // Checked here because EffectAtomLeafCode answers 0 for a short leaf, which could not be told
    // from a stored 0.
    if (what.size < kQTAtomHeader + 4) return kEffectErrBadContainer;
    uint32_t effect = EffectAtomLeafCode(c, what);
    // A file that already has a source atom with id 1 or 2 is refused, since adding a duplicate
    // fails.
    if (!EffectAtomAddLeaf(c, root, kAtomSource, 1, "srcA") ||
        !EffectAtomAddLeaf(c, root, kAtomSource, 2, "srcB"))
        return kEffectErrBadContainer;

    memObject* handle = memAllocHandle(uint32_t(c.size()));
    void* bytes = handle ? memDerefHandle(handle) : nullptr;
    if (!bytes) {
        if (handle) memFreeHandle(handle);
        return kEffectErrMemory;
    }
    std::memcpy(bytes, c.data(), c.size());
    // Nothing can fail from here on, so the caller's description is written only on success.
    if (outDescription) {
        *outDescription = ImageDescription{};
        outDescription->idSize = kImageDescriptionSize;
        outDescription->cType = effect;
        outDescription->vendor = kVendorApple;
        outDescription->temporalQuality = kQualityNormal;
        outDescription->spatialQuality = kQualityNormal;
        // 72 dpi in 16.16 form, 0x00480000.
        outDescription->hRes = 72 * kFixedOne;
        outDescription->vRes = 72 * kFixedOne;
        outDescription->frameCount = 1;
        outDescription->depth = 0;
        outDescription->clutID = -1;
    }
    *outContainer = handle;
    return 0;
}
