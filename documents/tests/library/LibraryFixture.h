#pragma once
// Library files written byte by byte for the tests: an archive holding a
// header and item resources exactly as given, never by the library's own
// writer. The memory, archive and drawing layers run over a temporary
// folder.

#include "archive/objects/RQVKFile.h"
#include "archive/tests/ArchiveFixture.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/memory/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace librarytest {

inline uint32_t code4(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
           uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

// Big-endian header bytes.
struct HeaderBytes {
    std::string b;
    HeaderBytes& word(uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            b += char(uint8_t(v >> s));
        return *this;
    }
    HeaderBytes& half(int16_t v) {
        b += char(uint8_t(uint16_t(v) >> 8));
        b += char(uint8_t(v));
        return *this;
    }
    HeaderBytes& entry(int16_t id, int16_t thumb, int16_t text) {
        return half(id).half(thumb).half(text);
    }
};

struct Resource {
    uint32_t type;
    uint16_t id;
    std::string bytes;
};

class LibraryFixture : public ArchiveFixture {
  protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        ASSERT_EQ(memInit(), 0);
        bmInstallPortDrawing();
    }
    // An archive of exactly these resources.
    fileSpec archive(const std::string& name, const std::vector<Resource>& resources) {
        fileSpec file = spec(name);
        RQVKFileWriter writer(file);
        for (const Resource& r : resources)
            EXPECT_EQ(writer.file.WriteResource(r.id, r.type, r.bytes.data(),
                                                uint32_t(r.bytes.size())),
                      0);
        return file;
    }
    // One resource of a file as it is on disk; "(none)" when missing.
    std::string stored(const fileSpec& file, uint32_t type, uint16_t id) {
        Pictorion::RQVKFile reader(file, false, true);
        void* copy = nullptr;
        uint32_t size = 0;
        if (reader.ReadResourceCopy(id, type, &copy, &size) != 0) return "(none)";
        std::string out(static_cast<char*>(copy), size);
        std::free(copy);
        return out;
    }

  private:
    struct RQVKFileWriter {
        explicit RQVKFileWriter(const fileSpec& f) : file(f, false, false) {
            EXPECT_EQ(file.Create(), 0);
        }
        ~RQVKFileWriter() { EXPECT_EQ(file.Close(true), 0); }
        Pictorion::RQVKFile file;
    };
};

} // namespace librarytest
