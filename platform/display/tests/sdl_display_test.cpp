// The SDL display's input translation, on SDL's dummy video driver (no
// display server needed).

#include "platform/display/Display.h"
#include "platform/toolbox/EventManager.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace plat;

namespace {

struct SDLDummy : ::testing::Test {
    std::unique_ptr<Display> display;
    void SetUp() override {
        // SDL picks its video driver from this variable when video starts, so it is set before the
        // display is made.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        RunLoop::resetMain(std::make_shared<VirtualClock>());
        resetEvents();
        display = makeSDLDisplay();
        // A skip or a failed assertion here leaves out the test body, but TearDown still runs, and
        // resetting an empty pointer does nothing.
        if (!display) GTEST_SKIP() << "SDL cannot start its dummy video driver";
        ASSERT_TRUE(display->open(64, 48, "test"));
    }
    void TearDown() override { display.reset(); }
    // SDL copies the event into its queue, so the address of a by-value parameter is enough.
    // Nothing is translated until the test calls poll().
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event key(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
};

TEST_F(SDLDummy, KeysTakeTheirTextAndModifiersMapToTheToolboxKeys) {
    events().setEventMask(kEveryEvent);
    push(key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = 'A';
    push(text);
    push(key(SDL_KEYDOWN, SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL));
    display->poll();
    EventRecord r;
    ASSERT_TRUE(events().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, kKeyDown);
    // The low byte is the character, 'A' (0x41), taken from the text event; the byte above it is
    // the key code, 0 for A.
    EXPECT_EQ(uint32_t{r.message}, 0x0041u);
    EXPECT_EQ(r.modifiers & kShiftKey, kShiftKey);
    ASSERT_TRUE(events().waitNextEvent(kEveryEvent, 0, &r));
    // No text event follows this key, so its character comes from the key itself: code 0x01,
    // character 0x73.
    EXPECT_EQ(uint32_t{r.message}, 0x0173u); // S with Ctrl: command-s
    EXPECT_EQ(r.modifiers & kCmdKey, kCmdKey);
    EXPECT_FALSE(events().waitNextEvent(kEveryEvent, 0, &r)) << "the text was taken by the key";
}

TEST_F(SDLDummy, PointerWheelMinimiseAndCloseBecomeEvents) {
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    auto h = events().applicationTarget().install(
        {{kClassMouse, kMouseKindWheel}, {kClassApplication, kAppKindDeactivated}},
        [&](EventHandlerCall&, CarbonEvent& e) {
            seen.emplace_back(e.eventClass(), e.kind());
            return kNoErr;
        });
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    push(e);
    // SDL_Event is a union, so it is cleared between uses to keep the button's fields from showing
    // through as wheel fields.
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    push(e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    e = {};
    e.type = SDL_QUIT;
    push(e);
    display->poll();
    EventRecord r;
    ASSERT_TRUE(events().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, kMouseDown);
    // Point takes the vertical coordinate first, so x 10, y 20 becomes {20, 10}.
    EXPECT_EQ(r.where, (Point{20, 10}));
    ASSERT_TRUE(events().waitNextEvent(kEveryEvent, 0, &r));
    // The quit request is the next record after the click. The wheel and the minimising reach only
    // the handler here, whereas the table test below, which installs none, gets a kOSEvent for
    // minimising.
    EXPECT_EQ(r.what, kHighLevelEvent);
    EXPECT_EQ(uint32_t{r.message}, kCoreEventClass);
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {kClassMouse, kMouseKindWheel}, {kClassApplication, kAppKindDeactivated}}));
    EXPECT_FALSE(events().isFrontProcess());
    // The handler refers to the local `seen`, so it comes off the target before that vector goes.
    EventTarget::remove(h);
}

// Another window taking the keys leaves the program in front, drawing and
// taking clicks; only its window minimised sends it behind.
TEST_F(SDLDummy, OnlyTheWindowMinimisedSendsTheProgramBehind) {
    struct Case {
        SDL_WindowEventID event;
        bool front;
        uint16_t what; // the record it posts, kNullEvent for none
    };
    // The rows run in order on one window and each starts from the state the last one left. The
    // second FOCUS_GAINED therefore arrives while minimised and must not bring the program to the
    // front; RESTORED does.
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true, kNullEvent},
        {SDL_WINDOWEVENT_FOCUS_GAINED, true, kNullEvent},
        {SDL_WINDOWEVENT_MINIMIZED, false, kOSEvent},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, kNullEvent},
        {SDL_WINDOWEVENT_RESTORED, true, kOSEvent},
    };
    // What the window's opening brought goes first.
    display->poll();
    EventRecord r;
    // Emptying the queue matters because each case below reads just one record and would take a
    // leftover for its own.
    while (events().waitNextEvent(kEveryEvent, 0, &r)) {
    }
    ASSERT_TRUE(events().isFrontProcess());
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.event));
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.event;
        push(e);
        display->poll();
        EXPECT_EQ(events().isFrontProcess(), c.front);
        const bool posted = events().waitNextEvent(kEveryEvent, 0, &r);
        EXPECT_EQ(posted, c.what != kNullEvent);
        if (posted) {
            EXPECT_EQ(r.what, c.what);
            // Both changes post the same kind of record; the resume flag in the message tells
            // coming forward (set) from going behind (clear).
            EXPECT_EQ(uint32_t{r.message} & kResumeFlag, c.front ? kResumeFlag : 0u);
        }
    }
}

TEST_F(SDLDummy, AnotherThreadWakesTheDisplaysWait) {
    display->wake();
    // The wake came before the wait, so it has to be remembered until now; were it lost, this wait
    // has no time limit and the test would hang.
    EXPECT_TRUE(display->blockingWait(RunLoop::kForever)); // returns at once
    // The count is looked at only if poll() returns true, so the check fails just when poll()
    // reports something and an event is pending.
    EXPECT_FALSE(display->poll() && events().pendingCount() != 0);
}

} // namespace
