/*
 * Keeps a list of decoder factories by encoding number and decodes linear PCM and IMA ADPCM to
 * 16-bit samples. Both decoders get their bytes through ReadDecoderData, which serves the
 * container in memory or, after SetReader, a reader with an optional cache of its first bytes. PCM
 * converts those bytes directly. ADPCM can only be decoded in order, so its Decode first brings
 * the coder state to the asked frame, from a checkpoint where one helps, and then run produces the
 * samples. ClaimChunk comes before Open, which resets the coder state but leaves the chunk's
 * checkpoints alone.
 */
#include "audio/XDecoders.h"

#include "audio/audioLayer.h"
#include "audio/waveObj.h"
#include "vdriver/audioObj.h"
#include "vdriver/sound/soundBytes.h"
#include "vdriver/sound/vdImaAdpcm.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

// A node of the doubly linked registry. Its address is the handle that audioUnregisterDecoder
// takes, so a node must not move while it is listed.
struct audioDecoderEntry {
    uint32_t tag = 0x58446563; // 'XDec'
    audioDecoderEntry* next = nullptr;
    audioDecoderEntry* previous = nullptr;
    audioDecoderFactory factory = nullptr;
    uint16_t encoding = 0;
};

namespace {

pcmXDec* makePcm(std::span<const uint8_t> container, size_t samplesAt, const pcmXDecFormat& format) {
    return new (std::nothrow) pcmXDec(container, samplesAt, format);
}

// Links the new entry in front, which is what makes the newest factory win: a lookup walks from
// the front and stops at the first match.
audioDecoderEntry* push(audioDecoderEntry*& first, uint16_t encoding, audioDecoderFactory factory) {
    auto* entry = new (std::nothrow) audioDecoderEntry;
    if (!entry) return nullptr;
    entry->factory = factory;
    entry->encoding = encoding;
    entry->next = first;
    if (first) first->previous = entry;
    first = entry;
    return entry;
}

// The registry, newest first. A process starts with linear PCM and IMA
// ADPCM in it, so that the tools and checks that read containers without
// the sound layer find them; the layer's shutdown empties it.
audioDecoderEntry*& head() {
    // The list is built in a local and filled with push, not audioRegisterDecoder, because that
    // one calls head() and would enter this initialiser again while it runs.
    static audioDecoderEntry* first = [] {
        audioDecoderEntry* list = nullptr;
        push(list, 0, makePcm);
        push(list, 1, adpcmXDec::make);
        return list;
    }();
    return first;
}

// Compares factories, not encodings: another factory registered for encoding 0 does not count as
// the standard PCM one.
bool registered(audioDecoderFactory factory) {
    for (audioDecoderEntry* e = head(); e; e = e->next)
        if (e->factory == factory) return true;
    return false;
}

// The IMA ADPCM difference for step index i and code n: s / 8, plus s for
// bit 2, s / 2 for bit 1, s / 4 for bit 0, negated for bit 3.
using DifferenceTable = std::array<std::array<int32_t, 16>, vdsound::kImaStepCount>;
const DifferenceTable& differences() {
    static const DifferenceTable table = [] {
        // Worked example for a step of 16: code 5 gives 2 + 16 + 4 = 22, and code 13, the same
        // bits with the sign bit set, gives -22. Each shift truncates on its own, so the terms
        // must stay separate to match the coder bit for bit.
        DifferenceTable t{};
        for (int i = 0; i < vdsound::kImaStepCount; ++i)
            for (int n = 0; n < 16; ++n) {
                const int s = vdsound::kImaStepTable[i];
                int d = s >> 3;
                if (n & 4) d += s;
                if (n & 2) d += s >> 1;
                if (n & 1) d += s >> 2;
                t[size_t(i)][size_t(n)] = (n & 8) ? -d : d;
            }
        return t;
    }();
    return table;
}

// The difference uses the index from before this code, so the predictor must be updated first. The
// sign bit is masked off for the index step, and both clamps matter: the index picks the table row
// for the next code.
inline int16_t decodeNibble(const DifferenceTable& diff, int32_t& predictor, int32_t& index, unsigned code) {
    predictor = std::clamp(predictor + diff[size_t(index)][code], -32768, 32767);
    index = std::clamp(index + vdsound::kImaIndexTable[code & 7], 0, vdsound::kImaStepCount - 1);
    return int16_t(predictor);
}

} // namespace

pcmXDec::pcmXDec(std::span<const uint8_t> container, size_t samplesAt, const pcmXDecFormat& format)
    : container_(container), samplesAt_(samplesAt), format_(format) {}

int32_t pcmXDec::Open(int16_t* nativeSamples, int16_t* ownData) {
    if (nativeSamples) *nativeSamples = 0;
    if (ownData) *ownData = 0;
    return 0;
}

// Drops the cache, since its bytes came from the reader set before. Only the pointer is kept, so
// the reader must outlive the reads.
void pcmXDec::SetReader(waveObj* reader, uint32_t sampleBytes) {
    reader_ = reader;
    sampleBytes_ = sampleBytes;
    cache_.clear();
}

bool pcmXDec::ClaimChunk(uint32_t, std::span<const uint8_t>) { return false; }

// The cache only grows, and just the missing tail is read. For 16-bit stereo, 1000 frames are 4000
// bytes; with 1500 cached already, 2500 are read from byte 1500.
int32_t pcmXDec::Prefetch(uint32_t frames) {
    if (!reader_ || reader_->memory) return 0;
    const uint64_t frameBytes = uint64_t(std::max(format_.bits / 8, 1)) * uint64_t(std::max(format_.channels, 1));
    const uint32_t bytes = uint32_t(std::min<uint64_t>(uint64_t(frames) * frameBytes, sampleBytes_));
    const size_t had = cache_.size();
    if (bytes <= had) return 0;
    cache_.resize(bytes);
    // A failed read drops the bytes cached earlier too, because the resized tail would otherwise
    // be served as samples.
    if (int32_t e = waveObjReadBytes(reader_, cache_.data() + had, uint32_t(bytes - had), uint32_t(had))) {
        cache_.clear();
        cache_.shrink_to_fit();
        return e;
    }
    return 0;
}

int32_t pcmXDec::ReadDecoderData(void* destination, uint32_t length, uint32_t position) {
    if (reader_) {
        // Written as a subtraction after the first test, so that position + length cannot wrap
        // around 32 bits.
        if (position > sampleBytes_ || length > sampleBytes_ - position) return waveErrRead;
        uint8_t* to = static_cast<uint8_t*>(destination);
        // A read may straddle the cache's end. With 4000 bytes cached, 2000 bytes from 3000 take
        // 1000 from the cache and the other 1000 from the reader at 4000.
        if (position < cache_.size()) {
            const uint32_t n = std::min<uint32_t>(length, uint32_t(cache_.size() - position));
            std::memcpy(to, cache_.data() + position, n);
            to += n;
            position += n;
            length -= n;
        }
        return length ? waveObjReadBytes(reader_, to, length, position) : 0;
    }
    // Without a reader the limit is the end of the container, not a sample count. Each test keeps
    // the subtraction in the next one from going below zero.
    if (samplesAt_ > container_.size() || position > container_.size() - samplesAt_ ||
        length > container_.size() - samplesAt_ - position)
        return audioErrNoData;
    std::memcpy(destination, container_.data() + samplesAt_ + position, length);
    return 0;
}

int32_t pcmXDec::Decode(int16_t* destination, int32_t count, int32_t first) {
    const int bytes = format_.bits == 8 ? 1 : 2;
    if (format_.bits != 8 && format_.bits != 16) return audioErrNoData;
    const uint64_t frameBytes = uint64_t(bytes) * uint64_t(format_.channels);
    // Computed in 64 bits, then held to 32 below, because ReadDecoderData takes 32-bit lengths and
    // positions.
    const uint64_t length = uint64_t(count) * frameBytes, at = uint64_t(first) * frameBytes;
    if (count < 0 || first < 0 || length > 0xFFFFFFFFu || at > 0xFFFFFFFFu) return audioErrNoData;
    if (reader_ && uint64_t(first) + uint64_t(count) > format_.frames) return waveErrRead;
    uint8_t* raw = reinterpret_cast<uint8_t*>(destination);
    // Read into the back half of the destination, then widen forwards.
    uint8_t* in = raw + (bytes == 1 ? length : 0);
    if (int32_t e = ReadDecoderData(in, uint32_t(length), uint32_t(at))) return e;
    const size_t n = size_t(count) * size_t(format_.channels);
    // With 8-bit data, sample i is read from byte n + i and written to bytes 2i and 2i + 1, which
    // never pass the byte being read, so no unread input is lost. The value 128 becomes 0, 255
    // becomes 32512 and 0 becomes -32768. The 16-bit case swaps each pair in its own place.
    for (size_t i = 0; i < n; ++i)
        destination[i] = bytes == 1 ? int16_t((int(in[i]) - 128) << 8) : int16_t(in[2 * i] << 8 | in[2 * i + 1]);
    return 0;
}

audioDecoderEntry* audioRegisterDecoder(uint16_t encoding, audioDecoderFactory factory) {
    audioDecoderEntry* entry = push(head(), encoding, factory);
    if (!entry) audioNoteError(2);
    return entry;
}

// A standard factory that is missing goes to the front, ahead of a factory registered earlier for
// the same encoding.
int32_t audioRegisterStandardDecoders() {
    if (!registered(makePcm) && !audioRegisterDecoder(0, makePcm)) return 2;
    if (!registered(adpcmXDec::make) && !audioRegisterDecoder(1, adpcmXDec::make)) return 2;
    return 0;
}

void audioRemoveAllDecoders() {
    while (head())
        audioUnregisterDecoder(head());
}

int32_t audioUnregisterDecoder(audioDecoderEntry* entry) {
    if (!entry) return 10751;
    // Only an entry still listed: one the list let go of (at shutdown) is gone already.
    bool listed = false;
    // Compares addresses only; the entry is not read until it has been found in the list.
    for (audioDecoderEntry* e = head(); e && !listed; e = e->next) listed = e == entry;
    if (!listed) return 10751;
    if (entry->previous) entry->previous->next = entry->next;
    else if (head() == entry) head() = entry->next;
    if (entry->next) entry->next->previous = entry->previous;
    delete entry;
    return 0;
}

// An entry with a null factory is passed over in favour of an older one. Null also comes back when
// the chosen factory has no memory. The caller owns the decoder.
pcmXDec* audioMakeDecoder(uint16_t encoding, std::span<const uint8_t> container, size_t samplesAt,
                          const pcmXDecFormat& format) {
    for (audioDecoderEntry* e = head(); e; e = e->next)
        if (e->encoding == encoding && e->factory) return e->factory(container, samplesAt, format);
    return nullptr;
}

pcmXDec* audioMakeStandardDecoder(uint16_t encoding, std::span<const uint8_t> container,
                                  size_t samplesAt, const pcmXDecFormat& format) {
    if (encoding == 0) return makePcm(container, samplesAt, format);
    if (encoding == 1) return adpcmXDec::make(container, samplesAt, format);
    return nullptr;
}

// IMA ADPCM.

pcmXDec* adpcmXDec::make(std::span<const uint8_t> container, size_t samplesAt, const pcmXDecFormat& format) {
    return new (std::nothrow) adpcmXDec(container, samplesAt, format);
}

adpcmXDec::~adpcmXDec() = default;

int32_t adpcmXDec::Open(int16_t* nativeSamples, int16_t* ownData) {
    if (int32_t e = pcmXDec::Open(nativeSamples, ownData)) return e;
    if (format().bits != 16 || format().channels < 1 || format().channels > 2) return waveErrFormat;
    if (nativeSamples) *nativeSamples = 1;
    // Builds the shared table now, so that the first decode does not have to.
    differences();
    state_ = State{};
    codesFrames_ = 0;
    kept_.clear();
    // The reserved capacity is also the limit run keeps to. For 20000 frames it asks for 2 + 1
    // places, enough for the multiples 8192 and 16384.
    kept_.reserve(size_t(format().frames / kKeepEvery) + 1);
    return 0;
}

// The body holds a 16-bit entry count and a 16-bit channel count k, then the entries: a 32-bit
// frame and k pairs of predictor and index. With k = 2 an entry takes 12 bytes, so the second
// begins at byte 16.
bool adpcmXDec::ClaimChunk(uint32_t type, std::span<const uint8_t> body) {
    if (type != 0x41445043) return false; // 'ADPC'
    // The reader has checked that the entries fit the chunk.
    const size_t count = vdsound::be16(body.data()), k = vdsound::be16(body.data() + 2);
    const size_t perEntry = 4 + 4 * k;
    checkpoints_.clear();
    for (size_t e = 0; e < count && 4 + (e + 1) * perEntry <= body.size(); ++e) {
        const uint8_t* entry = body.data() + 4 + e * perEntry;
        State s;
        s.frame = vdsound::be32(entry);
        // Channels beyond the second are ignored, though perEntry still steps over them. The index
        // is read unsigned, so it needs only the upper bound.
        for (size_t c = 0; c < std::min<size_t>(k, 2); ++c) {
            s.predictor[c] = int16_t(vdsound::be16(entry + 4 + 4 * c));
            s.index[c] = std::min<int32_t>(vdsound::be16(entry + 6 + 4 * c), vdsound::kImaStepCount - 1);
        }
        // An entry that goes back in frames is dropped, which keeps the list in order.
        if (checkpoints_.empty() || s.frame >= checkpoints_.back().frame) checkpoints_.push_back(s);
    }
    return true;
}

// Fills the code buffer from the byte holding `frame` (for mono the even
// frame at or below it).
int32_t adpcmXDec::fill(uint32_t frame) {
    const bool mono = format().channels == 1;
    const uint32_t start = mono ? frame & ~1u : frame;
    const uint32_t at = mono ? start / 2 : start;
    // An odd mono count needs one more byte for its last frame: 5 frames take 3 bytes.
    const uint32_t totalBytes = mono ? uint32_t((uint64_t(format().frames) + 1) / 2) : format().frames;
    if (at >= totalBytes) return waveErrRead;
    const uint32_t length = std::min<uint32_t>(sizeof codes_, totalBytes - at);
    // Marks the buffer empty before it is overwritten, so a failed read cannot leave stale codes
    // that look valid.
    codesFrames_ = 0;
    if (ReadDecoderData(codes_, length, at) != 0) return waveErrRead;
    codesFirst_ = start;
    // The last mono byte may hold a single real frame. For 5 frames the 3 bytes could give 6, and
    // the cap leaves 5.
    codesFrames_ = std::min<uint32_t>(mono ? length * 2 : length, format().frames - start);
    return 0;
}

// Decodes on from state_.frame, a stretch at a time. Decode must have checked that the range lies
// within the frames. The state is written back after each stretch, so when fill fails it still
// matches the frames decoded so far.
int32_t adpcmXDec::run(int16_t* destination, uint32_t count) {
    const DifferenceTable& diff = differences();
    const bool mono = format().channels == 1;
    while (count > 0) {
        const uint32_t frame = state_.frame;
        // A checkpoint of its own at every multiple of kKeepEvery passed.
        if (frame % kKeepEvery == 0 && frame > 0 && (kept_.empty() || kept_.back().frame < frame) &&
            kept_.size() < kept_.capacity())
            kept_.push_back(state_);
        if (frame < codesFirst_ || frame >= codesFirst_ + codesFrames_)
            if (int32_t e = fill(frame)) return e;
        // Ends the stretch at the next multiple, where the loop's top can keep the state. From
        // frame 8000 that is 192 frames on.
        const uint32_t toNextKept = kKeepEvery - frame % kKeepEvery;
        const uint32_t n = std::min({count, codesFirst_ + codesFrames_ - frame, toNextKept});
        int32_t p0 = state_.predictor[0], i0 = state_.index[0];
        if (mono) {
            const uint8_t* byte = codes_ + (frame - codesFirst_) / 2;
            uint32_t i = 0;
            // An odd frame is the low nibble of a byte whose high nibble was decoded before.
            if (frame & 1) destination[i++] = decodeNibble(diff, p0, i0, *byte++ & 0x0F);
            for (; i + 1 < n; i += 2, ++byte) {
                destination[i] = decodeNibble(diff, p0, i0, *byte >> 4);
                destination[i + 1] = decodeNibble(diff, p0, i0, *byte & 0x0F);
            }
            if (i < n) destination[i] = decodeNibble(diff, p0, i0, *byte >> 4);
            destination += n;
        } else {
            int32_t p1 = state_.predictor[1], i1 = state_.index[1];
            const uint8_t* byte = codes_ + (frame - codesFirst_);
            for (uint32_t i = 0; i < n; ++i, ++byte) {
                destination[2 * i] = decodeNibble(diff, p0, i0, *byte >> 4);
                destination[2 * i + 1] = decodeNibble(diff, p1, i1, *byte & 0x0F);
            }
            state_.predictor[1] = p1;
            state_.index[1] = i1;
            destination += 2 * size_t(n);
        }
        state_.predictor[0] = p0;
        state_.index[0] = i0;
        state_.frame += n;
        count -= n;
    }
    return 0;
}

int32_t adpcmXDec::Decode(int16_t* destination, int32_t count, int32_t first) {
    if (count < 0 || first < 0 || uint64_t(first) + uint64_t(count) > format().frames) return waveErrRead;
    const uint32_t start = uint32_t(first);
    // Back to frame 0 for a start behind us; then the latest checkpoint
    // (the chunk's or one kept) between where we are and the start.
    if (start < state_.frame) state_ = State{};
    // After decoding through 30000 frames, a seek back to 20000 starts from 0, moves up to the
    // state kept at 8192, then to the one at 16384, and passes over 24576. Only 3616 frames are
    // then decoded and thrown away.
    for (const std::vector<State>* list : {&checkpoints_, &kept_})
        for (const State& c : *list)
            if (c.frame <= start && c.frame >= state_.frame) state_ = c;
    const size_t channels = size_t(format().channels);
    // As many frames as one full code buffer holds.
    const uint32_t perBuffer = channels == 1 ? 8192 : 4096;
    while (state_.frame < start) {
        const uint32_t n = std::min(start - state_.frame, perBuffer);
        int16_t* into = destination;
        // Skipped frames go into the caller's buffer when it has room, as the final run overwrites
        // them; a shorter one needs the scratch buffer.
        if (uint32_t(count) < n) {
            scratch_.resize(size_t(perBuffer) * channels);
            into = scratch_.data();
        }
        if (int32_t e = run(into, n)) return e;
        skipped_ += n;
    }
    return run(destination, uint32_t(count));
}
