/*
 * Reads, writes and plays event sounds. A sound definition checks its data against the frame count
 * and builds a codec that reads the bytes back through the definition itself. Executing a start
 * tag creates a playing instance, which links itself into the root player's list and finds its
 * definition by id. The instance trims the samples to its in and out points, and the host's wave
 * player reads through it, then the definition, then the codec. Each update turns the frames
 * elapsed into a play offset and a number of loops left.
 */
#include "flash/swf/sounds.h"

#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "platform/audio/SwfAdpcm.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace swf {

namespace {

// Shared by both queryInterface methods: a match hands out face and adds a reference, and no match
// leaves *out null.
int answer(void* face, i_object* self, const char* type, void** out, std::initializer_list<const char*> names) {
    const std::string_view wanted = type ? type : "";
    for (const char* n : names)
        if (wanted == n) {
            *out = face;
            self->addRef();
            return errNone;
        }
    *out = nullptr;
    return errNoInterface;
}

int32_t rateOf(uint32_t code) {
    static const int32_t rates[4] = {5512, 11025, 22050, 44100};
    return rates[code & 3];
}

// Inverse of rateOf for its four rates; any other rate becomes code 3.
uint32_t rateCode(int32_t rate) {
    return rate == 5512 ? 0 : rate == 11025 ? 1 : rate == 22050 ? 2 : 3;
}

} // namespace

// ---- sound info ----

int soundInfo::read(stream& s) {
    // Points of an earlier read must not survive when the new flags carry no envelope.
    envelope.clear();
    if (s.readU8(&flags) != errNone) return s.error();
    if ((flags & hasIn) && s.readU32(&inPoint) != errNone) return s.error();
    if ((flags & hasOut) && s.readU32(&outPoint) != errNone) return s.error();
    if ((flags & hasLoops) && s.readU16(&loops) != errNone) return s.error();
    if (flags & hasEnvelope) {
        uint8_t n = 0;
        if (s.readU8(&n) != errNone) return s.error();
        // A point takes 8 bytes (4 for the position, 2 for each level), so 10 points need 80 bytes
        // left in the stream.
        if (uint32_t(n) * 8 > s.remaining()) return errBadData;
        envelope.resize(n);
        for (point& p : envelope) {
            uint16_t l = 0, r = 0;
            if (s.readU32(&p.position) != errNone || s.readU16(&l) != errNone || s.readU16(&r) != errNone)
                return s.error();
            // Doubled here and halved again in write: a stored 32768 is held as 65536.
            p.left = int32_t(l) * 2;
            p.right = int32_t(r) * 2;
        }
    }
    return errNone;
}

int soundInfo::write(stream& s) const {
    s.writeU8(flags);
    if (flags & hasIn) s.writeU32(inPoint);
    if (flags & hasOut) s.writeU32(outPoint);
    if (flags & hasLoops) s.writeU16(loops);
    if (flags & hasEnvelope) {
        s.writeU8(uint8_t(envelope.size()));
        for (const point& p : envelope) {
            s.writeU32(p.position);
            s.writeU16(uint16_t(p.left / 2));
            s.writeU16(uint16_t(p.right / 2));
        }
    }
    return s.error();
}

// ---- codecs ----

pcmcodec::pcmcodec(i_wavebyte* source, uint16_t channels, uint16_t bits)
    : source_(source), frameSize_(uint32_t(bits / 8) * channels) {
    // The source's addRef and release do the counting; for tagDefineSound they count nothing, so
    // the codec does not keep alive the tag that owns it.
    source_->addRef();
}

pcmcodec::~pcmcodec() { source_->release(); }

int pcmcodec::decode(void* destination, uint32_t count) {
    if (!destination) return errNone;
    // Positions are in frames: with 16-bit stereo a frame is 4 bytes, so position 100 starts at
    // byte 400. The definition's cap of 2^26 frames keeps these products within 32 bits.
    return source_->readBytes(position_ * frameSize_, count * frameSize_, destination);
}

imacodec::imacodec(i_wavebyte* source, uint32_t dataSize, uint16_t channels, int32_t rate, uint32_t frames)
    : source_(source), dataSize_(dataSize), channels_(channels), rate_(rate), frames_(frames) {
    source_->addRef();
}

imacodec::~imacodec() { source_->release(); }

int imacodec::load() {
    if (loaded_) return loadError_;
    // Set before any work, so a failure is remembered in loadError_ and returned by later calls
    // instead of being tried again.
    loaded_ = true;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(dataSize_);
    } catch (const std::bad_alloc&) {
        return loadError_ = errMemory;
    }
    if (int e = source_->readBytes(0, dataSize_, bytes.data())) return loadError_ = e;
    if (!plat::decodeSwfAdpcm(bytes.data(), bytes.size(), channels_, rate_, frames_, &samples_)) {
        samples_.clear();
        return loadError_ = errBadData;
    }
    return loadError_ = errNone;
}

// Frames past the decoded end come out as silence. With 10 stereo frames (20 values), 4 frames
// from position 8 give first 16, n 8 and have 4: four values copied, four zeros. A null
// destination only moves the position.
int imacodec::decode(void* destination, uint32_t count) {
    if (int e = load()) return e;
    const size_t first = size_t(position_) * channels_, n = size_t(count) * channels_;
    position_ += count;
    if (!destination) return errNone;
    auto* to = static_cast<int16_t*>(destination);
    const size_t have = first < samples_.size() ? std::min(n, samples_.size() - first) : 0;
    if (have) std::memcpy(to, samples_.data() + first, have * sizeof(int16_t));
    std::fill(to + have, to + n, int16_t(0));
    return errNone;
}

// ---- DefineSound ----

tagDefineSound::~tagDefineSound() = default;

int tagDefineSound::read(stream& s, uint32_t length) {
    if (tagObject::read(s, length) != errNone) return error();
    uint32_t f = 0, r = 0, size = 0, type = 0;
    if (s.readBits(4, &f) != errNone || s.readBits(2, &r) != errNone || s.readBits(1, &size) != errNone ||
        s.readBits(1, &type) != errNone)
        return setError(s.error());
    s.align();
    if (s.readU32(&sampleCount) != errNone) return setError(s.error());
    // The id, format byte and sample count take 7 bytes; a smaller length would make the
    // subtraction below wrap around.
    if (length < 7) return setError(errBadData);
    format = uint8_t(f);
    rate = rateOf(r);
    bits = size ? 16 : 8;
    channels = type ? 2 : 1;
    if (format != formatPCM && format != formatADPCM) return setError(errBadData);
    const uint32_t n = length - 7;
    if (n > s.remaining()) return setError(errBadData);
    try {
        data.resize(n);
    } catch (const std::bad_alloc&) {
        return setError(errMemory);
    }
    if (n && s.readBytes(n, data.data()) != errNone) return setError(s.error());
    // The count must fit the data and the sound layer.
    if (sampleCount > kMaxSoundFrames) return setError(errBadData);
    if (format == formatPCM) {
        // Computed in 64 bits so that a large count cannot wrap and pass the test.
        if (uint64_t(sampleCount) * (bits / 8) * channels > n) return setError(errBadData);
        codec_.reset(new (std::nothrow) pcmcodec(this, channels, bits));
    } else {
        if (sampleCount) {
            if (!n) return setError(errBadData);
            // The top two bits of the data give the code width, 2 to 5 bits. Per channel, each
            // block of up to 4096 frames spends 22 bits on its first frame and one code on each
            // other frame. For 5000 mono frames with 4-bit codes that is 2 blocks and 2 + 44 + 4 *
            // 4998 = 20038 bits, so at least 2505 bytes.
            const uint64_t codeBits = (data[0] >> 6) + 2;
            const uint64_t blocks = (uint64_t(sampleCount) + 4095) / 4096;
            const uint64_t need = 2 + uint64_t(channels) * (22 * blocks + codeBits * (sampleCount - blocks));
            if (need > uint64_t(n) * 8) return setError(errBadData);
        }
        // The codec decodes 16-bit samples whatever the size bit says.
        codec_.reset(new (std::nothrow) imacodec(this, n, channels, rate, sampleCount));
    }
    if (!codec_) return setError(errMemory);
    return setError(errNone);
}

int tagDefineSound::write(stream& s) {
    const uint32_t start = beginRecord(s);
    s.writeU16(characterId());
    s.writeBits(4, format);
    s.writeBits(2, rateCode(rate));
    s.writeBits(1, bits != 8);
    s.writeBits(1, channels == 2);
    s.writeU32(sampleCount);
    // The data goes out in its stored form; ADPCM is not encoded again.
    if (!data.empty()) s.writeBytes(uint32_t(data.size()), data.data());
    return endRecord(s, start);
}

int tagDefineSound::queryInterface(const char* type, void** out) {
    // The cast picks the i_wavedata side, as i_wavebyte is an i_object too.
    return answer(static_cast<i_wavedata*>(this), static_cast<i_wavedata*>(this), type, out,
                  {interfaceName<i_object>(), interfaceName<i_wavedata>()});
}

// Reading past the end is no error: with 10 bytes held, 4 from offset 8 give two bytes and two
// zeros.
int tagDefineSound::readBytes(uint32_t offset, uint32_t length, void* destination) {
    auto* to = static_cast<uint8_t*>(destination);
    const uint32_t have = offset < data.size() ? std::min<uint32_t>(length, uint32_t(data.size()) - offset) : 0;
    if (have) std::memcpy(to, data.data() + offset, have);
    std::memset(to + have, 0, length - have);
    return errNone;
}

// ADPCM reports 16 bits whatever the bits field holds, to match what imacodec delivers.
int tagDefineSound::getFormat(uint16_t* c, uint16_t* b, int32_t* r, int32_t* samples) {
    *c = channels;
    *b = format == formatADPCM ? 16 : bits;
    *r = rate;
    *samples = int32_t(sampleCount);
    return errNone;
}

int tagDefineSound::readSamples(int32_t position, int32_t count, void* destination) {
    if (!codec_) return errFailure;
    // The sum is taken in 64 bits, and a range that runs past the last frame is refused whole, not
    // cut short.
    if (position < 0 || count < 0 || uint64_t(position) + uint64_t(count) > sampleCount) return errBadData;
    // The codec keeps its own position between calls, so it is set before each decode.
    if (int e = codec_->seek(uint32_t(position))) return e;
    return codec_->decode(destination, uint32_t(count));
}

// ---- playing instances ----

sound::sound(movie* owner, uint16_t id, const soundInfo& info)
    : owner_(owner), startFrame_(owner->frameCounter()), id_(id), info_(info) {
    frameRate_ = owner->definition() ? owner->definition()->frameRate : 0;
    auto& list = owner->root()->sounds();
    // From here on the root player's list holds the instance; tagStartSound removes it through
    // deleteSound.
    list.insert(list.begin(), this);
    tagObject* o = owner->definition() ? owner->definition()->findCharacter(id) : nullptr;
    auto* defined = o ? dynamic_cast<tagDefineSound*>(o) : nullptr;
    source_ = swf::queryInterface<i_wavedata>(defined ? static_cast<i_wavedata*>(defined) : nullptr);
    // Without a source, rate_, in_ and out_ stay 0, so update finds a length of 0 and reports the
    // sound as over.
    if (!source_) return;
    uint16_t channels = 0, bits = 0;
    int32_t samples = 0;
    if (source_->getFormat(&channels, &bits, &rate_, &samples) != errNone) return;
    const uint32_t count = uint32_t(std::max(samples, 0));
    // In and out points count frames at 44100 Hz and are scaled to the sound's rate: at 22050, a
    // point of 44100 becomes frame 22050.
    const int32_t scale = fixedDiv(rate_, 44100);
    in_ = (info.flags & soundInfo::hasIn) ? uint32_t(fixedMul(int32_t(info.inPoint), scale)) : 0;
    out_ = (info.flags & soundInfo::hasOut) ? uint32_t(fixedMul(int32_t(info.outPoint), scale)) : count;
    // The out point is limited first and the in point then against it, so in_ <= out_ <= count and
    // the difference cannot go negative.
    out_ = std::min(out_, count);
    in_ = std::min(in_, out_);
}

sound::~sound() {
    // The wave player pulls samples through this object, so it is stopped before the source is
    // released.
    stopPlaying();
    if (source_) source_->release();
}

int sound::queryInterface(const char* type, void** out) {
    return answer(static_cast<i_wavedata*>(this), this, type, out,
                  {interfaceName<i_object>(), interfaceName<i_wavedata>()});
}

int sound::getFormat(uint16_t* channels, uint16_t* bits, int32_t* rate, int32_t* samples) {
    if (!source_) return errNotFound;
    if (int e = source_->getFormat(channels, bits, rate, samples)) return e;
    *samples = int32_t(out_ - in_);
    return errNone;
}

int sound::readSamples(int32_t position, int32_t count, void* destination) {
    if (!source_) return errNotFound;
    // Position 0 is the in point: with in_ at 100, position 5 reads frame 105 of the source.
    return source_->readSamples(position + int32_t(in_), count, destination);
}

void sound::stopPlaying() {
    if (!player_) return;
    player_->stop();
    player_->release();
    // Cleared so that a second call does nothing and update knows to create a new player.
    player_ = nullptr;
}

int sound::update(uint16_t frame) {
    if (!owner_) return 1;
    if (!player_) {
        i_host* host = *hostCell();
        if (!host) return errFailure;
        if (int e = host->createWavePlay(&player_, this)) {
            player_ = nullptr;
            return e;
        }
    }
    finished_ = false;
    // Milliseconds since the start, with frameRate_ in 16.16 fixed point: 24 frames at 12 a second
    // give 2000. The 16-bit difference survives a wrap of the counter, so start 65534 and frame 2
    // are 4 frames apart.
    const int32_t elapsed =
        frameRate_ > 0 ? fixedMul(fixedDiv(int32_t(uint16_t(frame - startFrame_)) * 65536, frameRate_), 1000) : 0;
    // Length of the trimmed part in milliseconds; 22050 frames at 22050 Hz give about 1000.
    const int32_t length = rate_ > 0 ? fixedMul(int32_t(out_ - in_), fixedDiv(1000, rate_)) : 0;
    // A sound of no length has finished.
    int32_t loopsLeft = info_.loops;
    int32_t offset = elapsed;
    if (length <= 0) {
        loopsLeft = -1;
    } else if (elapsed >= length) {
        // With a length of 1000, 2500 elapsed and 3 loops, two passes are used up: 1 loop is left
        // and play starts at 500. With 0 loops, reaching the length gives -1, which ends the
        // sound.
        loopsLeft -= elapsed / length;
        offset = elapsed % length;
    }
    if (loopsLeft >= 0 && player_->play(offset, loopsLeft) == errNone) return 0;
    // Reached when the loops are used up or the host refuses to play. A refusal returns 0, so the
    // instance stays and its next update creates a new player.
    player_->release();
    player_ = nullptr;
    return loopsLeft < 0 ? 1 : 0;
}

// ---- StartSound ----

int tagStartSound::read(stream& s, uint32_t) {
    if (s.readU16(&soundId) != errNone) return setError(s.error());
    return setError(info.read(s));
}

int tagStartSound::write(stream& s) {
    const uint32_t start = beginRecord(s);
    s.writeU16(soundId);
    info.write(s);
    return endRecord(s, start);
}

int tagStartSound::execute(movie* m) {
    player* p = m->root();
    // With no flags set there is nothing to stop or test for, so the search is skipped. The list
    // is the root player's, so instances started by other timelines count as well.
    if (info.flags) {
        auto& list = p->sounds();
        for (size_t i = 0; i < list.size();) {
            sound* s = list[i];
            if (s->id() != soundId) {
                ++i;
                continue;
            }
            if (info.flags & soundInfo::syncStop) {
                p->deleteSound(s);
                // The index stays put because deleteSound takes the entry out and the next one
                // moves into its place.
                continue;
            }
            // One instance with this id is enough for the tag to start nothing.
            if (info.flags & soundInfo::noMultiple) return setError(errNone);
            ++i;
        }
    }
    if (info.flags & soundInfo::syncStop) return setError(errNone);
    auto* s = new (std::nothrow) sound(m, soundId, info);
    if (!s) return setError(errMemory);
    // During a seek the instance is only listed, not played; it has kept its start frame, so a
    // later update can work out the right offset.
    if (p->seekDepth() > 0) return setError(errNone);
    const int e = s->update(m->frameCounter());
    if (e == 0) return setError(errNone);
    // A result of 1 means the sound is already over: it is removed like a failed one, but the tag
    // reports success.
    p->deleteSound(s);
    return setError(e == 1 ? errNone : e);
}

} // namespace swf
