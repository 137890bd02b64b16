#pragma once
// The edit frames' fixture: the paint zone's headless stage with a fake
// easel (REditFrameHost) that keeps a real undo manager, logs the messages
// and cursor calls, and counts the undo managers pushed and popped.

#include "paintzone/frames/EditFrameHost.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "documents/undo/UndoManager.h"
#include "documents/undo/UndoRecord.h"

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
    void TellCanvas(uint32_t message) override { canvasMessages.push_back(message); }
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
    std::vector<int32_t> repeated;
    std::vector<int32_t> cursors;
    int holdCount = 0;
    int pops = 0;
    bool canvasHotSpot = true;
    uint8_t modifiers = 0;
};

class EditFrameTest : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        host.canvas = kCanvas;
        host.PushUndoManager();
    }

    FakeFrameHost host;
};

} // namespace paintzonetest
