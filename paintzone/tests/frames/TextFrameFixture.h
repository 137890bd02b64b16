#pragma once
// The text frames' fixture: the edit frames' fixture with real text objects
// whose editor measures its text in the current port's font, a hot-spot
// list, a maker, and the sound layer's fakes, whose channels show the
// sounds started.

#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/frames/RTextEditFrame.h"
#include "paintzone/tests/frames/EditFrameFixture.h"
#include "paintzone/tests/frames/MeasuringTextEditor.h"

#include "documents/pages/RTextPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "framework/memory/memory.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/tests/sound/FakeSoundServices.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace paintzonetest {

// The sounds queued on the stage's channels.
inline int queuedSounds(const vdSoundChannelTable& table, uint16_t id) {
    int n = 0;
    for (const vdSoundChannel& c : table.channels)
        n += c.state == kvdChannelQueued && c.soundId == id ? 1 : 0;
    return n;
}

// A maker whose Flash and 3-D objects get the plain test frame (theirs come
// with their own files) and that logs what goes to the canvas to be placed
// (it then joins the page as without a canvas).
class PlacingMaker : public REditFrameMaker {
  public:
    using REditFrameMaker::REditFrameMaker;
    std::vector<std::pair<RPageObject*, int32_t>> placed;

  protected:
    std::unique_ptr<REditFrame> NewEditFrame(RPageObject* object) override {
        if (IsFlashFrameKind(object->GetResourceType())) return std::make_unique<TestFrame>(Host());
        return REditFrameMaker::NewEditFrame(object);
    }
    void PlaceNewObject(RPageObject* object, int32_t centre) override {
        placed.push_back({object, centre});
        REditFrameMaker::PlaceNewObject(object, centre);
    }
};

class TextFrameTest : public EditFrameTest {
  protected:
    void SetUp() override {
        EditFrameTest::SetUp();
        hotSpots = std::make_unique<RHotSpotList>(nullptr);
        // The font layer as graphics start-up leaves it: the system font at
        // 12 points the default.
        dcDisposeFontTable();
        dcInstallFontLayer();
        dcGetGlobals().defaultFont = int32_t(dcNewFont(nullptr, 12, 0));
        ASSERT_NE(dcGetGlobals().defaultFont, 0);
        // Text is measured in the current port.
        previousPort = dcGetPort();
        ASSERT_EQ(dcLockPort(zone.offscreenPort), 0);
        ASSERT_GE(dcSetPort(zone.offscreenPort), 0);
    }
    void TearDown() override {
        maker.reset();
        hotSpots.reset();
        // The page goes before the editors it points to.
        host.pageData = nullptr;
        page.reset();
        editors.clear();
        dcSetPort(previousPort);
        dcUnlockPort(zone.offscreenPort);
        dcDisposeFontTable();
        dcGetGlobals().fontUse = nullptr;
        EditFrameTest::TearDown();
    }

    // A text object on the page with an editor over the rectangle.
    RTextPageObject* addText(dcRect r, const char* utf8 = "Hello there") {
        auto* text = new RTextPageObject(kTextObjectType, ++lastId);
        editors.push_back(std::make_unique<FrameTextEditor>());
        FrameTextEditor* editor = editors.back().get();
        editor->text = enginefakes::U16(utf8);
        editor->view = r;
        editor->bounds = r;
        text->SetEditor(editor);
        text->SetBounds(r);
        text->SetOwner(page.get());
        page->AppendObject(text);
        return text;
    }
    // A Flash object (a sticker, unless another kind is asked for) of some
    // bytes on the page.
    RVectorGraphicPageObject* addFlash(dcRect r, uint32_t kind = kFlashObjectType) {
        auto* flash = new RVectorGraphicPageObject(kind, ++lastId, 0);
        const char bytes[] = "FWS flash bytes";
        memObject* data = memAllocHandle(sizeof bytes);
        std::memcpy(memDerefHandle(data), bytes, sizeof bytes);
        flash->SetSource(data);
        flash->SetBounds(r);
        flash->SetOwner(page.get());
        page->AppendObject(flash);
        return flash;
    }
    static FrameTextEditor* editorOf(RTextPageObject* text) {
        return static_cast<FrameTextEditor*>(text->GetEditor());
    }
    void make(EFrameMakerOwner owner = EFrameMakerOwner::kPanel, bool pathButtons = false) {
        maker = std::make_unique<REditFrameMaker>(nullptr, owner, hotSpots.get(), &host);
        maker->SetPathButtons(pathButtons);
    }
    // The maker edits the object (its frames built first).
    RTextEditFrame* edit(RPageObject* object) {
        maker->BuildFrames(0);
        for (size_t i = 0; i < maker->FrameCount(); ++i)
            if (maker->FrameAt(i)->Object() == object) maker->BeginEdit(int32_t(i));
        return dynamic_cast<RTextEditFrame*>(maker->GetEditFrame());
    }
    // A drag by the maker as the main window passes it on.
    void drag(dcPoint from, dcPoint to) {
        maker->MouseDown(0, at(from.x, from.y), 0, 0);
        maker->MouseMoved(0, at(to.x, to.y));
        maker->MouseUp(0, at(to.x, to.y));
    }
    int32_t cursorAt(dcPoint p) {
        for (int32_t i = 0; i < hotSpots->ItemCount(); ++i)
            if (hotSpots->GetItem(i)->IsHit(at(p.x, p.y)))
                return hotSpots->GetItem(i)->HoverCursor();
        return 0;
    }

    vdsoundtest::FakeSoundLayer soundLayer;
    vdsoundtest::FakeSoundDriver sounds{soundLayer};
    uint16_t previousPort = 0;
    std::vector<std::unique_ptr<FrameTextEditor>> editors;
    std::unique_ptr<RHotSpotList> hotSpots;
    std::unique_ptr<REditFrameMaker> maker;
};

} // namespace paintzonetest
