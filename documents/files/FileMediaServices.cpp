/*
 * Supplies the built-in media services and the switch that lets another layer replace them. Sound
 * export first tries the platform's sound files and falls back to the registered readers; both
 * routes gather all samples in memory as 16-bit values, ask the progress callback once, and then
 * share WriteAiffFile. Flash bounds are read straight from the header bits. Callers reach
 * whichever services are in force through GetFileMediaServices.
 */
#include "documents/files/FileMediaServices.h"

#include "documents/files/AiffWriter.h"
#include "framework/controls/wkxButton.h"
#include "framework/core/wkxObject.h"
#include "framework/dialogs/wkxModalDialog.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxXcept.h"
#include "framework/events/RMessage.h"
#include "framework/files/FileException.h"
#include "frameworks/soundbed/AUFileDataProvider.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/Status.h"
#include "platform/toolbox/EventManager.h"

#include <algorithm>
#include <memory>

namespace Pictorion {

namespace {

// Null stands for the built-in services. The pointer is not owned, so an installed object must
// outlive its installation.
RFileMediaServices* gServices = nullptr;

// Tells "no reader takes this file" apart from a real failure, so that the caller can report its
// own earlier status instead.
constexpr int32_t kNoReader = 1;

// The sound of a file no sound file reads, through the file readers the
// sound layer has registered that hand out interleaved float frames;
// kNoReader when none takes it.
int32_t exportThroughReader(const fileSpec& source, const fileSpec& aiff,
                            SoundImportProgress progress) {
    // Dispose is the deleter, so the reader is released on every return below.
    std::unique_ptr<AULimitedDataProvider, void (*)(AULimitedDataProvider*)> reader(
        AUFileDataProvider::Create(plat::String::fromUTF8(source.path())),
        AUFileDataProvider::Dispose);
    if (!reader) return kNoReader;
    const plat::StreamFormat& format = reader->GetSourceFormat();
    const uint32_t channels = format.mChannelsPerFrame;
    // The loop below reads the first buffer as packed 32-bit floats; any other layout would be
    // misread, so it counts as no reader.
    if (!format.isPCM() || !format.isFloat() || !format.isInterleaved() || channels < 1 ||
        channels > 2 || format.mBitsPerChannel != 32)
        return kNoReader;
    std::vector<int16_t> samples;
    for (;;) {
        // Set afresh for each round, because GetRawData takes it as the wanted count and it is
        // read back as the count delivered; 0 ends the sound.
        uint32_t frames = AURawDataProviderBase::kDefaultInputBufferFrameSize;
        plat::UnitBufferList list;
        if (OSStatus status = reader->GetRawData(plat::UnitTimeStamp{}, frames, list, nullptr))
            return status;
        if (frames == 0 || list.count == 0 || !list.buffers[0].data) break;
        const auto* from = static_cast<const float*>(list.buffers[0].data);
        // One frame holds a sample per channel, so 1024 stereo frames are 2048 floats. Clamping
        // comes first because a value beyond full scale would not fit 16 bits; 0.5 becomes 16383.
        for (size_t i = 0; i < size_t(frames) * channels; ++i)
            samples.push_back(int16_t(std::clamp(from[i], -1.f, 1.f) * 32767.f));
    }
    // Asked after decoding and before writing, so a cancelled export leaves the target file
    // untouched.
    if (progress && progress(1, 0x10000) == 1) return kUserCancelled;
    return WriteAiffFile(aiff, samples, int(channels), int(format.mSampleRate));
}

// A SWF file of the uncompressed form: "FWS", a version byte, the 32-bit
// length, then the frame rectangle: a 5-bit field width n and four signed
// n-bit fields (x min, x max, y min, y max) in twips, 20 to the pixel.
bool readSwfFrame(const uint8_t* bytes, uint32_t size, dcRect* bounds) {
    constexpr uint32_t kHeader = 8;
    if (size < kHeader + 1 || bytes[0] != 'F' || bytes[1] != 'W' || bytes[2] != 'S') return false;
    const uint32_t width = bytes[kHeader] >> 3;
    // The field widths count from the byte after the 8-byte header. With n = 15 the rectangle
    // takes 5 + 60 = 65 bits, or 9 bytes, so the data must hold at least 17 bytes; this check
    // covers every read in the loop below.
    const uint64_t bits = 5 + 4 * uint64_t(width);
    if (width == 0 || kHeader + (bits + 7) / 8 > size) return false;
    // The bit position runs on across all four fields, which are not byte-aligned; it starts
    // behind the 5-bit width.
    uint64_t at = 5;
    int32_t fields[4];
    for (int32_t& field : fields) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < width; ++i, ++at)
            value = value << 1 | ((bytes[kHeader + at / 8] >> (7 - at % 8)) & 1);
        // Sign-extend the field.
        if (width < 32 && (value >> (width - 1)) & 1) value |= ~uint32_t(0) << width;
        field = int32_t(value);
    }
    // Division drops the fraction towards zero: 11000 twips are 550 pixels, -30 are -1. Results
    // outside 16 bits are held at the nearest limit.
    auto pixels = [](int32_t twips) {
        const int32_t p = twips / 20;
        return int16_t(p < INT16_MIN ? INT16_MIN : p > INT16_MAX ? INT16_MAX : p);
    };
    *bounds = {pixels(fields[0]), pixels(fields[2]), pixels(fields[1]), pixels(fields[3])};
    return true;
}

} // namespace

bool RFileMediaServices::IsEaselCurrent() {
    return false;
}

void RFileMediaServices::RunUnknownFileKindDialog() {
    std::unique_ptr<wkxModalDialog> dialog;
    try {
        // Without the dialog resource there is nothing to show, so a beep takes its place.
        dialog = std::make_unique<wkxModalDialog>(nullptr, kUnknownFileKindDialog);
    } catch (const wkxXcept&) {
        plat::events().beep();
        return;
    }
    if (wkxControl* ok = dialog->findControl(1); ok && ok->isKindOf(wkxPushButtonClass))
        dialog->setDefaultButton(static_cast<wkxPushButton*>(ok));
    dialog->showAndSelect();
    // Ends on a button press, on a non-zero answer from nextNotice, or when the application is
    // quitting, which is tested before waiting for another notice.
    for (;;) {
        if (wkxLoopState() == kwkxLoopQuitting) break;
        wkxControlNotice notice;
        notice.code = -1;
        if (dialog->nextNotice(notice) != 0) break;
        if (notice.code == kwkxNoticeButtonPressed) break;
    }
    dialog->hide();
}

int32_t RFileMediaServices::ExportSoundToAIFF(const fileSpec& source, const fileSpec& aiff,
                                              SoundImportProgress progress) {
    if (!source.isValid() || !aiff.isValid()) return plat::kStatusParam;
    std::unique_ptr<plat::SoundFile> sound;
    if (plat::Status status = plat::SoundFile::open(source.path(), sound)) {
        // Another kind (an M4A song) through a reader registered for it.
        const int32_t read = exportThroughReader(source, aiff, progress);
        // When no reader takes the file either, the status from opening it is the answer;
        // otherwise the reader's result counts, failure or not.
        return read == kNoReader ? status : read;
    }
    std::vector<int16_t> samples;
    if (plat::Status status = sound->readInt16(samples)) return status;
    if (progress && progress(1, 0x10000) == 1) return kUserCancelled;
    return WriteAiffFile(aiff, samples, sound->info().channels, sound->info().rate);
}

std::vector<uint32_t> RFileMediaServices::GetSupportedFileTypes() {
    return AUFileDataProvider::GetSupportedFileTypes();
}

bool RFileMediaServices::GetFlashMovieBounds(const void* data, uint32_t size, dcRect* bounds) {
    return data && bounds && readSwfFrame(static_cast<const uint8_t*>(data), size, bounds);
}

void RFileMediaServices::DrawAnimationFrame(uint32_t, const void*, uint32_t, int32_t,
                                            const dcRect&) {}

// Answering the previous pointer lets a caller put it back later; it may be null.
RFileMediaServices* SetFileMediaServices(RFileMediaServices* services) {
    RFileMediaServices* previous = gServices;
    gServices = services;
    return previous;
}

RFileMediaServices& GetFileMediaServices() {
    // Made on the first call and kept until the program ends, so the reference stays valid.
    static RFileMediaServices builtIn;
    return gServices ? *gServices : builtIn;
}

} // namespace Pictorion
