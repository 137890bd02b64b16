#pragma once
// The 86-byte image description that tells a decompressor what a picture
// is: its codec, size, resolution and depth.

#include <cstdint>

constexpr int32_t kImageDescriptionSize = 86;
constexpr uint32_t kCodecJPEG = 0x6A706567;   // "jpeg"
constexpr uint32_t kVendorApple = 0x6170706C; // "appl"
constexpr uint32_t kQualityNormal = 512;
constexpr int32_t kFixedOne = 0x10000;
constexpr int16_t kDepthGrey8 = 40;

struct ImageDescription {
    int32_t idSize = 0;
    uint32_t cType = 0;
    int32_t reserved1 = 0;
    int16_t reserved2 = 0;
    int16_t dataRefIndex = 0;
    int16_t version = 0;
    int16_t revisionLevel = 0;
    uint32_t vendor = 0;
    uint32_t temporalQuality = 0;
    uint32_t spatialQuality = 0;
    int16_t width = 0;
    int16_t height = 0;
    int32_t hRes = 0; // 16.16
    int32_t vRes = 0; // 16.16
    int32_t dataSize = 0;
    int16_t frameCount = 0;
    unsigned char name[32] = {}; // Pascal string
    int16_t depth = 0;
    int16_t clutID = 0;
};
