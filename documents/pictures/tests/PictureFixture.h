/*
 * Gives a test working memory, ports and alerts, and takes them down again. SetUp starts the
 * memory layer first, then installs port drawing and puts its own recorder in place of the alert
 * service. TearDown puts the former service back and frees what port and keep have listed, so a
 * handle or port that a test frees or gives away itself must stay out of those lists.
 */
#pragma once
// What the picture tests share: the memory layer and the bitmap drawers,
// ports made and read back, handles of bytes, and an alert that records.

#include "framework/bitmaps/bmDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "platform/gfx/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pictures_test {

struct RecordingAlerts : Pictorion::RAlertService {
    std::vector<std::string> texts;
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        texts.push_back(std::to_string(kind) + " " + text.c_str());
        return 0;
    }
};

class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(memInit(), 0);
        bmInstallPortDrawing();
        previousAlerts = Pictorion::SetAlertService(&alerts);
    }
    void TearDown() override {
        Pictorion::SetAlertService(previousAlerts);
        // Unlocking repeats until dcUnlockPort returns nonzero, so a port locked more than once
        // has no lock left when it is disposed.
        for (uint16_t p : ports) {
            while (dcUnlockPort(p) == 0) {
            }
            dcDisposePort(p);
        }
        for (memObject* h : handles)
            memFreeHandle(h);
    }
    // A 32-bit (or 16-bit) port, locked, freed with the test.
    uint16_t port(int16_t w, int16_t h, uint16_t depth = 32) {
        const uint16_t p = NewOffscreenPort(w, h, depth, nullptr, 0);
        EXPECT_NE(p, 0);
        ports.push_back(p);
        return p;
    }
    plat::Surface& pixels(uint16_t p) { return *dcPortAt(p)->pixMap(); }
    // Null passes through unlisted, so a call can be wrapped before its result is checked.
    memObject* keep(memObject* h) {
        if (h) handles.push_back(h);
        return h;
    }
    memObject* handleOf(const std::vector<uint8_t>& bytes) {
        memObject* h = nullptr;
        EXPECT_EQ(NewHandleFromData(&h, bytes.data(), uint32_t(bytes.size())), 0);
        return keep(h);
    }
    // Copies the bytes out, so the result stays usable after the handle is changed or freed.
    static std::vector<uint8_t> bytesOf(memObject* h) {
        const auto* b = static_cast<const uint8_t*>(memDerefHandle(h));
        return {b, b + memGetHandleSize(h)};
    }

    RecordingAlerts alerts;
    Pictorion::RAlertService* previousAlerts = nullptr;
    std::vector<uint16_t> ports;
    std::vector<memObject*> handles;
};

} // namespace pictures_test
