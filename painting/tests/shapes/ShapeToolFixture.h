#pragma once
// The shape and cut tools on the small canvas of the round tools, driven
// by the tool manager: an inner tool that records its calls in order (its
// walks), the pencil as the other inner tool, an owner that keeps the cut
// tools' messages, and the shift key held on the headless keyboard.

#include "painting/tests/tools/RoundToolFixture.h"

#include "painting/shapes/RDragTool.h"
#include "painting/tools/RCircle.h"

#include "framework/events/CListener.h"
#include "framework/graphics/regions.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Events.h"

#include <optional>
#include <string>
#include <vector>

namespace painttest {

// An inner tool that paints nothing and logs "down 120,60", "line
// 120,60 140,60", "up", "flag 1", "cursor off", "bounds 120,60".
struct RecordingTool : RTool {
    explicit RecordingTool(int16_t size = 8) : RTool(kNoToolId), size(size) {}
    RTool* ResetSizes() override {
        mSizes[0] = mSizes[1] = mSizes[2] = size;
        return this;
    }
    int32_t MouseDown(int32_t p, memObject* u, const tToolParams* params) override {
        log.push_back("down " + xy(p));
        return RTool::MouseDown(p, u, params);
    }
    int16_t MouseUp(int32_t p, memObject* u) override {
        log.push_back("up");
        return RTool::MouseUp(p, u);
    }
    void DrawLine(int32_t from, int32_t to, memObject*, int16_t) override {
        log.push_back("line " + xy(from) + " " + xy(to));
        lines.push_back({from, to});
    }
    void SetModifierFlag(int32_t flag) override {
        log.push_back("flag " + std::to_string(flag));
        RTool::SetModifierFlag(flag);
    }
    void RemoveCursor() override {
        log.push_back("cursor off");
        RTool::RemoveCursor();
    }
    int32_t MoveBoundsTo(int32_t p) override {
        log.push_back("bounds " + xy(p));
        return RTool::MoveBoundsTo(p);
    }
    static std::string xy(int32_t p) {
        return std::to_string(PackedX(p)) + "," + std::to_string(PackedY(p));
    }
    // The log entries that start with the word.
    std::vector<std::string> only(const std::string& word) const {
        std::vector<std::string> out;
        for (const auto& s : log)
            if (s.rfind(word, 0) == 0) out.push_back(s);
        return out;
    }
    // The log without the cursor's and flags' entries.
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        for (const auto& s : log)
            if (s.rfind("cursor", 0) != 0 && s.rfind("flag", 0) != 0) out.push_back(s);
        return out;
    }
    struct Line {
        int32_t from, to;
    };
    int16_t size;
    std::vector<std::string> log;
    std::vector<Line> lines;
};

// The cut-and-move panel as the cut tools see it: each message, with the
// region's bounds and a copy of the region.
struct CutListener : CListener {
    ~CutListener() override {
        for (auto& m : messages)
            if (m.region) rgnDispose(m.region);
    }
    void ListenToMessage(RMessage& message, int) override {
        Message m{message.messageId, nullptr};
        if (message.data) {
            m.region = rgnNew();
            rgnCopy(m.region, static_cast<memObject*>(message.data));
        }
        messages.push_back(m);
    }
    struct Message {
        uint32_t id;
        memObject* region;
    };
    bool holds(size_t i, int x, int y) const {
        return rgnPtInRgn(messages[i].region, dcPoint{int16_t(x), int16_t(y)}) != 0;
    }
    std::vector<Message> messages;
};

class ShapeToolTest : public RoundToolTest {
  protected:
    void TearDown() override {
        hold(plat::kVKShift, false);
        RoundToolTest::TearDown();
    }
    static void hold(uint8_t key, bool down) {
        plat::InputEvent e;
        e.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        e.keyCode = key;
        plat::events().deliverInput(e);
    }
    // The modifier with its inner tool, both bound to the canvas, handed to
    // the manager with the size selector.
    void useShape(RToolModifier& shape, RTool& inner, float selector = 1) {
        inner.BeginUseRect(state.backdropPort, -1, kCanvas);
        shape.SetInnerTool(&inner);
        use(shape, selector);
    }
    // A press and release at each point in turn, with idle passes between.
    void click(int32_t p, int16_t doubleClick = 0) {
        advanceMs(20);
        driver.move(p);
        driver.press(p, doubleClick);
        driver.release(p);
    }

    RCircle pencil;
    CutListener owner;
};

} // namespace painttest
