/*
 * Turns a sound file or raw samples into a container block for the caller. Both entry points
 * refuse bad arguments first, then build the container in a vector, by way of an AIFF form unless
 * the input already is one, and finally copy it into a memAllocPtr block. Codes 0 and 4 count as
 * success throughout; other codes end the import with NULL and size 0.
 */
#include "vdriver/sound/vdSoundImport.h"

#include "vdriver/sound/vdSoundForms.h"

#include "framework/memory/memPtr.h"

#include <cstring>
#include <new>

using namespace vdsound;

namespace {

// Hands the container back in a memAllocPtr block of its size.
void* finish(const std::vector<uint8_t>& container, uint16_t code, uint32_t* outSize,
             uint16_t* outCode) {
    void* block = memAllocPtr(uint32_t(container.size()));
    if (!block) {
        *outCode = kvdImportNoMemory;
        return nullptr;
    }
    // An import that only checks arrives here with an empty vector, whose data() may be null, so
    // nothing is copied.
    if (!container.empty()) std::memcpy(block, container.data(), container.size());
    *outSize = uint32_t(container.size());
    *outCode = code;
    return block;
}

// The order decides which code wins: a null input of size 0 gives 6, not 7, and options 3 (both
// loop flags) give 5 only when there is input.
uint16_t refused(uint32_t options, bool missing, bool empty) {
    if (missing) return kvdImportNoInput;
    if (empty) return kvdImportEmpty;
    if ((options & kvdImportLoop) && (options & kvdImportNoLoop)) return kvdImportBothLoops;
    return kvdImportDone;
}

// Done, or done with fewer samples than the sizes said.
bool succeeded(uint16_t code) {
    return code == kvdImportDone || code == kvdImportShortData;
}

// Checks the file and, asked to, encodes it; the container or a failure code.
uint16_t importFile(std::span<const uint8_t> image, uint32_t options,
                    std::vector<uint8_t>& container) {
    const bool loop = options & kvdImportLoop;
    const bool convert = options & kvdImportConvert;
    // The first byte only picks the branch and is there to read because refused() has turned size
    // 0 away; the chosen check judges the rest.
    if (image[0] == 'R') {
        WaveInfo wave;
        const uint16_t checked = vdWaveCheck(image, &wave);
        if (!succeeded(checked) || !convert) return checked;
        std::vector<uint8_t> aiff;
        const uint16_t rewritten = vdWaveToAiff(image, wave, aiff);
        if (!succeeded(rewritten)) return rewritten;
        const uint16_t encoded = vdAiffToContainer(aiff, loop, container);
        if (encoded != kvdImportDone) return encoded;
        // Short data found on the way is still reported: check 4, rewrite 0 and encoding 0 give 4,
        // and so do 0, 4, 0.
        return checked != kvdImportDone ? checked : rewritten;
    }
    if (image[0] == 'F') {
        AiffInfo info;
        const uint16_t checked = vdAiffCheck(image, &info);
        if (!succeeded(checked) || !convert) return checked;
        // The encoder runs the form's check again itself, so a 4 from the check comes back through
        // its result.
        return vdAiffToContainer(image, loop, container);
    }
    return kvdImportNotSound;
}

} // namespace

void* vdSoundImportFile(const void* image, uint32_t size, uint32_t options, uint32_t* outSize,
                        uint16_t* outCode) {
    *outSize = 0;
    *outCode = refused(options, image == nullptr, size == 0);
    if (*outCode) return nullptr;
    std::vector<uint8_t> container;
    uint16_t code;
    try {
        code = importFile({static_cast<const uint8_t*>(image), size}, options, container);
    } catch (const std::bad_alloc&) {
        // The vectors may throw while growing; the caller gets code 8 instead of an exception.
        code = kvdImportNoMemory;
    }
    *outCode = code;
    if (!succeeded(code)) return nullptr;
    return finish(container, code, outSize, outCode);
}

void* vdSoundImportSamples(const void* samples, uint32_t byteCount, int bits, int channels,
                           uint32_t rate, uint32_t options, uint32_t* outSize, uint16_t* outCode) {
    *outSize = 0;
    *outCode = refused(options, samples == nullptr, byteCount == 0);
    if (*outCode) return nullptr;
    if ((bits != 8 && bits != 16) || channels < 1 || channels > 2) {
        *outCode = kvdImportBadFormat;
        return nullptr;
    }
    std::vector<uint8_t> container;
    uint16_t code;
    try {
        std::vector<uint8_t> aiff;
        code = vdSamplesToAiff(static_cast<const uint8_t*>(samples), byteCount, bits, channels,
                               rate, aiff);
        // Without the convert option the form is still built, so its code is reported, but the
        // container stays empty.
        if (code == kvdImportDone && (options & kvdImportConvert))
            code = vdAiffToContainer(aiff, options & kvdImportLoop, container);
    } catch (const std::bad_alloc&) {
        code = kvdImportNoMemory;
    }
    *outCode = code;
    if (!succeeded(code)) return nullptr;
    return finish(container, code, outSize, outCode);
}
