/*
 * Tests push buttons from two sides: a button with solid colours per state, made in the fixture,
 * and the movie button, whose images come from a library bundle on disk. Input takes the same path
 * as in a program, as clicks, key events and accessibility events sent to a control's target, and
 * results are read from the object, the event or the drawn pixels. The bundle path is shared by
 * all movie buttons, so it must be set before one is created and is cleared after each test.
 */
#include "frameworks/widgetry/PushButton.h"
#include "frameworks/widgetry/tests/SolidButton.h"
#include "frameworks/widgetry/tests/WidgetryTestSetup.h"
#include "platform/core/tests/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace Widgetry {
namespace {

using namespace plat;
namespace fs = std::filesystem;

using testing::solidImage;

// A button of the application's kind: one colour per state.
class TestButton : public testing::SolidButton<TestButton> {
  public:
    using SolidButton::SolidButton;
    // Only counts, so a test can tell one hit from none or two; returning 0 reports the hit as
    // handled.
    OSStatus onHit(int16_t, uint32_t) override {
        ++hits;
        return 0;
    }
    int hits = 0;
    static const char* GetClassID() { return "test.PushButton"; }
};

class PushButtons : public testing::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The base class goes first, because the button classes registered next derive from it.
        testing::registered<CustomControl>();
        testing::registered<TestButton>();
        testing::registered<MoviePushButton>();
        button = createCustomControl(window, {10, 10, 60, 60}, TestButton::GetClassReference());
        ASSERT_TRUE(button);
        object = objectOf<TestButton>(button);
        ASSERT_TRUE(object);
    }
    void TearDown() override {
        // The path is static and would outlive this test, sending later tests to a temporary
        // folder that is gone.
        MoviePushButton::SetLibraryBundlePath({});
        WindowFixture::TearDown();
    }
    OSStatus key(HIControlRef c, char ch) {
        CarbonEvent e(kClassKeyboard, kKeyKindRawDown);
        // The cast through uint8_t stops sign extension: where char is signed, 0xE9 would
        // otherwise become 0xFFFFFFE9 instead of 0xE9.
        e.set(kParamKeyCharCode, uint32_t(uint8_t(ch)));
        return c->target().send(e);
    }
    HIControlRef button = nullptr;
    TestButton* object = nullptr;
};

TEST_F(PushButtons, DerivedButtonsChainToTheControlBase) {
    EXPECT_EQ(TestButton::GetClassReference()->base, CustomControl::GetClassReference());
    // 129 is the part the button answers for a point inside its bounds, 10 to 60 both ways.
    EXPECT_EQ(hitTestCustomControl(button, {20, 20}), 129);
}

TEST_F(PushButtons, StatesDrawTheirImagesAndTheIcon) {
    ControlImageContentInfo info{kControlContentIconRef, solidImage(58, 66, 92)};
    ASSERT_EQ(
        setCustomControlData(button, kControlIconPart, kControlContentTag, &info, sizeof info), 0);
    drawCustomControl(button);
    EXPECT_TRUE(looksLike({6, 6, 64, 64}, "button_normal"));
    // Stands in for the mouse while the button is held. The pressed picture has to be compared
    // inside this callback, since the button is back to normal once the click call returns.
    setMouseTracker([&](const std::function<void(Point)>& step) {
        step({70, 50});
        EXPECT_TRUE(looksLike({6, 6, 64, 64}, "button_pressed"));
        return Point{70, 50};
    });
    handleCustomControlClick(button, {20, 20}, 0);
    EXPECT_EQ(object->GetState(), PushButtonBase::kNormal);
    setCustomControlEnabled(button, false);
    drawCustomControl(button);
    EXPECT_TRUE(looksLike({6, 6, 64, 64}, "button_disabled"));
}

TEST_F(PushButtons, ContentOfAnotherTypeIsRefusedAndTheIconKept) {
    ControlImageContentInfo icon{kControlContentIconRef, solidImage(1, 2, 3)};
    ASSERT_EQ(
        setCustomControlData(button, kControlIconPart, kControlContentTag, &icon, sizeof icon), 0);
    // A content type other than kControlContentIconRef must be refused before the image is stored,
    // so GetIcon still gives the first one.
    ControlImageContentInfo other{131, solidImage(4, 5, 6)};
    EXPECT_EQ(
        setCustomControlData(button, kControlIconPart, kControlContentTag, &other, sizeof other),
        errDataNotSupported);
    EXPECT_EQ(object->GetIcon(), icon.icon);
    // The wrong part and a size too small for the structure are not handled, which differs from
    // the errDataNotSupported given for a wrong type.
    EXPECT_EQ(setCustomControlData(button, 0, kControlContentTag, &icon, sizeof icon),
              eventNotHandledErr);
    EXPECT_EQ(setCustomControlData(button, kControlIconPart, kControlContentTag, &icon, 2),
              eventNotHandledErr);
    ControlImageContentInfo out;
    // Goes in as the room available and comes out as the bytes written.
    int32_t size = sizeof out;
    ASSERT_EQ(getCustomControlData(button, kControlIconPart, kControlContentTag, &out, &size), 0);
    EXPECT_EQ(out.icon, icon.icon);
    EXPECT_EQ(size, int32_t(sizeof out));
}

TEST_F(PushButtons, FocusTogglesAndSpaceHitsOnce) {
    // The cases run in order on one button, each starting from the focus the last one left. Next
    // on an unfocused button takes the focus and answers 129, previous on a focused one gives it
    // up and answers 0, and asking for part 5 keeps it.
    struct Case {
        int16_t ask, answer;
        bool focused;
    } cases[] = {{kControlFocusNextPart, 129, true},
                 {kControlFocusPrevPart, 0, false},
                 {kControlFocusNextPart, 129, true},
                 {5, 129, true},
                 {kControlFocusNoPart, 0, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(object->onSetFocus(k.ask), k.answer);
        EXPECT_EQ(object->GetHasFocus(), k.focused);
        // The focused part is reported as 10, not as the 129 that onSetFocus answers.
        EXPECT_EQ(object->onGetFocus(), k.focused ? 10 : 0);
    }
    // The last case left the button unfocused, yet a space sent straight to its target still hits,
    // so the key handler itself doesn't depend on focus.
    EXPECT_EQ(key(button, ' '), 0);
    EXPECT_EQ(object->hits, 1);
    EXPECT_EQ(key(button, 'a'), eventNotHandledErr);
    EXPECT_EQ(object->hits, 1);
}

// Adds a library bundle on disk to the push button fixture, whose own button is therefore already
// in the window.
class MovieButtons : public PushButtons {
  protected:
    plat::testing::TempFolder tmp;
    const fs::path bundle = tmp / "bundle";
    // Writes the least a bundle needs here: an Info.plist with the expected identifier and two
    // normal images. No pressed or disabled images are written.
    void makeBundle() {
        fs::create_directories(bundle / "Contents" / "Resources");
        std::ofstream(bundle / "Contents" / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>"
            << MoviePushButton::kLibraryBundleID << "</string></dict></plist>\n";
        // The two names get fixtures of different widths, so a test can tell from the width which
        // file was loaded.
        for (const char* name : {"MovieButtonNormal32.tiff", "MovieButtonNormal40.tiff"})
            fs::copy_file(fs::path(DAUBERY_TEST_FIXTURES) /
                              (std::string(name).find("40") != std::string::npos ? "alpha.tiff"
                                                                                 : "small.tiff"),
                          bundle / "Contents" / "Resources" / name);
        // Comes last, so the path is not set until the bundle is complete.
        MoviePushButton::SetLibraryBundlePath(bundle);
    }
};

TEST_F(MovieButtons, WithoutTheLibraryBundleNoControlIsMade) {
    MoviePushButton::SetLibraryBundlePath(bundle / "missing");
    OSStatus status = 0;
    // Counted first because the fixture's button is already there; a failed creation must leave no
    // control behind.
    size_t before = customControlsOf(window).size();
    EXPECT_EQ(
        createCustomControl(window, {0, 0, 32, 32}, MoviePushButton::GetClassReference(), &status),
        nullptr);
    EXPECT_EQ(status, kBundleNotFoundErr);
    EXPECT_EQ(customControlsOf(window).size(), before);
}

TEST_F(MovieButtons, ImageSizeChosenAtFirstUse) {
    makeBundle();
    // Bounds of 32 by 32 take the 32 image, 2 pixels wide in this bundle. A width of 33 is over
    // that, so the 40 image with its 4 pixels is used, though the height is only 20.
    struct Case {
        Rect bounds;
        int width;
    } cases[] = {{{0, 0, 32, 32}, 2}, {{0, 0, 33, 20}, 4}};
    for (const Case& k : cases) {
        HIControlRef c =
            createCustomControl(window, k.bounds, MoviePushButton::GetClassReference());
        ASSERT_TRUE(c);
        auto* movie = objectOf<MoviePushButton>(c);
        CGImageRef image = movie->GetNormalBackgroundImageForSize(
            {double(k.bounds.width()), double(k.bounds.height())});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, k.width);
        EXPECT_FALSE(movie->GetPressedBackgroundImageForSize({32, 32})); // not in the bundle
        // The file does exist one level above Resources, so the empty result doesn't come from a
        // missing file.
        EXPECT_FALSE(movie->CopyImageNamed("../Info.plist"));
    }
}

TEST_F(MovieButtons, SpaceOnAFocusedButtonHitsOnce) {
    makeBundle();
    HIControlRef c =
        createCustomControl(window, {0, 0, 32, 32}, MoviePushButton::GetClassReference());
    ASSERT_TRUE(c);
    int hits = 0;
    c->setCommandID(osType("play"));
    // The movie button has no counter of its own, so the hit is followed through its command ID to
    // a handler on the window.
    window->target().install({{kClassCommand, kCommandKindProcess}},
                             [&](EventHandlerCall&, CarbonEvent&) {
                                 ++hits;
                                 return kNoErr;
                             });
    EXPECT_EQ(setCustomControlFocus(c, kControlFocusNextPart), 129);
    EXPECT_EQ(getCustomControlFocus(c), 10);
    windowServer().hilite(window, true); // the ring shows in an active window
    drawCustomControl(c);
    EXPECT_TRUE(looksLike({0, 0, 32, 32}, "movie_button_focus"));
    EXPECT_EQ(key(c, ' '), 0);
    EXPECT_EQ(hits, 1);
}

} // namespace
} // namespace Widgetry

namespace Widgetry {
namespace {

using namespace plat;

TEST_F(PushButtons, AccessibilityAnswersTheRoleOnly) {
    // The event carries a pointer to this vector and the handler fills it in place, so it must
    // outlive the send.
    std::vector<std::string> names;
    CarbonEvent all(kClassAccessibility, kAccessibleGetAllAttributeNames);
    setPointerParam(all, kParamDirectObject, button);
    setPointerParam(all, kParamAttributeNames, &names);
    EXPECT_EQ(button->target().send(all), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"AXRole", "AXTitle"}));
    // AXTitle is listed among the names, yet asking for it is not handled while the button has no
    // title.
    struct Case {
        const char* name;
        OSStatus status;
        const char* value;
    } cases[] = {{"AXRole", 0, "AXButton"},
                 {"AXTitle", eventNotHandledErr, ""}, // no title
                 {"AXValue", eventNotHandledErr, ""}};
    for (const Case& k : cases) {
        CarbonEvent e(kClassAccessibility, kAccessibleGetNamedAttribute);
        setPointerParam(e, kParamDirectObject, button);
        e.set(kParamAttributeName, std::string(k.name));
        EXPECT_EQ(button->target().send(e), k.status) << k.name;
        std::string value;
        // When no value was put in the event the string stays empty, which is what the unhandled
        // cases expect.
        e.get(kParamAttributeValue, &value);
        EXPECT_EQ(value, k.value);
    }
    CarbonEvent settable(kClassAccessibility, kAccessibleIsNamedAttributeSettable);
    setPointerParam(settable, kParamDirectObject, button);
    settable.set(kParamAttributeName, std::string("AXRole"));
    EXPECT_EQ(button->target().send(settable), eventNotHandledErr);
}

} // namespace
} // namespace Widgetry
