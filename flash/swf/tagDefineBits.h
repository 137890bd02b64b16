#pragma once
// Bitmaps that shapes fill with: JPEG images with the movie's shared tables
// (DefineBits, JPEGTables), self-contained JPEG images (DefineBitsJPEG2) and
// zlib-compressed colour-mapped or direct-colour images (DefineBitsLossless).
// The tags keep the encoded bytes as read, so that they write back
// unchanged, and make pixels when a renderer first asks for them: native
// 32-bit words 0xAARRGGBB, premultiplied (kPixelFormat32).

#include "flash/swf/host.h"
#include "flash/swf/tag.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace swf {

enum : uint16_t {
    codeDefineBits = 6,
    codeJPEGTables = 8,
    codeDefineBitsLossless = 20,
    codeDefineBitsJPEG2 = 21,
};

// One bitmap, shared by the tags that show it; counted.
struct bitmapRecord {
    bitmapRecord() = default;
    bitmapRecord(const bitmapRecord&) = delete;
    bitmapRecord& operator=(const bitmapRecord&) = delete;
    ~bitmapRecord();

    std::vector<uint8_t> encoded; // the tag body after the character id
    uint32_t dataSize = 0;
    uint32_t width = 0, height = 0;
    int32_t rowBytes = 0;
    int32_t formatCode = 0;
    void* auxiliary = nullptr; // malloc'd, owned
    uint8_t* pixels = nullptr; // malloc'd
    bool pixelsNotOwned = false;
    int16_t references = 1;
    std::unique_ptr<renderCache> image; // what a renderer made of the pixels
};

class tagDefineBits : public tagObject {
  public:
    // Code 6 with a new empty record.
    tagDefineBits();
    // Code 6 sharing the other tag's record.
    explicit tagDefineBits(tagDefineBits* other);
    // Code 6 over 32-bit pixels: copied into a new block when copy is set,
    // else borrowed. Row bytes: width x 4 + 15, down to a multiple of 16.
    tagDefineBits(void* pixels, uint32_t size, int32_t formatCode, void* auxiliary, uint32_t width,
                  uint32_t height, bool copy);
    ~tagDefineBits() override;

    int read(stream& s, uint32_t length) override;
    int write(stream& s) override;
    // Makes the pixels when they can be made; DefineBits leaves that to the
    // renderers, which hold the movie's JPEG tables.
    virtual void preparePixels() {}

    const std::vector<uint8_t>& encodedData() const { return record_->encoded; }
    void* auxiliary() const { return record_->auxiliary; }
    uint32_t width() const { return record_->width; }
    uint32_t height() const { return record_->height; }
    int32_t rowBytes() const { return record_->rowBytes; }
    int32_t formatCode() const { return record_->formatCode; }
    // The pixels, made first when there are none (null when they cannot be).
    const uint8_t* pixels();
    renderCache* image() const { return record_->image.get(); }
    void setImage(std::unique_ptr<renderCache> image) { record_->image = std::move(image); }
    const bitmapRecord& record() const { return *record_; }

  protected:
    explicit tagDefineBits(uint16_t code);
    bitmapRecord* record_;
};

class tagDefineBitsJPEG2 : public tagDefineBits {
  public:
    static constexpr uint32_t kNoImage = 0xFFFFFFFFu;
    tagDefineBitsJPEG2();
    int read(stream& s, uint32_t length) override;
    void preparePixels() override;
    // Where the image proper begins in the encoded data: after the first
    // end-of-image marker, at the next start-of-image marker; 0 for a body
    // that is one whole image; kNoImage without an end marker.
    uint32_t imageOffset() const { return imageOffset_; }
    static uint32_t findImageOffset(const std::vector<uint8_t>& data);

  private:
    uint32_t imageOffset_ = kNoImage;
};

class tagDefineBitsLossLess : public tagDefineBits {
  public:
    tagDefineBitsLossLess();
    int read(stream& s, uint32_t length) override;
    void preparePixels() override;
    int bitsPerPixel() const { return bitsPerPixel_; }
    uint32_t colourCount() const { return colours_; }
    // The inflated colour table and rows, until the pixels are made.
    const std::vector<uint8_t>& inflated() const { return inflated_; }

  private:
    int bitsPerPixel_ = 0;
    uint8_t format_ = 0;
    uint32_t colours_ = 0;
    std::vector<uint8_t> inflated_;
};

// The JPEG tables that the DefineBits images of one definition share.
class tagJPEGTables : public tagData {
  public:
    tagJPEGTables() : tagData(codeJPEGTables) {}
    ~tagJPEGTables() override;
    int read(stream& s, uint32_t length) override;

  protected:
    void linked() override;
    void unlinking() override;
};

// Pixels of a bitmap no side of which is 0 or above 65535 and that stays
// within the decoding limit.
bool bitmapSizeAllowed(uint64_t width, uint64_t height);

// A bitmap whose pixel block is a PNG file: every bit of 0xF00 in its
// format and the file type "png" (any case) beside it.
bool isPngBitmap(const tagDefineBits& bitmap);
// A PNG bitmap's picture as native premultiplied words 0xAARRGGBB, row
// after row; false when its block is not a PNG file that can be read.
bool decodePngBitmap(tagDefineBits& bitmap, std::vector<uint32_t>& words, int& width,
                     int& height);

} // namespace swf
