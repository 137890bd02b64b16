#pragma once
// What the page tests share: the archive, file and memory layers over a
// temporary folder, the program's string tables, the application's
// services as fakes (a canvas of a chosen rectangle, the easel with its
// panel and a message log, the disk check, the template folder, the user's
// numbers, the drag service and an undo manager), a stage for the objects'
// sprites, text editors that keep their text and state in memory, bitmap
// records and picture files built from bytes.

#include "documents/DocumentServices.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "documents/tests/DocumentFakes.h"
#include "documents/tests/file/PictureBytes.h"
#include "documents/tests/pages/EngineFakes.h"
#include "documents/tests/pages/PageFakes.h"
#include "documents/undo/UndoManager.h"

#include "archive/objects/RQVKFile.h"
#include "archive/tests/ArchiveFixture.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pagetest {

using namespace Pictorion;
using picturebytes::Bytes;
using picturebytes::put16;
using picturebytes::put32;

// The easel and the shell as the pages see them.
struct FakeEasel : documenttest::FakeDocuments {
    bool easel = false;
    std::vector<uint32_t> messages;
    int panelCloses = 0, panelRefreshes = 0;
    int16_t objectFrames = 0;
    std::vector<RPageObject*> forgottenFrameObjects;
    std::vector<RPathAnimationsRegistry*> listenedRegistries;
    bool lowDisk = false;
    int diskChecks = 0;
    std::string templateFolder;
    std::map<std::string, double> userNumbers;
    RBitmapDragService* drags = nullptr;

    bool IsEaselCurrent() override { return easel; }
    void TellEasel(uint32_t message) override { messages.push_back(message); }
    void CloseCurrentPanel() override { ++panelCloses; }
    void RefreshCurrentPanel() override { ++panelRefreshes; }
    int16_t CountObjectFrames() override { return objectFrames; }
    void ForgetFrameObject(RPageObject* object) override {
        forgottenFrameObjects.push_back(object);
    }
    void ListenToPathAnimations(RPathAnimationsRegistry* registry) override {
        listenedRegistries.push_back(registry);
    }
    RBitmapDragService* GetBitmapDragService() override { return drags; }
    bool CheckFreeDiskSpace() override {
        ++diskChecks;
        return lowDisk;
    }
    bool GetDialogFolder(int16_t kind, fileSpec* out) override {
        if (kind != kTemplateDialogKind || templateFolder.empty()) return false;
        *out = fileSpec(templateFolder.c_str(), fileEncodingPOSIX);
        return true;
    }
    bool GetUserNumber(const char* key, double* out) override {
        auto it = userNumbers.find(key);
        if (it == userNumbers.end()) return false;
        *out = it->second;
        return true;
    }
};

// A text object's editor with its text, place, state and stage object (by
// its id).
struct FakeEditor : enginefakes::FakeTextEditor {
    int16_t spriteId = 0;
    FakeEditor(std::u16string t, dcRect r) : FakeTextEditor(std::move(t), r) {}
    vObject* GetSprite() const override { return spriteId ? voFindById(spriteId) : sprite; }
};

// An owner of objects over an archive: a page (kind 1) or a library (0).
struct FakeOwner : RPageObjectOwner {
    RQVKFile* archive = nullptr;
    int16_t kind = kOwnerIsPage;
    RQVKFile* GetArchive() override { return archive; }
    int16_t GetOwnerKind() const override { return kind; }
};

// A plain 32-bit bitmap record, pixels 0xAARRGGBB row by row (one colour
// when a single pixel is given).
inline Bytes BitmapRecord(int w, int h, const std::vector<uint32_t>& pixels) {
    Bytes b;
    put16(b, w);
    put16(b, h);
    put16(b, w * 4);
    put16(b, bmDepth32);
    for (int i = 0; i < w * h; ++i)
        put32(b, pixels.size() == 1 ? pixels[0] : pixels[size_t(i)]);
    return b;
}

// The first record with the appended-image bit set, "tBMP", the second's
// length and the second.
inline Bytes Appended(Bytes first, const Bytes& second) {
    first[6] |= 0x80;
    picturebytes::putTag(first, "tBMP");
    put32(first, uint32_t(second.size()));
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline uint32_t Code(const char* t) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
           uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

inline Bytes BytesOf(memObject* h) {
    if (!h) return {};
    const auto* b = static_cast<const uint8_t*>(memDerefHandle(h));
    return {b, b + memGetHandleSize(h)};
}

inline memObject* HandleOf(const Bytes& bytes) {
    memObject* h = nullptr;
    NewHandleFromData(&h, bytes.data(), uint32_t(bytes.size()));
    return h;
}

class PageTest : public ArchiveFixture {
  protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        plat::setMainBundleForTesting(DAUBERY_DOCUMENTS_TEST_BUNDLE);
        dcGetGlobals().defaultDepth = 32;
        bmInstallPortDrawing();
        previousShell = SetApplicationServices(&canvas);
        previousDocuments = SetDocumentServices(&easel);
        easel.undo = &undo;
    }
    void TearDown() override {
        StopStage();
        SetDocumentServices(previousDocuments);
        SetApplicationServices(previousShell);
        ArchiveFixture::TearDown();
    }

    // A stage of 640 x 480 for the objects' sprites.
    void StartStage() {
        layout.windowRect = layout.pictureRect = layout.visibleStageRect = layout.layoutRect =
            layout.displayRect = layout.canvasRect = kStage;
        SetDriverLayout(&layout);
        stagePort = dcNewMemoryPort(640, 480, 32, nullptr, 0);
        windowPort = dcNewMemoryPort(640, 480, 32, nullptr, 0);
        dcLockPort(stagePort);
        vdSetState(&state);
        vdStartup(&state, windowPort, kStage, stagePort, kStage, 0);
    }
    void StopStage() {
        if (!stagePort) return;
        if (vdGetState()) vdShutdown(&state);
        vdSetState(nullptr);
        dcSetPort(0);
        for (uint16_t p : {stagePort, windowPort}) {
            while (dcUnlockPort(p) == 0) {
            }
            dcDisposePort(p);
        }
        stagePort = windowPort = 0;
        SetDriverLayout(nullptr);
    }
    // The ids of the stage's objects, back to front.
    static std::vector<int16_t> StageOrder() {
        std::vector<int16_t> ids;
        for (vObject* o = vdGetFirstObject(); o; o = o->next)
            if (o != vdGetFirstObject() && o != vdGetLastObject()) ids.push_back(o->id);
        return ids;
    }

    // A picture file of the resources, the header among them, written
    // through the archive alone.
    fileSpec
    Picture(const char* name,
            const std::vector<std::pair<std::pair<const char*, int16_t>, Bytes>>& resources) {
        const fileSpec path = spec(name);
        RQVKFile archive(path, true, false);
        EXPECT_EQ(archive.Create(), 0);
        for (const auto& [key, data] : resources)
            EXPECT_EQ(archive.WriteResource(uint16_t(key.second), Code(key.first), data.data(),
                                            uint32_t(data.size())),
                      0);
        EXPECT_EQ(archive.Close(true), 0);
        return path;
    }

    // A page on the path, savable, not fresh.
    std::unique_ptr<RPage> PageOn(const fileSpec& path, int16_t slide = 0) {
        return std::make_unique<RPage>(path, nullptr, slide, SlideSettings{}, false, 0);
    }

    static constexpr dcRect kStage{0, 0, 640, 480};

    documenttest::FakeCanvas canvas;
    FakeEasel easel;
    UndoManager undo{nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false};
    RApplicationServices* previousShell = nullptr;
    RDocumentServices* previousDocuments = nullptr;
    RDriverLayout layout;
    uint16_t stagePort = 0, windowPort = 0;
    vdState state;
};

} // namespace pagetest
