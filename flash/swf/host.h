#pragma once
// The services the engine asks of the program that holds it (JPEG images,
// sound playing), reached through small reference-counted interfaces. The
// engine finds the one host object through a process-wide cell.

#include <cstdint>
#include <typeinfo>

// The base of every interface: counted references and a question for
// another interface by its type name (the run-time type name of the
// interface class).
class i_object {
  public:
    virtual ~i_object() = default;
    virtual int32_t addRef() = 0;
    // 0 with *out addRef'd, or 8 (errNoInterface) with *out null.
    virtual int queryInterface(const char* type, void** out) = 0;
    virtual int32_t release() = 0;
};

namespace swf {

class i_waveplay;
class i_wavedata;

class i_host : public i_object {
  public:
    // A player of the wave data (addRef'd, count 1) in *player.
    virtual int createWavePlay(i_waveplay** player, i_wavedata* data) = 0;
};

class i_jpeg : public i_object {
  public:
    struct dimensions {
        int32_t width = 0, height = 0;
    };
    // Compresses pixels (depth from rowBytes and width) into a new malloc'd
    // block in *data: a tables block (SOI, the quantisation tables, EOI) of
    // *tablesLength bytes, then the image without them; *length in all.
    // 0, or -1 with *data null.
    virtual int encode(int32_t ignored, int32_t* tablesLength, void** data, int32_t* length,
                       const void* pixels, int32_t rowBytes, int32_t width, int32_t height) = 0;
    // Decodes an image (its tables given apart, or null) into a new malloc'd
    // block of rowBytes x height in *pixels, scaled to width x height.
    // 0, or -1 with *pixels null.
    virtual int decode(void** pixels, int32_t rowBytes, int32_t width, int32_t height,
                       const uint8_t* tables, uint32_t tablesLength, const uint8_t* image,
                       uint32_t imageLength) = 0;
    // The image's own size from its frame header; 0, or -1 when it has none.
    virtual int size(dimensions* out, const uint8_t* image, uint32_t imageLength) = 0;
};

class i_waveplay : public i_object {
  public:
    virtual int play(int32_t startMilliseconds, int32_t loops) = 0;
    virtual int stop() = 0;
};

class i_wavedata : public i_object {
  public:
    // Playing has ended: the player may be let go.
    virtual void dispose(i_waveplay* player) = 0;
    virtual int getFormat(uint16_t* channels, uint16_t* bits, int32_t* rate, int32_t* samples) = 0;
    virtual int readSamples(int32_t first, int32_t count, void* destination) = 0;
};

// The name an interface is asked for by.
template <class T> const char* interfaceName() { return typeid(T).name(); }

// Asks an object for an interface; null when it is not offered.
template <class T> T* queryInterface(i_object* object) {
    void* out = nullptr;
    if (!object || object->queryInterface(interfaceName<T>(), &out) != 0) return nullptr;
    return static_cast<T*>(out);
}

// The process-wide host pointer (null until set).
i_host** hostCell();
// Stores the host in the cell and addRefs it.
void setHost(i_host* host);
// The host's JPEG service, addRef'd (release it after use); null when there
// is no host or it offers none.
i_jpeg* hostJpeg();

// Pixel layouts of decoded bitmaps: native 32-bit words 0xAARRGGBB,
// premultiplied.
constexpr int kPixelFormat32 = 0x2005;

} // namespace swf
