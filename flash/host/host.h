#pragma once
// The program's host object for the Flash engine: JPEG images through the
// platform's codec (libjpeg-turbo), sounds through the program's sound
// objects. One global object, living as long as the process; its reference
// counting does nothing.

#include "flash/swf/host.h"

namespace Pictorion {

class host final : public swf::i_host, public swf::i_jpeg {
  public:
    int32_t addRef() override { return 0; }
    int32_t release() override { return 0; }
    int queryInterface(const char* type, void** out) override;

    int createWavePlay(swf::i_waveplay** player, swf::i_wavedata* data) override;

    int encode(int32_t ignored, int32_t* tablesLength, void** data, int32_t* length, const void* pixels,
               int32_t rowBytes, int32_t width, int32_t height) override;
    int decode(void** pixels, int32_t rowBytes, int32_t width, int32_t height, const uint8_t* tables,
               uint32_t tablesLength, const uint8_t* image, uint32_t imageLength) override;
    int size(dimensions* out, const uint8_t* image, uint32_t imageLength) override;
};

// The one host object.
host& theHost();

// Bits a pixel of a block holds, from its row bytes and width: 32, 24, 16,
// 8 (grey), or 0 when the rows are too short.
int pixelDepth(int32_t rowBytes, int32_t width);

} // namespace Pictorion
