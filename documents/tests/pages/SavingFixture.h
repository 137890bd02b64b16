#pragma once
// What the tests of adding, drawing, saving and loading pages share: the
// application of PageFakes.h; a started stage whose canvas port a test
// paints; page objects made with data; and the objects of a page listed
// for comparison.

#include "documents/pages/PageHandles.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/tests/pages/PageFixture.h"
#include "documents/tests/pages/PageListing.h"

#include "framework/drawing/dcDraw.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/memory/PolyBuf.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <tuple>

namespace pagetest {

// A text's editor that paints its view rectangle in one colour, and can
// look at the page while it draws.
struct PaintingEditor : FakeEditor {
    PaintingEditor(std::u16string text, dcRect r, uint32_t rgb)
        : FakeEditor(std::move(text), r),
          color(dcColorFromRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb))) {}
    void Draw(int16_t, bool, uint16_t port) override {
        ++draws;
        if (whileDrawing) whileDrawing();
        const int32_t previous = dcSetPort(port);
        dcFillRect(view, color, 0);
        dcSetPort(uint16_t(previous > 0 ? previous : 0));
    }
    dcColor color;
    int draws = 0;
    std::function<void()> whileDrawing;
};

class SavingTest : public PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        // The document's size, inside the stage.
        canvas.canvas = {20, 14, 620, 466};
        SetDocumentServices(&app);
        app.drags = &drags;
        StartStage();
    }
    void TearDown() override {
        app.current = nullptr;
        app.manager.reset();
        SetDocumentServices(previousDocuments);
        PageTest::TearDown();
    }
    UndoManager& History() { return *app.GetUndoManager(); }

    // The canvas rectangle of the fake layout.
    dcRect Canvas() const { return canvas.canvas; }
    // Paints a rectangle of the stage's canvas port.
    void Paint(const dcRect& r, uint32_t rgb) {
        const uint16_t port = vdCanvasPort();
        const int32_t previous = dcSetPort(port);
        dcFillRect(r, dcColorFromRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)), 0);
        dcSetPort(uint16_t(previous > 0 ? previous : 0));
    }
    // The canvas rectangle of a port's pixels, row by row.
    std::vector<uint32_t> PortPixels(uint16_t port, const dcRect& r) const {
        const plat::Surface* s = dcPortAt(port)->pixMap();
        dcPoint origin;
        const int32_t previous = dcSetPort(port);
        dcGetOrigin(&origin);
        dcSetPort(uint16_t(previous > 0 ? previous : 0));
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.push_back(s->pixel(x - origin.x, y - origin.y));
        return out;
    }
    std::vector<uint32_t> CanvasPixels() const { return PortPixels(vdCanvasPort(), Canvas()); }
    // A bitmap record decoded onto a port of the canvas, its pixels.
    std::vector<uint32_t> Decoded(memObject* record) {
        const uint16_t port = NewOffscreenPortForRect(Canvas(), 32, nullptr, 0);
        const Bytes bytes = BytesOf(record);
        const bmHeader h = bmReadHeader(bytes.data());
        DecodeImageRecordToPort(bytes.data(), uint32_t(bytes.size()), port, Canvas(),
                                {0, 0, int16_t(h.width), int16_t(h.height)});
        std::vector<uint32_t> pixels = PortPixels(port, Canvas());
        DisposeLockedPort(port);
        return pixels;
    }

    // A data source over a copy of the bytes.
    static std::unique_ptr<PolyBuf> Source(const Bytes& bytes) {
        return std::make_unique<PolyBufMemH>(HandleOf(bytes));
    }
    // A library's object (no owner) of the type with its data in memory.
    static std::unique_ptr<RPageObject> Loose(uint32_t type, int16_t id, const dcRect& r,
                                              const Bytes& data, int16_t soundKind = 0) {
        RPageObject* o = CreatePageObject(id, type, &r, 0, nullptr, nullptr);
        if (auto* sound = dynamic_cast<RSoundPageObject*>(o)) {
            sound->SetContent(HandleOf(data), uint32_t(data.size()));
            sound->SetSoundKind(soundKind);
        } else if (auto* vector = dynamic_cast<RVectorGraphicPageObject*>(o)) {
            vector->SetSource(HandleOf(data));
        } else if (auto* bitmap = dynamic_cast<RBitMapPageObject*>(o)) {
            bitmap->ReplaceDataHandle(HandleOf(data));
        }
        return std::unique_ptr<RPageObject>(o);
    }
    // Adds a copy of a library's object with undo.
    RPageObject* AddCopy(RPageData& page, RPageObject& source, const dcRect* position = nullptr,
                         int32_t* error = nullptr) {
        return page.AddObject(source.GetType(), nullptr, 0, &source, position, 0, true, 1,
                              nullptr, error);
    }

    static std::vector<Listed> Objects(const RPageData& page) { return ListObjects(page); }
    // The bytes of the resource (type, id) of a picture file.
    static Bytes Resource(const fileSpec& path, const char* type, int16_t id) {
        RPcnFile file(path, true);
        memObject* h = nullptr;
        if (file.Open() != 0 || file.ReadResource(uint16_t(id), Code(type), &h, nullptr) != 0)
            return {};
        Bytes bytes = BytesOf(h);
        memFreeHandle(h);
        return bytes;
    }
    static Bytes FileBytes(const fileSpec& path) {
        std::ifstream in(path.path(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Sets the file's modification time a minute back.
    static void Touch(const fileSpec& path) {
        namespace fs = std::filesystem;
        fs::last_write_time(path.path(), fs::last_write_time(path.path()) - std::chrono::minutes(1));
    }

    SavingEasel app;
    FakeDrags drags;
};

// A new untitled page, the application's current one.
class NewPageTest : public SavingTest {
  protected:
    void SetUp() override {
        SavingTest::SetUp();
        page = NewPage(spec(""));
        ASSERT_NE(page, nullptr);
        app.current = page.get();
        data = page->GetPageData();
    }
    void TearDown() override {
        app.current = nullptr;
        page.reset();
        SavingTest::TearDown();
    }

    std::unique_ptr<RPage> page;
    RPageData* data = nullptr;
};

} // namespace pagetest
