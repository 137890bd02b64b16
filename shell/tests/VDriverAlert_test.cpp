// The skinned alert window and the dialog base under it: the layout's
// growth, painting with and without the skin, the hover of the buttons,
// reading aloud, the frame of the picture and the centring.

#include "shell/tests/AlertFixture.h"

#include "shell/alerts/VDriverAlert.h"
#include "shell/dialogs/VDriverDialog.h"

#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/toolbox/MouseTracking.h"

#include <map>

namespace Pictorion::testing {
namespace {

using plat::Rect;

// The alert parameters of one to three buttons with these labels.
RAlertParams labelled(std::vector<std::string> labels) {
    // Labels fill buttons 1 to 3 in order. At least one is needed, since at(0) throws on an empty
    // list, and a fourth or later label is ignored.
    RAlertParams p;
    p.defaultText = RAlertLabel::Of(labels.at(0));
    p.cancelText = labels.size() > 1 ? RAlertLabel::Of(labels[1]) : RAlertLabel::None();
    p.otherText = labels.size() > 2 ? RAlertLabel::Of(labels[2]) : RAlertLabel::None();
    // A second label also names button 2 as the cancel button. One label alone leaves it 0.
    p.cancelButton = labels.size() > 1 ? 2 : 0;
    return p;
}

// The tests set label widths by hand, so the expected sizes follow from the table and not from a
// font.
struct Alerts : AlertFixture {
    // Labels measure by the table (others as 10 pixels).
    std::map<std::string, int> widths;
    void SetUp() override {
        AlertFixture::SetUp();
        // The lambda looks in the table at the time of the call, so a test may fill widths after
        // SetUp, but must do so before it makes its alert window.
        PushButton::SetLabelMeasure([this](const std::string& label) -> std::optional<int> {
            auto it = widths.find(label);
            return it == widths.end() ? 10 : it->second;
        });
    }
    // The rectangle is in the window's own coordinates, so it can be set against Frame() but not
    // against a place on the screen.
    static Rect bounds(PushButton* b) { return b->GetControlRef()->bounds(); }
};

TEST_F(Alerts, LongLabelsGrowTheWindowToTheRightAndTheButtonsKeepTheirPlaces) {
    // The 8 x 8 skin makes a window 16 wide; the buttons are 90 wide.
    const int W = 16, w = 90;
    // A button needs its label's width plus 32 and is never narrower than 90. The window needs the
    // sum of its buttons plus 90, 102 or 126 for one, two or three of them, and growth is that sum
    // less W. For "Long" at 190 the button is 90 + 132 = 222, so growth is 222 + 90 - 16 = 296.
    // When all labels fit (40 + 32 = 72, below 90) nothing grows, even though the described button
    // is wider than this tiny window.
    const struct {
        const char* what;
        std::vector<std::string> labels;
        std::map<std::string, int> widths; // label width L: x = L + 32 - 90
        int growth;
    } cases[] = {
        {"one label that fits", {"OK"}, {{"OK", 40}}, 0},
        {"one label 100 wider than its button (x1 = 132)", {"Long"}, {{"Long", 190}},
         132 + w + 90 - W},
        {"two buttons, the first too narrow", {"Long", "No"}, {{"Long", 190}},
         132 + w + w + 102 - W},
        {"two buttons, both too narrow", {"Long", "Longer"}, {{"Long", 90}, {"Longer", 118}},
         (32 + w + w + 102 - W) + 60},
        {"three buttons, the third too narrow", {"Save", "Cancel", "Don't Save at all"},
         {{"Don't Save at all", 158}}, w + 100 + w + w + 126 - W},
    };
    for (const auto& c : cases) {
        // Set before the alert is made, because the buttons are measured while its window is
        // created.
        widths = c.widths;
        RAlertParams params = labelled(c.labels);
        VDriverAlert alert("Title", std::nullopt, &params, kAlertPictureID);
        // The constructor gives the frame as the skin makes it. Growth comes with
        // CreateAlertWindow, so this check has to stand before that call.
        ASSERT_EQ(alert.Frame().width(), W) << c.what;
        // The places of buttons 1, 2 and 3 before any growth, as left, top, right, bottom. Button
        // 1 is the rightmost, and the gaps between them are 6.
        const std::vector<Rect> described = {{250, 110, 340, 148}, {154, 110, 244, 148},
                                             {58, 110, 148, 148}};
        ASSERT_EQ(alert.CreateAlertWindow(), 0) << c.what;
        EXPECT_EQ(alert.GrownRight(), c.growth) << c.what;
        EXPECT_EQ(alert.Frame().width(), W + c.growth) << c.what;
        // Button 1 keeps its margin to the right edge; button 3 its left edge.
        EXPECT_EQ(bounds(alert.Button(1)).right, described[0].right + c.growth) << c.what;
        // Cases with fewer labels have no button 3 to look at. The 158 below is the label width of
        // the one case with three buttons, so another such case would need its own number here.
        if (alert.Button(3)) {
            EXPECT_EQ(bounds(alert.Button(3)).left, described[2].left) << c.what;
            EXPECT_EQ(bounds(alert.Button(3)).width(), 158 + 32) << c.what;
        }
        // The texts widen with the window.
        EXPECT_EQ(alert.TitleText()->GetControlRef()->bounds().width(), 248 + c.growth) << c.what;
    }
}

// On the program's skin the bare window is just wide enough for three
// buttons: a long third label grows it by what the label needs, and the
// buttons keep their gaps.
TEST_F(Alerts, ALongThirdLabelOnTheSkinKeepsTheButtonsApart) {
    // Has to come before the alert is constructed, which takes its frame from the skin in place at
    // that moment.
    installSkin(true);
    widths = {{"Don't Save", 98}}; // x3 = 98 + 32 - 90 = 40
    RAlertParams params = labelled({"Save", "Cancel", "Don't Save"});
    VDriverAlert alert("Title", std::nullopt, &params, kAlertPictureID);
    ASSERT_EQ(alert.CreateAlertWindow(), 0);
    // The buttons need 90 + 90 + 130 and the margins 126, together 436. The skin gives 396, so 40
    // are missing.
    EXPECT_EQ(alert.GrownRight(), 40);
    const Rect b1 = bounds(alert.Button(1)), b2 = bounds(alert.Button(2)),
               b3 = bounds(alert.Button(3));
    EXPECT_EQ(b3.width(), 130);
    // The same 6 as between the described places: button 3 ends at 148 and button 2 starts at 154.
    EXPECT_EQ(b2.left - b3.right, 6);
    EXPECT_EQ(b1.left - b2.right, 6);
    // On the skin of 396 the described button 1 ends at 340, which leaves a margin of 56 that
    // growth must not change.
    EXPECT_EQ(alert.Frame().width() - b1.right, 396 - 340);
}

TEST_F(Alerts, ALongMessageMakesTheWindowTallerAndMovesTheButtonsDown) {
    installSkin(true);
    RAlertParams params = labelled({"OK"});
    VDriverAlert shortOne("Title", "Short.", &params, kAlertPictureID);
    ASSERT_EQ(shortOne.CreateAlertWindow(), 0);
    EXPECT_EQ(shortOne.GrownDown(), 0);
    EXPECT_EQ(shortOne.Frame(), (Rect{0, 0, 396, 204}));

    const std::string text = "This message goes on and on, far longer than the box that the "
                             "alert keeps for it, so that its lines need more room below.";
    VDriverAlert longOne("Title", text, &params, kAlertPictureID);
    // A copy, since the frame itself changes when the window is created.
    const Rect before = longOne.Frame();
    ASSERT_EQ(longOne.CreateAlertWindow(), 0);
    const int grown = longOne.GrownDown();
    // How much it grows hangs on how the text breaks into lines, so the checks after this one are
    // made relative to the measured growth.
    EXPECT_GT(grown, 0);
    EXPECT_EQ(longOne.Frame().height(), before.height() + grown);
    EXPECT_EQ(bounds(longOne.Button(1)).top, 110 + grown);
    // The message box takes the whole growth on top of its usual height of 26, and the button
    // below moves down by the same amount.
    EXPECT_EQ(longOne.MessageText()->GetControlRef()->bounds().height(), 26 + grown);
    // Centred again at the new size.
    const Rect& on = longOne.Live()->contentBounds();
    EXPECT_EQ(on.top, (kScreenHeight - longOne.Frame().height()) / 2);
}

TEST_F(Alerts, TheSkinIsDrawnFromItsNinePicturesAndItsMiddleIsOpaque) {
    RAlertParams params = labelled({"OK"});
    VDriverAlert alert("Title", std::nullopt, &params, kAlertPictureID);
    ASSERT_TRUE(alert.HasFullSkin());
    ASSERT_EQ(alert.CreateAlertWindow(), 0);
    // Painted by hand, because the checks below read pixels straight from the window's port.
    plat::paintWindowContent(alert.Live());
    plat::GraphicsPort& port = alert.Live()->port();
    const Rect f = alert.Frame();
    // The corners (the tiles' colours) and the middle, stretched.
    EXPECT_EQ(port.getPixel(1, 1), (plat::RGB{40, 40, 200}));                    // top left
    // Two pixels in from the far edge falls inside the 8-pixel corner tile: on a frame 16 wide
    // that is x = 14.
    EXPECT_EQ(port.getPixel(f.right - 2, 1), (plat::RGB{200, 40, 200}));         // top right
    EXPECT_EQ(port.getPixel(1, f.bottom - 2), (plat::RGB{200, 40, 40}));         // bottom left
    EXPECT_EQ(port.getPixel(f.right - 2, f.bottom - 2), (plat::RGB{200, 200, 40}));
    // Tile places on a larger frame.
    std::array<plat::CGImageRef, kSkinParts> skin;
    for (auto& tile : skin) {
        auto image = plat::makeImage(8, 8, plat::CGImageAlphaInfo::PremultipliedFirst);
        tile = image;
    }
    // Corners keep their 8 x 8 size and the rest stretches between them. On 40 x 30 the middle is
    // 40 - 16 = 24 wide and 30 - 16 = 14 high.
    const auto tiles = SkinTileRects(skin, 40, 30);
    EXPECT_EQ(tiles[kBottomMiddle], (Rect{8, 22, 32, 30}));
    EXPECT_EQ(tiles[kLeftMiddle], (Rect{0, 8, 8, 22}));
    EXPECT_EQ(tiles[kMiddle], (Rect{8, 8, 32, 22}));
    // Here the corners fill the frame, 16 - 8 - 8 = 0, and the middle gets an empty rectangle
    // instead of a degenerate one.
    EXPECT_EQ(SkinTileRects(skin, 16, 16)[kMiddle], Rect{});
    // Opaque inside the skin's body: none for a frame smaller than it.
    plat::Region opaque;
    // The body lies 57 in from the left and 55 from the right, which a frame 16 wide cannot hold.
    alert.onGetRegion(plat::kWindowOpaqueRgn, &opaque);
    EXPECT_TRUE(opaque.empty());
    installSkin(true);
    // A new alert is needed to see the large skin. No window is created for it, since the region
    // is answered without one.
    VDriverAlert full("Title", std::nullopt, &params, kAlertPictureID);
    full.onGetRegion(plat::kWindowOpaqueRgn, &opaque);
    EXPECT_EQ(opaque.bounds(), (Rect{57, 30, 396 - 55, 204 - 49}));
}

TEST_F(Alerts, WithoutASkinPictureTheAlertDrawsAPlainFrameAndStillAnswers) {
    // One missing tile of the nine is enough to lose the full skin.
    fs::remove(resources / "AlertBgImages" / "Middle.png");
    RAlertParams params = labelled({"OK"});
    {
        VDriverAlert alert("Title", std::nullopt, &params, kAlertPictureID);
        EXPECT_FALSE(alert.HasFullSkin());
        ASSERT_EQ(alert.CreateAlertWindow(), 0);
        EXPECT_EQ(alert.Frame(), (Rect{0, 0, 300, 150})); // the picture's frame
        plat::paintWindowContent(alert.Live());
        EXPECT_EQ(alert.Live()->port().getPixel(20, 20), kSkinBackground);
    }
    startScript();
    // Return (key code 36, character 13) is scripted before the run, because VDriverRunAlert does
    // not come back until the alert is answered.
    key(36, 13);
    EXPECT_EQ(VDriverRunAlert(tString("No skin", 0), 4, 0, nullptr, 1, 1), 4);
    EXPECT_TRUE(notices.empty());
}

TEST_F(Alerts, TheButtonUnderTheMouseShowsItsHover) {
    installSkin(true);
    RAlertParams params = labelled({"Yes", "No", "Maybe"});
    VDriverAlert alert("Title", std::nullopt, &params, kAlertPictureID);
    ASSERT_EQ(alert.CreateAlertWindow(), 0);
    auto local = [](PushButton* b) {
        const Rect r = b->GetControlRef()->bounds();
        // A Point holds the vertical coordinate first. For button 2 at {154, 110, 244, 148} the
        // middle is {129, 199}.
        return plat::Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    };
    alert.TrackMouseMovement(local(alert.Button(2)));
    EXPECT_EQ(alert.Button(2)->GetState(), PushButton::kHover);
    // Going straight from one button to the next must also clear the first, with no move over
    // empty ground between them.
    alert.TrackMouseMovement(local(alert.Button(1)));
    EXPECT_EQ(alert.Button(1)->GetState(), PushButton::kHover);
    EXPECT_EQ(alert.Button(2)->GetState(), PushButton::kNormal);
    alert.TrackMouseMovement({5, 5});
    EXPECT_EQ(alert.Button(1)->GetState(), PushButton::kNormal);
    alert.TrackMouseMovement(local(alert.Button(3)));
    // Leaving the window sends no further move that could clear the hover, so the exit has to do
    // it.
    alert.MouseExited({0, 0});
    EXPECT_EQ(alert.Button(3)->GetState(), PushButton::kNormal);
}

TEST_F(Alerts, ReadAloudAlertsAreSpokenWhileShownAndStoppedWhenDismissed) {
    auto synth = std::make_unique<plat::RecordingSynthesizer>(*clock);
    // Kept before the synthesizer is moved into the handler, which owns it from then on. The
    // pointer is good for as long as that handler lives.
    plat::RecordingSynthesizer* speech = synth.get();
    SetSpeechHandler(std::make_unique<RAppleSpeechHandler>(std::move(synth)));
    AlertSeams().speechAvailable = [] { return true; };
    AlertSeams().userNumber = [](const std::string& key) -> std::optional<int64_t> {
        if (key == "Read Aloud Alerts") return 1;
        return std::nullopt;
    };
    startScript();
    key(36, 13);
    // The blank line parts the title from the message, and the two are read as one utterance
    // joined by a full stop.
    EXPECT_EQ(VDriverRunAlert(tString("Title\n\nMessage", 0), 4, 0, nullptr, 1, 1), 4);
    EXPECT_EQ(speech->spoken(), std::vector<std::string>{"Title. Message"});
    EXPECT_FALSE(speech->isSpeaking());
    EXPECT_EQ(speech->stopCount(), 1u); // cut short when it went

    // Not asked for, or no voice: nothing is read.
    AlertSeams().speechAvailable = [] { return false; };
    startScript();
    key(36, 13);
    VDriverRunAlert(tString("Quiet", 0), 4, 0, nullptr, 1, 1);
    // Still the one utterance of the first alert.
    EXPECT_EQ(speech->spoken().size(), 1u);
}

// ---- the dialog base ----

TEST_F(Alerts, ADialogTakesItsFrameFromItsPictureElse396By204Centred) {
    // Without a frame from the picture the dialog falls back to the default one, already in its
    // constructor.
    pictures.frame.reset();
    VDriverDialog plain(kAlertPictureID);
    EXPECT_FALSE(plain.HasPicture());
    EXPECT_EQ(plain.Frame(), kDefaultDialogFrame);
    ASSERT_EQ(plain.Create(plat::WindowClass::MovableAlert, 0, kCenterOnMainScreen,
                           kInterfaceFileName, "VDriverAlert"),
              0);
    // On the 800 x 600 screen this comes to left 202, top 198, right 598, bottom 402.
    EXPECT_EQ(plain.Live()->contentBounds(),
              (Rect{(800 - 396) / 2, (600 - 204) / 2, (800 + 396) / 2, (600 + 204) / 2}));
    EXPECT_NE(plain.FindControl(kContentRootID), nullptr);
    EXPECT_EQ(plain.FindControl(kContentRootID)->parent(), plain.RootControl());
    // A display change centres the dialog in front again.
    plat::windowServer().show(plain.Live());
    plat::events().displayChanged({32, 1024, 768});
    EXPECT_EQ(plain.Live()->contentBounds().left, (1024 - 396) / 2);
    EXPECT_EQ(plain.Live()->contentBounds().top, (768 - 204) / 2);

    pictures.frame = Rect{0, 0, 320, 160};
    VDriverDialog framed(kAlertPictureID);
    EXPECT_TRUE(framed.HasPicture());
    EXPECT_EQ(framed.Frame(), (Rect{0, 0, 320, 160}));
}

TEST_F(Alerts, TheCommandsOfTheButtonsEndTheRunWithTheirAnswers) {
    for (const auto& [command, answer] : {std::pair{kCommandOK, 1}, {kCommandNot, 2}}) {
        VDriverDialog dialog(kAlertPictureID);
        ASSERT_EQ(dialog.Create(plat::WindowClass::MovableAlert, 0, kCenterOnMainScreen,
                                kInterfaceFileName, "VDriverAlert"),
                  0);
        // Registered before RunModal, which blocks until a command ends it. The init capture
        // copies the structured binding, which a lambda cannot capture by name before C++20.
        whenModal([&dialog, command = command] {
            plat::CarbonEvent e(plat::kClassCommand, plat::kCommandKindProcess);
            e.set(plat::kParamDirectObject, plat::HICommand{0, command});
            dialog.Live()->target().send(e);
        });
        EXPECT_EQ(dialog.RunModal(), answer);
        // A command the dialog does not know is reported as not handled, so that other handlers
        // may still take it.
        EXPECT_EQ(dialog.HandleCommand(plat::osType("what")), plat::kEventNotHandled);
    }
}

TEST_F(Alerts, ADialogWhoseContentCannotBeLoadedHasNoWindowAndAnswersTwo) {
    const struct {
        const char* file;
        const char* window;
        plat::OSStatus status;
    } cases[] = {
        {"Pictorion", "NoSuchWindow", plat::kInterfaceWindowNotFound},
        {"Pictorion", "AboutWindow", kControlNotFoundErr}, // no content root
        {"NoSuchFile", "VDriverAlert", plat::kInterfaceFileNotFound},
    };
    for (const auto& c : cases) {
        VDriverDialog dialog(kAlertPictureID);
        EXPECT_EQ(dialog.Create(plat::WindowClass::MovableAlert, 0, kCenterOnMainScreen, c.file,
                                c.window),
                  c.status)
            << c.window;
        // Whichever step fails, no half-made window may stay behind. RunModal then returns at once
        // with 2, the same answer as kCommandNot, so a caller that ignores the status does not
        // read it as OK.
        EXPECT_EQ(dialog.Live(), nullptr);
        EXPECT_EQ(dialog.RunModal(), 2);
        EXPECT_EQ(plat::windowServer().windowCount(), 0u);
    }
}

TEST_F(Alerts, TheCheckBoxAlertWithoutItsBoxIsNotMade) {
    // The plain alert's description has no check box.
    struct Boxless final : VDriverAlertWithCheckBox {
        using VDriverAlertWithCheckBox::VDriverAlertWithCheckBox;
        // Loads the plain alert's window under the check box class, so that the search for the box
        // fails.
        const char* WindowName() const override { return "VDriverAlert"; }
    };
    RAlertParams params = labelled({"OK"});
    Boxless alert(std::nullopt, "Title", std::nullopt, &params, kAlertPictureID);
    EXPECT_EQ(alert.CreateAlertWindow(), kControlNotFoundErr);
    // With no box to ask, the value reads as unchecked.
    EXPECT_EQ(alert.CheckBoxValue(), 0);
    VDriverAlertWithCheckBox boxed(std::nullopt, "Title", std::nullopt, &params, kAlertPictureID);
    ASSERT_EQ(boxed.CreateAlertWindow(), 0);
    EXPECT_EQ(boxed.CheckBox()->title(), "Don't tell me this again");
    EXPECT_EQ(boxed.CheckBox()->fontStyle().foreColor, (plat::RGB{255, 255, 255}));
}

} // namespace
} // namespace Pictorion::testing
