// The edit frames' host on an opened easel: the frame makers its panels
// make, who the maker works for, the undo managers it pushes and pops on
// the application's stack, the cursor hold count, the easel's messages and
// the play mode that Tab ends, and the repeated press.

#include "paintzone/easel/REaselFrameHost.h"

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPageData.h"
#include "documents/undo/AddRemoveObjectUndoRecord.h"
#include "documents/undo/BitmapPageObjectUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/events/wkxEventLoop.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/tests/FakeScreenParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace paintzonetest;
using painttest::at;

// The application's stack of undo managers.
struct UndoStack : RDocumentServices {
    uint32_t GetPictureFileType() override { return 0; }
    uint32_t GetTemplateFileType() override { return 0; }
    UndoManager* GetUndoManager() override {
        if (stack.empty()) PushUndoManager();
        return stack.back().get();
    }
    UndoManager* PushUndoManager() override {
        stack.push_back(std::make_unique<UndoManager>(nullptr, 201, 248, false));
        return stack.back().get();
    }
    void PopUndoManager() override {
        if (!stack.empty()) stack.pop_back();
    }
    std::vector<std::unique_ptr<UndoManager>> stack;
};

// A main window to post the repeated press to.
struct Window : CListener {
    void ListenToMessage(RMessage&, int) override {}
};

struct WindowHost : RHotSpotHost {
    CListener* MainWindow() override { return &window; }
    bool IsMouseButtonDown() override { return false; }
    IEaselView* CurrentPaintScreen() override { return nullptr; }
    RHotSpotList* PaintScreenHotSpots(IEaselView*) override { return nullptr; }
    RHotSpotItem* CanvasHotSpotItem(IEaselView*) override { return nullptr; }
    bool IsTextPanel(CListener*) override { return false; }
    void NotifyApplication(uint32_t) override {}
    Window window;
};

// A panel of a kind, as the frame maker's owner.
class KindPanel : public RPanel {
  public:
    KindPanel(IEaselView* easel, RToolPanelKind kind) : RPanel(easel, 0), kind_(kind) {}
    RToolPanelKind Kind() const override { return kind_; }

  private:
    RToolPanelKind kind_;
};

class EaselFrameHost : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        previousDocuments = SetDocumentServices(&undo);
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
        easel = std::make_unique<REasel>();
        zone.module = easel.get();
        ASSERT_EQ(easel->Open(), 0);
    }
    void TearDown() override {
        zone.module = nullptr;
        easel.reset();
        screens.reset();
        SetDocumentServices(previousDocuments);
        GetInteractionRecord().cursorHold = 0;
        wkxResetLoopState();
        PaintZoneTest::TearDown();
    }

    UndoStack undo;
    RDocumentServices* previousDocuments = nullptr;
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
};

TEST_F(EaselFrameHost, AToolPanelsFrameMakerIsTheEaselsOwn) {
    easel->CreateToolPanel(232);
    RPanel* panel = easel->GetCurrentPanel();
    ASSERT_NE(panel, nullptr);
    panel->CreateFrameMaker();
    auto* maker = dynamic_cast<REditFrameMaker*>(panel->FrameMaker());
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->Owner(), panel);
    auto* host = dynamic_cast<REaselFrameHost*>(maker->Host());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->CanvasRect(), easel->GetCanvas()->CanvasRect());
    EXPECT_EQ(easel->CloseCurrentPanel(), 1);
    EXPECT_EQ(panel->FrameMaker(), nullptr);
}

// Closing and refreshing the current panel, as an undo that adds or removes
// an object does it: a panel that shows frames gets a fresh maker, one that
// shows none stays without, and without a panel both do nothing.
TEST_F(EaselFrameHost, ARefreshMakesFramesAgainOnlyForAPanelThatShowsThem) {
    EXPECT_EQ(easel->CloseCurrentPanel(), 0);
    easel->RefreshCurrentPanel();
    struct Case {
        const char* name;
        bool frames, close;
    };
    const Case cases[] = {
        {"frames closed", true, true},
        {"frames kept", true, false},
        {"no frames", false, true},
        {"no frames, no close", false, false},
    };
    for (const Case& c : cases) {
        easel->CreateToolPanel(232);
        RPanel* panel = easel->GetCurrentPanel();
        ASSERT_NE(panel, nullptr);
        panel->DeleteFrameMaker();
        if (c.frames) panel->CreateFrameMaker();
        if (c.close) {
            EXPECT_EQ(easel->CloseCurrentPanel(), c.frames ? 1 : 0) << c.name;
        }
        easel->RefreshCurrentPanel();
        EXPECT_EQ(panel->FrameMaker() != nullptr, c.frames) << c.name;
        // A refresh after a close that took nothing away makes nothing.
        panel->DeleteFrameMaker();
        easel->RefreshCurrentPanel();
        EXPECT_EQ(panel->FrameMaker(), nullptr) << c.name;
    }
}

// The documents' services as the program gives them: the page open in the
// paint zone and the easel's current panel.
struct ProgramDocuments : UndoStack {
    bool IsEaselCurrent() override { return easel != nullptr; }
    RPage* GetCurrentPage() override { return GetPaintZoneServices()->GetCurrentPage(); }
    void CloseCurrentPanel() override { easel->CloseCurrentPanel(); }
    void RefreshCurrentPanel() override { easel->RefreshCurrentPanel(); }
    REasel* easel = nullptr;
};

class EaselUndo : public EaselFrameHost {
  protected:
    void SetUp() override {
        EaselFrameHost::SetUp();
        documents.easel = easel.get();
        SetDocumentServices(&documents);
        zone.page = NewPage(pictureFolder("easel-undo"));
        ASSERT_TRUE(zone.page && zone.page->GetPageData());
        data = zone.page->GetPageData();
    }
    void TearDown() override {
        SetDocumentServices(previousDocuments);
        easel->DeletePanelsAndPickers(); // its frames before the page's objects
        zone.page.reset();
        EaselFrameHost::TearDown();
    }
    RPageObject* add(uint32_t kind, int16_t id, dcRect r) {
        auto* object = new RBitMapPageObject(kind, id);
        object->SetBounds(r);
        object->SetOwner(data);
        data->AppendObject(object);
        return object;
    }
    ProgramDocuments documents;
    RPageData* data = nullptr;
};

// Undoing a sticker's placing takes its frame away with it (the panel's
// frames closed and made again), and redoing it brings the sticker back as
// the selection; the page's modified state goes back and forth.
TEST_F(EaselUndo, AnObjectsUndoClosesAndRefreshesThePanelsFrames) {
    easel->CreateToolPanel(232);
    RPanel* panel = easel->GetCurrentPanel();
    ASSERT_NE(panel, nullptr);
    panel->CreateFrameMaker();
    RPageObject* sticker = add(kMoveableBitmapObjectType, 20, {200, 100, 240, 140});
    auto* maker = dynamic_cast<REditFrameMaker*>(panel->FrameMaker());
    ASSERT_NE(maker, nullptr);
    maker->AddFrame(sticker, true);
    ASSERT_NE(maker->FindFrame(sticker), nullptr);
    AddRemoveObjectUndoRecord record(data, sticker, fourCC("pStk"));
    data->MarkModified(1);

    record.Apply();
    EXPECT_TRUE(sticker->IsRemoved());
    maker = dynamic_cast<REditFrameMaker*>(panel->FrameMaker());
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->FindFrame(sticker), nullptr);
    EXPECT_EQ(maker->FrameCount(), 0u);

    record.Apply();
    EXPECT_FALSE(sticker->IsRemoved());
    EXPECT_EQ(data->GetSelectedObject(), sticker);
    EXPECT_NE(panel->FrameMaker(), nullptr);
}

// A picture's undo exchanges the state of the page the paint zone shows.
TEST_F(EaselUndo, APicturesUndoExchangesTheCurrentPagesState) {
    auto* background = static_cast<RBitMapPageObject*>(add(kBitmapObjectType, kBackgroundId, kCanvas));
    data->MarkModified(1);
    BitmapPageObjectUndoRecord record(background, fourCC("pImG"));
    data->MarkModified(0);
    record.Apply();
    EXPECT_EQ(data->IsModified(), 1);
    record.Apply();
    EXPECT_EQ(data->IsModified(), 0);
}

TEST_F(EaselFrameHost, TheMakerWorksForTheCanvasOrThePanelOfItsKind) {
    struct Case {
        RToolPanelKind kind;
        EFrameMakerOwner owner;
    };
    const Case cases[] = {
        {RToolPanelKind::CutMove, EFrameMakerOwner::kCutMovePanel},
        {RToolPanelKind::Text, EFrameMakerOwner::kTextPanel},
        {RToolPanelKind::Stamp, EFrameMakerOwner::kPanel},
        {RToolPanelKind::None, EFrameMakerOwner::kPanel},
    };
    for (const Case& c : cases) {
        KindPanel panel(easel.get(), c.kind);
        EXPECT_EQ(FrameMakerOwnerOf(easel.get(), &panel), c.owner) << int(c.kind);
    }
    EXPECT_EQ(FrameMakerOwnerOf(easel.get(), easel->GetCanvas()), EFrameMakerOwner::kCanvas);
    EXPECT_EQ(FrameMakerOwnerOf(easel.get(), easel.get()), EFrameMakerOwner::kPanel);
}

TEST_F(EaselFrameHost, UndoManagersCursorHoldAndPlayMode) {
    REaselFrameHost host(easel.get(), nullptr);
    UndoManager* first = undo.GetUndoManager();
    host.PushUndoManager();
    ASSERT_EQ(undo.stack.size(), 2u);
    EXPECT_NE(undo.stack.back().get(), first);
    host.PopUndoManager();
    EXPECT_EQ(undo.stack.size(), 1u);

    host.HoldCursor(true);
    host.HoldCursor(true);
    EXPECT_EQ(GetInteractionRecord().cursorHold, 2);
    host.HoldCursor(false);
    EXPECT_EQ(GetInteractionRecord().cursorHold, 0);

    // The module's messages go to the easel's own operation at once; Tab
    // ends the play mode first.
    EXPECT_FALSE(host.IsEndedByFramesChanging());
    host.TellModule(REasel::kMsgPlay);
    ASSERT_TRUE(easel->IsPlayMode());
    EXPECT_TRUE(host.IsEndedByFramesChanging());
}

TEST_F(EaselFrameHost, ThePressIsRepeatedThroughTheMainWindow) {
    REaselFrameHost host(easel.get(), nullptr);
    WindowHost windows;
    RHotSpotHost* previous = SetHotSpotHost(&windows);
    host.RepeatPress(at(130, 90));
    SetHotSpotHost(previous);
    bool found = false;
    RMessage m;
    while (wkMessageQueue::Global().Pop(m))
        if (m.messageId == REaselFrameHost::kRepeatPressMessage) {
            found = true;
            EXPECT_EQ(m.target, &windows.window);
            EXPECT_EQ(m.tag, uint32_t(at(130, 90)));
        }
    EXPECT_TRUE(found);
}

} // namespace
