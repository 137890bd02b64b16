#pragma once
// Fakes of the application for the page tests: the canvas's drag service
// of movable bitmaps, and the application as the tests of saving pages see
// it: the easel, a current page, a stack of undo managers that a save pops
// (the first made on demand), the audio panel, the busy cursor, the
// count of object frames on the canvas and where page sounds play.

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "documents/tests/DocumentFakes.h"
#include "documents/undo/UndoManager.h"

#include <memory>
#include <vector>

namespace pagetest {

using namespace Pictorion;

// The canvas's drag service: it makes one record per attachment.
struct FakeDrags : RBitmapDragService {
    int attaches = 0, detaches = 0;
    std::vector<std::unique_ptr<int>> records;
    void Attach(memObject*, RMoveableBMPPageObject* object) override {
        ++attaches;
        records.push_back(std::make_unique<int>(attaches));
        object->SetDragObject(reinterpret_cast<RBitmapDragRecord*>(records.back().get()));
        object->SetDragFlag(true);
    }
    void Detach(RBitmapDragRecord*) override { ++detaches; }
};

struct SavingEasel : documenttest::FakeDocuments {
    bool easel = false;
    RBitmapDragService* drags = nullptr;
    RPage* current = nullptr;
    std::unique_ptr<UndoManager> manager;
    int pushes = 0, pops = 0, busyShown = 0, busyHidden = 0, pagesShown = 0;
    bool audioPanel = false;
    int16_t objectFrames = 0;
    int16_t soundSetting = 1;
    bool builder = false;

    bool IsEaselCurrent() override { return easel; }
    RBitmapDragService* GetBitmapDragService() override { return drags; }
    UndoManager* GetUndoManager() override {
        if (!manager)
            manager = std::make_unique<UndoManager>(nullptr, UndoManager::kUndoItem,
                                                    UndoManager::kRedoItem, false);
        return manager.get();
    }
    // A pushed manager is counted; the one manager stays current.
    UndoManager* PushUndoManager() override {
        ++pushes;
        return GetUndoManager();
    }
    // The application's only manager goes, so the current page's trash is
    // emptied.
    void PopUndoManager() override {
        ++pops;
        manager.reset();
        if (current && current->GetPageData()) current->GetPageData()->EmptyTrash();
    }
    RPage* GetCurrentPage() override { return current; }
    bool ShowBusyCursor() override {
        ++busyShown;
        return true;
    }
    void HideBusyCursor() override { ++busyHidden; }
    bool IsAudioPanelCurrent() override { return audioPanel; }
    void ShowCurrentPage() override { ++pagesShown; }
    int16_t CountObjectFrames() override { return objectFrames; }
    int16_t GetPageSoundSetting() override { return soundSetting; }
    bool IsSlideShowBuilderCurrent() override { return builder; }
};

} // namespace pagetest
