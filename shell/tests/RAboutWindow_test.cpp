// The about box: its panes, the keys and the close box that close it, and
// the texts it takes from the bundle.

#include "shell/tests/AlertFixture.h"

#include "shell/about/RAboutWindow.h"
#include "shell/window/RMainWindowHost.h"
#include "shell/window/RMenuHost.h"

#include "archive/objects/ArchiveResources.h"
#include "framework/files/filePath.h"
#include "frameworks/widgetry/PictureControl.h"
#include "frameworks/widgetry/ScrollTextBox.h"
#include "frameworks/widgetry/StaticText.h"
#include "platform/core/PropertyList.h"

namespace Pictorion::testing {
namespace {

// A null control, a control without a linked object and an object of another class all give null:
// o starts out null, and dynamic_cast passes null on and turns a wrong class into null.
template <class T> T* objectOf(plat::HIControlRef c) {
    Widgetry::CustomControl* o = nullptr;
    if (c) Widgetry::GetObjectLink(*c, &o);
    return dynamic_cast<T*>(o);
}

// The resource source is a bare pointer into archive, so the archive has to be installed before a
// test calls Build and must stay alive until TearDown clears the pointer. about is declared after
// archive and is therefore destroyed before it.
struct About : AlertFixture {
    void SetUp() override {
        AlertFixture::SetUp();
        archive = ArchiveResources::ReadFile(fileSpec(DAUBERY_APP_ARCHIVE, fileEncodingPOSIX));
        ASSERT_NE(archive, nullptr);
        plat::setResourceSource(archive.get());
    }
    void TearDown() override {
        // The pointer is cleared while archive still exists, since the members are destroyed after
        // TearDown has returned.
        plat::setResourceSource(nullptr);
        AlertFixture::TearDown();
    }
    std::string textOf(int32_t n) {
        // A missing control, a control of another class and a control without text all read as
        // "(none)", so a failed comparison shows that text instead of crashing on a null pointer.
        auto* t = objectOf<Widgetry::StaticText>(about.Control(n));
        return t && t->GetText() ? *t->GetText() : std::string("(none)");
    }
    bool shown(int32_t n) { return plat::isControlVisibleInWindow(about.Control(n)); }
    bool active(int32_t n) {
        auto* box = objectOf<Widgetry::ScrollTextBox>(about.Control(n));
        // A missing box counts as inactive, so a false result alone does not prove that the box
        // exists; the rows that expect true do that.
        return box && box->GetTextObject()->active;
    }
    std::unique_ptr<ArchiveResources> archive;
    RAboutWindow about;
};

TEST_F(About, TheSwitchShowsOnePaneAtATime) {
    ASSERT_EQ(about.Build(), 0);
    EXPECT_EQ(about.Control(kAboutSwitch)->value(), 1);
    EXPECT_TRUE(shown(kAboutGeneralPane));
    EXPECT_FALSE(shown(kAboutThanksPane));
    EXPECT_FALSE(shown(kAboutLicencePane));
    // The rows run in order on one window, and each starts from the pane the row before left open.
    // Pane 4 does not exist, so the last row expects the licence pane of the row before it to
    // stay.
    const struct {
        int32_t pane;
        bool general, thanks, licence;
    } cases[] = {{2, false, true, false}, {3, false, false, true}, {1, true, false, false},
                 {3, false, false, true}, {4, false, false, true}};
    for (const auto& c : cases) {
        about.ShowPane(c.pane);
        EXPECT_EQ(shown(kAboutGeneralPane), c.general) << c.pane;
        EXPECT_EQ(shown(kAboutThanksPane), c.thanks) << c.pane;
        EXPECT_EQ(shown(kAboutLicencePane), c.licence) << c.pane;
        EXPECT_EQ(shown(kAboutThanksText), c.thanks) << c.pane;
        // Hiding a pane must also deactivate the text box in it, so the active state is checked
        // apart from the visibility.
        EXPECT_EQ(active(kAboutThanksText), c.thanks) << c.pane;
        EXPECT_EQ(active(kAboutLicenceText), c.licence) << c.pane;
    }
    // The texts come from the resources, headings bold.
    auto* thanks = objectOf<Widgetry::ScrollTextBox>(about.Control(kAboutThanksText));
    EXPECT_EQ(thanks->GetTextObject()->text.rfind("Thank you!\r", 0), 0u);
    ASSERT_GE(thanks->GetTextObject()->runs.size(), 2u);
    EXPECT_EQ(thanks->GetTextObject()->runs[0].face, 1);
    EXPECT_EQ(thanks->GetTextObject()->runs[1].face, 0);
    // "Thank you!" is 10 characters and its return makes 11, so the plain run starts at offset 11,
    // the first character after the heading line.
    EXPECT_EQ(thanks->GetTextObject()->runs[1].start, 11);
}

TEST_F(About, TheBundleGivesTheNameVersionLinkAndLogos) {
    ASSERT_EQ(about.Build(), 0);
    EXPECT_EQ(textOf(kAboutName), "Daubery");
    EXPECT_EQ(textOf(kAboutFooterName), "Daubery");
    EXPECT_EQ(objectOf<Widgetry::StaticText>(about.Control(kAboutName))->GetTextFontSize(), 14);
    EXPECT_EQ(objectOf<Widgetry::StaticText>(about.Control(kAboutSmallText))->GetTextFontSize(),
              10);
    // Adjacent literals join at compile time, so the version macro must be a string literal; it
    // appears twice, the second time in parentheses.
    const std::string version = "Version " DAUBERY_VERSION " (" DAUBERY_VERSION ")";
    EXPECT_EQ(textOf(kAboutVersion), version);
    EXPECT_EQ(textOf(kAboutFooterVersion), version);
    auto* link = objectOf<Widgetry::HiperLink>(about.Control(kAboutLink));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLinkURL(), "https://daubery.example.org/");
    // The visible text is the bare host name, while the URL behind it keeps its scheme and closing
    // slash.
    EXPECT_EQ(link->GetText(), "daubery.example.org");
    for (int32_t n : {kAboutLogo, kAboutBanner}) {
        auto* picture = objectOf<Widgetry::PictureControl>(about.Control(n));
        EXPECT_TRUE(picture && picture->GetImage()) << n;
    }
}

TEST_F(About, WithoutADisplayNameTheDescribedTextStays) {
    // Another bundle whose information has no display name.
    const fs::path other = folder.path() / "Other.app";
    // The change is made to a copy in the test's folder, which leaves the fixture's own bundle as
    // it was.
    fs::copy(bundle, other, fs::copy_options::recursive);
    plat::PropertyListRead info = plat::readPropertyListFile(other / "Contents/Info.plist");
    ASSERT_NE(info.value, nullptr);
    info.value->set("CFBundleDisplayName", nullptr);
    ASSERT_EQ(plat::writePropertyListFile(*info.value, plat::PropertyListFormat::XML,
                                          other / "Contents/Info.plist"),
              0);
    // Both settings of the main bundle move to the copy, and they do so before Build, which is
    // when the window takes its texts from the bundle.
    plat::Bundle::setMainForTesting(other);
    plat::setMainBundleForTesting(other.string());
    ASSERT_EQ(about.Build(), 0);
    EXPECT_EQ(textOf(kAboutName), "Daubery");
    // The control's own title and the text of the object linked to it must agree, whichever of the
    // two a caller reads.
    EXPECT_EQ(about.Control(kAboutName)->title(), "Daubery");
}

TEST_F(About, EscapeCommandWAndCommandPeriodCloseItShiftEscapeDoesNot) {
    const struct {
        const char* what;
        uint8_t code, character;
        uint16_t modifiers;
    } closers[] = {{"Escape", 53, 27, 0}, {"Command-W", 13, 'w', plat::kCmdKey},
                   {"Command-period", 47, '.', plat::kCmdKey}};
    for (const auto& c : closers) {
        // Run returns with the box closed, so every key gets a newly built one.
        RAboutWindow box;
        ASSERT_EQ(box.Build(), 0);
        startScript();
        key(c.code, c.character, c.modifiers);
        // Messages recorded before this point are dropped, so told holds just what Run sends: 5578
        // with 1 as it opens and 5573 with 0 as it closes. Alerts send 5578 with 0 instead.
        told.clear();
        box.Run();
        EXPECT_FALSE(plat::windowServer().modalWindow()) << c.what;
        EXPECT_EQ(told, (std::vector<std::pair<uint32_t, int16_t>>{{5578, 1}, {5573, 0}}))
            << c.what;
    }
    // Shift-Escape and plain W leave it open; Escape then closes it.
    RAboutWindow box;
    ASSERT_EQ(box.Build(), 0);
    startScript();
    key(53, 27, plat::kShiftKey);
    key(13, 'w');
    // It starts false, so a timer that never fires fails the test just as a box closed too early
    // does.
    bool stillOpen = false;
    // next is read after the two harmless keys are scripted and before the closing Escape is,
    // which places the check between them. The zero interval makes the timer fire once, and the
    // common modes let it fire inside the modal loop.
    auto check = std::make_shared<plat::RunLoopTimer>(
        next + std::chrono::milliseconds(25), plat::Clock::Micros{0},
        [&](plat::RunLoopTimer&) { stillOpen = plat::isModalLoopRunning(box.Window()); });
    plat::RunLoop::main().addTimer(check, plat::kCommonModes);
    key(53, 27);
    box.Run();
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(plat::isModalLoopRunning(box.Window()));
}

// The running program's About item shows the about box and returns once
// it is closed.
TEST_F(About, TheProgramsAboutItemShowsIt) {
    auto* menus = dynamic_cast<RMenuHost*>(&ApplicationWindowHost());
    ASSERT_NE(menus, nullptr);
    startScript();
    std::string shownName;
    // OpenAboutWindow makes its own box and does not return until that closes, so the test looks
    // at it from this callback, by way of the modal window. Escape is scripted here too, since
    // nothing else would end the loop.
    whenModal([&] {
        plat::WindowRef w = plat::windowServer().modalWindow();
        ASSERT_NE(w, nullptr);
        plat::HIControlRef name = plat::findControlByID(w, {plat::osType("brim"), kAboutName});
        ASSERT_NE(name, nullptr);
        // The title is copied into a string because the window no longer exists when it is
        // compared.
        shownName = name->title();
        key(53, 27);
    });
    told.clear();
    menus->OpenAboutWindow();
    EXPECT_EQ(shownName, "Daubery");
    EXPECT_FALSE(plat::windowServer().modalWindow());
    EXPECT_EQ(plat::windowServer().windowCount(), 0u);
    EXPECT_EQ(told, (std::vector<std::pair<uint32_t, int16_t>>{{5578, 1}, {5573, 0}}));
}

TEST_F(About, TheCloseBoxAndTheSwitchWorkByMouse) {
    ASSERT_EQ(about.Build(), 0);
    plat::WindowRef w = about.Window();
    startScript();
    // The clicks are scripted now and played in this order once Run starts. The switch has three
    // segments, so its middle is segment 2, the thanks pane.
    click(middleOf(about.Control(kAboutSwitch)));                     // the middle segment
    const plat::Rect box = w->region(plat::kWindowCloseBoxRgn).bounds();
    // The point takes its vertical coordinate first. A close box with top 4 and bottom 16 would
    // give 10 for it. The sums are of type int, so the braces need the casts.
    click({int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)});
    about.Run();
    EXPECT_EQ(about.Control(kAboutSwitch)->value(), 2);
    EXPECT_TRUE(shown(kAboutThanksPane));
    EXPECT_FALSE(shown(kAboutGeneralPane));
    EXPECT_FALSE(plat::isModalLoopRunning(w));
}

} // namespace
} // namespace Pictorion::testing
