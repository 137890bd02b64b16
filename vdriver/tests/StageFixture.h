/*
 * Builds big-endian resource bytes in memory and runs the media driver on them without files or a
 * real window. The builders nest: pixels become bitmap records, records become a frame block, and
 * Script appends image script records behind a fixed header. StageTest then opens an archive over
 * a byte vector, makes the stage and window ports and registers the layout. A test adds its
 * resources with add(), calls start(), and reads the drawn result through pixel() or stageBytes().
 * TearDown undoes the global registrations, because they point into the fixture.
 */
#pragma once
// Test helpers for the media driver: builders of frame blocks, image
// scripts and registration tables, an archive in memory holding them, and
// a fixture with a started driver over a 640 x 480 stage.

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "vdriver/vObject.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vdtest {

using Bytes = std::vector<uint8_t>;

// High byte first, whatever the byte order of the machine running the tests.
inline void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, uint16_t(v >> 16));
    put16(b, uint16_t(v));
}

// A plain 32-bit bitmap record of one opaque colour (0xRRGGBB), or with
// the pixels given (0xAARRGGBB, row by row).
inline Bytes bitmapRecord(int w, int h, uint32_t rgb,
                          const std::vector<uint32_t>* pixels = nullptr) {
    // The record is an 8-byte header (width, height, bytes per row, depth) followed by the pixels
    // without row padding. Bytes per row is a 16-bit field, so the width must stay below 16384.
    // When pixels are given, rgb is ignored, their alpha is kept as it is, and the vector must
    // hold at least w * h values.
    Bytes b;
    put16(b, uint16_t(w));
    put16(b, uint16_t(h));
    put16(b, uint16_t(w * 4));
    put16(b, bmDepth32);
    for (int i = 0; i < w * h; ++i)
        put32(b, pixels ? (*pixels)[size_t(i)] : (0xFF000000u | rgb));
    return b;
}

struct Frame {
    int w, h;
    uint32_t rgb;
};

// The payload of a frame block: offsets table and records, offsets from
// the block's start.
inline Bytes framesPayload(const std::vector<Bytes>& records) {
    Bytes table;
    // The first record starts behind the 8-byte block header, which the caller writes, and the
    // table of 4-byte offsets. With two 1 x 1 records of 12 bytes each, the offsets are 8 + 8 = 16
    // and 16 + 12 = 28.
    uint32_t at = 8 + 4 * uint32_t(records.size());
    for (const Bytes& r : records) {
        put32(table, at);
        at += uint32_t(r.size());
    }
    for (const Bytes& r : records)
        table.insert(table.end(), r.begin(), r.end());
    return table;
}

// A plain frame block of the records.
inline Bytes recordsBlock(const std::vector<Bytes>& records) {
    Bytes b;
    put16(b, uint16_t(records.size()));
    put16(b, 1);
    put16(b, 0);
    put16(b, 0);
    Bytes payload = framesPayload(records);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

inline Bytes frameBlock(const std::vector<Frame>& frames) {
    std::vector<Bytes> records;
    for (const Frame& f : frames)
        records.push_back(bitmapRecord(f.w, f.h, f.rgb));
    return recordsBlock(records);
}

// The same block packed with literal runs (direct variant).
inline Bytes packedFrameBlock(const std::vector<Frame>& frames) {
    Bytes plain = frameBlock(frames);
    // Drops the plain block's 8-byte header and packs the rest. The offsets inside stay as they
    // are, so they still count from the start of a plain block and not from the packed data.
    Bytes payload(plain.begin() + 8, plain.end());
    // Runs are counted in 16-bit units, so an odd payload gets one zero byte to fill its last
    // unit.
    if (payload.size() & 1) payload.push_back(0);
    Bytes packed;
    for (size_t at = 0; at < payload.size();) {
        // Each run is a count byte of at most 63 units followed by the units themselves, and a
        // zero count ends the data. A payload of 200 bytes gives runs of 63 and 37 units: 1 + 126
        // + 1 + 74 + 1 = 203 packed bytes.
        const size_t units = std::min<size_t>(63, (payload.size() - at) / 2);
        packed.push_back(uint8_t(units));
        packed.insert(packed.end(), payload.begin() + long(at),
                      payload.begin() + long(at + units * 2));
        at += units * 2;
    }
    packed.push_back(0);
    Bytes b;
    put16(b, uint16_t(frames.size()));
    put16(b, 0);
    put16(b, 0);
    put16(b, 0x0400);
    // The unpacked size, with the top bit set, is written before the packed size and then once
    // more without that bit. Both include the padding byte.
    put32(b, 0x80000000u | uint32_t(payload.size()));
    put32(b, uint32_t(packed.size()));
    put32(b, uint32_t(payload.size()));
    b.insert(b.end(), packed.begin(), packed.end());
    return b;
}

// An image script: the 26-byte header, then records appended by the
// helpers.
struct Script {
    Bytes b;
    // The id goes to byte 2 and the bounds to bytes 16 to 23 as left, top, right, bottom; the
    // other header bytes stay zero.
    Script(int16_t imageId, dcRect bounds) : b(26, 0) {
        bmWrite16(&b[2], uint16_t(imageId));
        bmWrite16(&b[16], uint16_t(bounds.left));
        bmWrite16(&b[18], uint16_t(bounds.top));
        bmWrite16(&b[20], uint16_t(bounds.right));
        bmWrite16(&b[22], uint16_t(bounds.bottom));
    }
    // Frame numbers count from 1 in the order of the frame block, so 3 names the third bitmap.
    struct Entry {
        int frame;
        int x, y;
    };
    // The second byte here is the number of entries, not a length as in record(), so this record
    // is put together separately. Each entry takes 6 bytes, and the count fits up to 255 entries.
    Script& frames(std::vector<Entry> entries) {
        b.push_back(kvoOpFrames);
        b.push_back(uint8_t(entries.size()));
        for (const Entry& e : entries) {
            put16(b, uint16_t(e.frame));
            put16(b, uint16_t(e.x));
            put16(b, uint16_t(e.y));
        }
        return *this;
    }
    Script& step() { return record(kvoOpStepEnd, {}); }
    Script& end() { return record(kvoOpEnd, {}); }
    // The length byte includes the opcode and itself, so a record without payload has length 2 and
    // a payload may be at most 253 bytes long.
    Script& record(uint8_t op, Bytes payload) {
        b.push_back(op);
        b.push_back(uint8_t(2 + payload.size()));
        b.insert(b.end(), payload.begin(), payload.end());
        return *this;
    }
};

inline Bytes regsTable(std::vector<int16_t> values) {
    Bytes b;
    for (int16_t v : values)
        put16(b, uint16_t(v));
    return b;
}

constexpr dcRect kStage{0, 0, 640, 480};

// A derived fixture that overrides SetUp or TearDown must call these versions too: SetUp before
// its own work, TearDown after it.
class StageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dcSetPort(0);
        dcGlobals& g = dcGetGlobals();
        g.defaultDepth = 32;
        bmInstallPortDrawing();
        layout.windowRect = kStage;
        layout.pictureRect = kStage;
        layout.visibleStageRect = kStage;
        layout.layoutRect = kStage;
        layout.displayRect = kStage;
        layout.canvasRect = kStage;
        Pictorion::SetDriverLayout(&layout);
        bytes = std::make_shared<std::vector<uint8_t>>(resEmptyArchive());
        archive = resOpenStore(std::make_unique<resMemoryStore>(bytes), false);
        ASSERT_NE(archive, nullptr);
        // add() names no archive when it creates a resource, so the one in memory has to be made
        // current here.
        resUseArchive(archive);
        // The global helpers find resources in the archive layer, as after
        // resStartup in the program.
        previousSource = SetResourceHandleSource(resLoadDetached);
        stagePort = dcNewMemoryPort(640, 480, 32, nullptr, 0);
        windowPort = dcNewMemoryPort(640, 480, 32, nullptr, 0);
        ASSERT_TRUE(stagePort && windowPort);
        // Locked for the whole test; TearDown has to unlock the port before it can dispose of it.
        dcLockPort(stagePort);
        fillStage(0x000080);
    }
    // Kept apart from SetUp so that a test can add resources or install a stage renderer before
    // the driver starts.
    void start() {
        vdSetState(&state);
        vdStartup(&state, windowPort, kStage, stagePort, kStage, 0);
    }
    void TearDown() override {
        // Tests that did not call start() have no driver state, and then there is nothing to shut
        // down.
        if (vdGetState()) vdShutdown(&state);
        vdSetState(nullptr);
        vdSetStageRenderer(nullptr);
        dcSetPort(0);
        for (uint16_t p : {stagePort, windowPort}) {
            // Unlocks until the call reports an error, so locks that a test or the driver left
            // behind are released as well.
            while (dcUnlockPort(p) == 0) {
            }
            dcDisposePort(p);
        }
        // Closes the archive again for as long as closing succeeds and it still has a store, so
        // extra uses of it do not keep it open.
        while (resCloseArchive(archive, false, true) == 0 && resArchiveStore(archive)) {
        }
        Pictorion::SetDriverLayout(nullptr);
        SetResourceHandleSource(previousSource);
    }
    // The assertions leave this helper, not the calling test, which carries on after a failed add.
    void add(uint32_t type, int16_t id, const Bytes& data) {
        resObject h = resAdd(type, uint16_t(id), nullptr);
        ASSERT_TRUE(resIsValid(h)) << resGetError();
        ASSERT_EQ(resWriteData(h, data.data(), uint32_t(data.size()), 0), 0);
    }
    void fillStage(uint32_t rgb) {
        // Drawing goes to the current port, so the stage is made current for the fill and the
        // earlier port is put back. A previous value of 0 or less is restored as port 0.
        const int32_t previous = dcSetPort(stagePort);
        dcFillRect(kStage, dcColorFromRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)), 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    }
    // The stage pixel as 0xAARRGGBB.
    uint32_t pixel(int x, int y) const { return dcPortAt(stagePort)->pixMap()->pixel(x, y); }
    // Copies 640 * 4 bytes of each row and leaves out any bytes beyond them, so two snapshots can
    // be compared directly.
    std::vector<uint8_t> stageBytes() const {
        const plat::Surface* s = dcPortAt(stagePort)->pixMap();
        std::vector<uint8_t> out;
        for (int y = 0; y < 480; ++y)
            out.insert(out.end(), s->row(y), s->row(y) + 640 * 4);
        return out;
    }

    // The driver is given the addresses of layout and state, so both must live until TearDown has
    // cleared them.
    Pictorion::RDriverLayout layout;
    std::shared_ptr<std::vector<uint8_t>> bytes;
    resArchive archive = nullptr;
    ResourceHandleSource previousSource = nullptr;
    uint16_t stagePort = 0, windowPort = 0;
    vdState state;
};

} // namespace vdtest
