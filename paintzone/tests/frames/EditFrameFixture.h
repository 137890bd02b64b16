#pragma once
// The edit frames' fixture: the paint zone's headless stage with a fake
// easel (REditFrameHost) that keeps a real undo manager, logs the messages
// and cursor calls, and counts the undo managers pushed and popped; a page
// to put objects on; and a plain frame that keeps its rectangle in its
// object, as the frames of every kind do.

#include "paintzone/frames/EditFrameHost.h"
#include "paintzone/frames/REditFrame.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPageData.h"
#include "documents/undo/UndoManager.h"
#include "documents/undo/UndoRecord.h"
#include "framework/memory/memory.h"
#include "framework/tests/bitmaps/BitmapBuilders.h"
#include "vdriver/packedPoint.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace paintzonetest {

struct FakeFrameHost : REditFrameHost {
    dcRect CanvasRect() override { return canvas; }
    bool IsPlacingObject() override { return placing; }
    RPageData* CurrentPageData() override { return pageData; }
    bool CanAddPageObject(uint32_t) override { return canAdd; }
    void AddUndoRecord(std::unique_ptr<UndoRecord> record) override {
        undo.back()->AddRecord(std::move(record));
    }
    void PushUndoManager() override {
        undo.push_back(std::make_unique<UndoManager>(nullptr, 0, 0, false));
    }
    void PopUndoManager() override {
        ++pops;
        if (undo.size() > 1) undo.pop_back();
    }
    void TellApplication(uint32_t message, int16_t value) override {
        application.push_back({message, value});
    }
    void TellModule(uint32_t message) override { module.push_back(message); }
    int16_t TellCanvas(uint32_t message, void* data, int16_t value) override {
        canvasMessages.push_back(message);
        canvasData.push_back(data);
        return canvasReply ? canvasReply(message, data, value) : -1;
    }
    void RepeatPress(int32_t point) override { repeated.push_back(point); }
    bool IsEndedByFramesChanging() override { return endedBy244; }
    void SetCursor(int32_t code) override { cursors.push_back(code); }
    void HoldCursor(bool hold) override { holdCount = hold ? holdCount + 1 : 0; }
    void SetCanvasHotSpotActive(bool active) override { canvasHotSpot = active; }
    uint8_t Modifiers() override { return modifiers; }

    UndoManager& Undo() { return *undo.back(); }

    dcRect canvas{};
    bool placing = false;
    bool canAdd = true;
    bool endedBy244 = false;
    RPageData* pageData = nullptr;
    std::vector<std::unique_ptr<UndoManager>> undo;
    std::vector<std::pair<uint32_t, int16_t>> application;
    std::vector<uint32_t> module;
    std::vector<uint32_t> canvasMessages;
    std::vector<void*> canvasData;
    // The canvas's answer to a message; none (-1) when unset.
    std::function<int16_t(uint32_t, void*, int16_t)> canvasReply;
    std::vector<int32_t> repeated;
    std::vector<int32_t> cursors;
    int holdCount = 0;
    int pops = 0;
    bool canvasHotSpot = true;
    uint8_t modifiers = 0;
};

// A handle holding a plain 32-bit record of one colour (alpha, red, green
// and blue in the word); the caller frees it.
inline memObject* solidBitmap(uint16_t width, uint16_t height, uint32_t argb) {
    bmtest::Bytes record = bmtest::header(width, height, uint16_t(width * 4), bmDepth32);
    for (int i = 0; i < width * height; ++i) bmtest::put32(record, argb);
    memObject* handle = memAllocHandle(uint32_t(record.size()));
    std::memcpy(memDerefHandle(handle), record.data(), record.size());
    return handle;
}

inline int32_t at(int x, int y) {
    return PackPoint(int16_t(x), int16_t(y));
}

class TestFrame : public REditFrame {
  public:
    using REditFrame::REditFrame;
    dcRect GetFrameRect() override { return object_->GetBounds(); }
    void ApplyRect(const dcRect& r) override { object_->SetBounds(r); }
};

class EditFrameTest : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        host.canvas = kCanvas;
        host.PushUndoManager();
        page = std::make_unique<RPageData>(fileSpec("/nonexistent/frames.dbx", fileEncodingPOSIX),
                                           false, false);
        host.pageData = page.get();
    }
    void TearDown() override {
        host.pageData = nullptr;
        page.reset();
        PaintZoneTest::TearDown();
    }
    // An object of the kind on the page; bitmap objects stand in for every
    // kind but stickers, as the frames ask only their kind and rectangle.
    RPageObject* addObject(uint32_t kind, dcRect r) {
        RPageObject* object = kind == kMoveableBitmapObjectType
                                  ? new RMoveableBMPPageObject(kind, ++lastId)
                                  : new RBitMapPageObject(kind, ++lastId);
        object->SetBounds(r);
        object->SetOwner(page.get());
        page->AppendObject(object);
        return object;
    }

    FakeFrameHost host;
    std::unique_ptr<RPageData> page;
    int16_t lastId = 10;
};

} // namespace paintzonetest
