#pragma once
// Event sounds of movies: DefineSound keeps the samples (uncompressed or
// the format's ADPCM, decoded through the platform's codec), StartSound
// starts or stops them, and each started sound is a playing instance the
// host's wave player pulls samples from. A sound's position follows the
// frames elapsed since it started.

#include "flash/swf/host.h"
#include "flash/swf/tag.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace swf {

class movie;
class player;

// The most sample frames a sound may hold (the sound layer's own limit).
constexpr uint32_t kMaxSoundFrames = 1u << 26;

class i_wavebyte : public i_object {
  public:
    // The bytes from offset as far as they go, zeros beyond.
    virtual int readBytes(uint32_t offset, uint32_t length, void* destination) = 0;
};

struct soundInfo {
    enum : uint8_t { hasIn = 0x01, hasOut = 0x02, hasLoops = 0x04, hasEnvelope = 0x08, noMultiple = 0x10, syncStop = 0x20 };
    struct point {
        uint32_t position = 0;
        int32_t left = 0, right = 0; // the file's levels times 2
    };
    uint32_t inPoint = 0, outPoint = 0;
    uint16_t loops = 0;
    uint8_t flags = 0;
    std::vector<point> envelope;

    int read(stream& s);
    int write(stream& s) const;
};

class codec {
  public:
    virtual ~codec() = default;
    // count frames from the position into destination (null: skipped).
    virtual int decode(void* destination, uint32_t count) = 0;
    virtual int seek(uint32_t position) = 0;
};

// Uncompressed samples copied as stored: 8-bit unsigned, 16-bit little-endian.
class pcmcodec final : public codec {
  public:
    pcmcodec(i_wavebyte* source, uint16_t channels, uint16_t bits);
    ~pcmcodec() override;
    int decode(void* destination, uint32_t count) override;
    int seek(uint32_t position) override {
        position_ = position;
        return errNone;
    }

  private:
    i_wavebyte* source_;
    uint32_t frameSize_;
    uint32_t position_ = 0;
};

// ADPCM: the whole sound decoded on first use and kept; decode and seek
// index into the samples, so a backward seek gives the first pass again.
class imacodec final : public codec {
  public:
    imacodec(i_wavebyte* source, uint32_t dataSize, uint16_t channels, int32_t rate, uint32_t frames);
    ~imacodec() override;
    int decode(void* destination, uint32_t count) override;
    int seek(uint32_t position) override {
        position_ = position;
        return errNone;
    }

  private:
    int load();
    i_wavebyte* source_;
    uint32_t dataSize_;
    uint16_t channels_;
    int32_t rate_;
    uint32_t frames_;
    uint32_t position_ = 0;
    bool loaded_ = false;
    int loadError_ = errNone;
    std::vector<int16_t> samples_;
};

class tagDefineSound final : public tagObject, public i_wavebyte, public i_wavedata {
  public:
    enum : uint8_t { formatPCM = 0, formatADPCM = 1 };
    tagDefineSound() : tagObject(codeDefineSound) {}
    ~tagDefineSound() override;
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;

    int32_t addRef() override { return 1; }
    int32_t release() override { return 0; }
    int queryInterface(const char* type, void** out) override;
    int readBytes(uint32_t offset, uint32_t length, void* destination) override;
    void dispose(i_waveplay*) override {}
    int getFormat(uint16_t* channels, uint16_t* bits, int32_t* rate, int32_t* samples) override;
    int readSamples(int32_t position, int32_t count, void* destination) override;

    uint8_t format = formatPCM;
    uint16_t channels = 1, bits = 16;
    int32_t rate = 22050;
    uint32_t sampleCount = 0;
    std::vector<uint8_t> data;

  private:
    std::unique_ptr<codec> codec_;
};

// One playing instance of a sound.
class sound final : public i_wavedata {
  public:
    sound(movie* owner, uint16_t id, const soundInfo& info);
    ~sound() override;

    int32_t addRef() override { return ++references_; }
    int32_t release() override { return --references_; }
    int queryInterface(const char* type, void** out) override;
    // Playing has ended: the player deletes the instance at its next drawing.
    void dispose(i_waveplay*) override { finished_ = true; }
    int getFormat(uint16_t* channels, uint16_t* bits, int32_t* rate, int32_t* samples) override;
    int readSamples(int32_t position, int32_t count, void* destination) override;

    // Plays from the place the frame gives: 0 while playing, 1 when the
    // loops are used up, else the host's error.
    int update(uint16_t frame);
    void stopPlaying();
    // The timeline that started it went away: it plays to its end.
    void orphan() { owner_ = nullptr; }

    movie* owner() const { return owner_; }
    uint16_t id() const { return id_; }
    uint16_t startFrame() const { return startFrame_; }
    uint32_t inPoint() const { return in_; }
    uint32_t outPoint() const { return out_; }
    const soundInfo& info() const { return info_; }
    bool finished() const { return finished_; }
    i_waveplay* wavePlayer() const { return player_; }

  private:
    int32_t references_ = 0;
    movie* owner_;
    uint16_t startFrame_;
    uint16_t id_;
    soundInfo info_;
    i_wavedata* source_ = nullptr;
    i_waveplay* player_ = nullptr;
    int32_t frameRate_ = 0;
    int32_t rate_ = 0;
    uint32_t in_ = 0, out_ = 0;
    bool finished_ = false;
};

class tagStartSound final : public tagAction {
  public:
    tagStartSound() : tagAction(codeStartSound) {}
    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    int execute(movie* m) override;
    uint16_t soundId = 0;
    soundInfo info;
};

} // namespace swf
