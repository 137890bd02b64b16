#pragma once
// Video effect descriptions: a QuickTime atom container read from a file,
// with the two sources of the effect added, and an image description of
// the effect on request.

#include "framework/files/filePath.h"
#include "framework/media/ImageDescription.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class memObject;

constexpr int32_t kEffectErrArgument = 9;
constexpr int32_t kEffectErrCannotOpen = 10355;
constexpr int32_t kEffectErrEmpty = 10307;
constexpr int32_t kEffectErrMemory = 10103;
constexpr int32_t kEffectErrNothingRead = 10310;
constexpr int32_t kEffectErrNoType = -50;
constexpr int32_t kEffectErrBadContainer = 1;

constexpr uint32_t kAtomWhat = 0x77686174;   // "what"
constexpr uint32_t kAtomSource = 0x73726320; // "src "
constexpr uint32_t kAtomRoot = 0x7365616E;   // "sean"
// Largest description file read.
constexpr int64_t kMaxEffectFile = int64_t(1) << 20;

// The container (a new memory handle) goes to outContainer; with
// outDescription the effect's image description too. 0 or the code of the
// first failure; on failure nothing is handed out.
int32_t LoadEffectDescription(const fileSpec& spec, memObject** outContainer,
                              ImageDescription* outDescription);

// The one walker of effect description containers (their bytes). A QuickTime
// atom: size, type, id, 2 reserved bytes, child count, 4 reserved bytes;
// then its children, or a leaf's data.
constexpr uint32_t kQTAtomHeader = 20;
constexpr size_t kNoEffectAtom = size_t(-1);
struct EffectAtom {
    size_t offset = 0; // of its header
    uint32_t size = 0;
};
// Where the root atom starts (at 0, or behind a 12-byte container header);
// kNoEffectAtom when there is none.
size_t EffectAtomRoot(const std::vector<uint8_t>& container);
// The root's child of that type and id (out may be null): false when there
// is none or the children run past the root.
bool EffectAtomChild(const std::vector<uint8_t>& container, size_t root, uint32_t type,
                     uint32_t id, EffectAtom* out);
// Appends a leaf child of four bytes to the root; false when one of that
// type and id is there already or the root is full.
bool EffectAtomAddLeaf(std::vector<uint8_t>& container, size_t root, uint32_t type, uint32_t id,
                       const char data[4]);
// A leaf's data as a big-endian four-character code; 0 when it is shorter.
uint32_t EffectAtomLeafCode(const std::vector<uint8_t>& container, const EffectAtom& leaf);
// A container of the root alone.
std::vector<uint8_t> NewEffectContainer();
