#pragma once
// A small white canvas on the started stage for the round tools (pencil and
// eraser), a tool manager driving them as the main window does, an undo
// manager behind the documents' services, and golden images of the canvas.

#include "painting/tests/ToolTestSupport.h"

#include "documents/tests/DocumentFakes.h"
#include "documents/undo/UndoManager.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "platform/display/tests/GoldenImage.h"
#include "platform/gfx/Surface.h"

#include <string>
#include <vector>

namespace painttest {

class RoundToolTest : public ToolTest {
  protected:
    // 64 x 48, so that a golden image of the canvas stays small.
    static constexpr dcRect kCanvas{100, 50, 164, 98};

    void SetUp() override {
        ToolTest::SetUp();
        SetCanvasRect(canvasArea);
        SetMainInputList(&inputs);
        documents.undo = &undo;
        previousDocuments = SetDocumentServices(&documents);
        fillCanvas(dcColorWhite);
        driver.use(nullptr);
    }
    void TearDown() override {
        driver.tell(RToolMgr::kKildMessage);
        SetDocumentServices(previousDocuments);
        SetMainInputList(nullptr);
        ToolTest::TearDown();
    }

    // Binds the tool to the canvas and hands it to the manager with the
    // size selector (1 to 3).
    void use(RTool& tool, float selector) {
        tool.BeginUseRect(state.backdropPort, -1, canvasArea);
        driver.tell(RToolMgr::kBornMessage, &tool);
        tToolParams params;
        params.sizeSelector = selector;
        driver.tell(RToolMgr::kChangeMessage, &params);
    }
    void fillCanvas(dcColor color) {
        const int32_t previous = dcSetPort(state.backdropPort);
        dcFillRect(canvasArea, color, 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    }
    // A press, idle passes over the points and a release at the last.
    void stroke(const std::vector<int32_t>& points) {
        driver.press(points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            advanceMs(20);
            driver.move(points[i]);
        }
        driver.release(points.back());
    }
    // The canvas as a surface of its own.
    plat::SurfaceRef canvas() const {
        auto s =
            plat::Surface::create(canvasArea.right - canvasArea.left, canvasArea.bottom - canvasArea.top, 32);
        const plat::Surface* port = dcPortAt(state.backdropPort)->pixMap();
        for (int y = 0; y < s->height(); ++y)
            for (int x = 0; x < s->width(); ++x)
                s->setPixel(x, y, port->pixel(canvasArea.left + x, canvasArea.top + y));
        return s;
    }
    std::vector<uint32_t> canvasPixels() const {
        std::vector<uint32_t> out;
        for (int y = canvasArea.top; y < canvasArea.bottom; ++y)
            for (int x = canvasArea.left; x < canvasArea.right; ++x)
                out.push_back(canvasPixel(x, y));
        return out;
    }
    ::testing::AssertionResult matchesGolden(const std::string& name) const {
        return plat::testing::matchesGolden(*canvas(), std::string(DAUBERY_TEST_FIXTURES) +
                                                           "/goldens/" + name + ".png");
    }
    // The window as the stage shows it now, and after a redraw of all of it.
    std::vector<uint8_t> windowBytes() {
        const plat::Surface* s = dcPortAt(windowPort)->pixMap();
        std::vector<uint8_t> out;
        for (int y = 0; y < 480; ++y)
            out.insert(out.end(), s->row(y), s->row(y) + 640 * 4);
        return out;
    }
    std::vector<uint8_t> fullRedraw() {
        vdInvalidateStage();
        vdScreenUpdate(true);
        return windowBytes();
    }

    // The canvas the fixture sets up: kCanvas unless a test's fixture sets
    // another before SetUp.
    dcRect canvasArea = kCanvas;
    RInputObjectList inputs;
    UndoManager undo{nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false};
    documenttest::FakeDocuments documents;
    RDocumentServices* previousDocuments = nullptr;
    ToolDriver driver;
};

} // namespace painttest
