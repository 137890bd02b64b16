/*
 * Draws the publishing window and turns clicks and keys into calls on the controller, which holds
 * the page, the typed text and the errors. A picture of the whole content is kept in frame_;
 * contentChanged marks it stale, and drawContent renders it again before copying the asked area.
 * Three layers lie on each other: the page, the sign-in sheet and the error panel. Drawing goes
 * from bottom to top and input from top to bottom, so a new layer has to be added to both orders.
 */
#include "media/publish/RYouTubePublishWindow.h"
#include "media/capture/CaptureArt.h"
#include "media/capture/CaptureWindows.h"
#include "media/publish/RYouTubePublishWindowController.h"

#include "framework/keys/wkxKeyInfo.h"

#include "platform/gfx/GraphicsPort.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

namespace {

using Field = RYouTubePublishWindowController::Field;
using Page = RYouTubePublishWindowController::Page;

constexpr uint32_t kBackground = 0xFFF6E0;
constexpr uint32_t kRed = 0xE63946;
constexpr uint32_t kInk = 0x2B2250;
constexpr uint32_t kPurple = 0x9B5DE5;
constexpr uint32_t kGreen = 0x4CB82A;
constexpr uint32_t kOrange = 0xFF8C42;
constexpr uint32_t kBlue = 0x3A86FF;
// Stands in for the usual colour of whatever cannot be used now: buttons, the category popup and
// its arrow.
constexpr uint32_t kDimmed = 0xC9CED6;
constexpr uint32_t kWhite = 0xFFFFFF;
// Drawn first and slightly lower or larger than the shape above it, so it shows as the edge of
// buttons and panels.
constexpr uint32_t kShade = 0x8A919C;

plat::Rect toRect(const dcRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The right and bottom edges do not count, so two rectangles that touch never both claim a point.
bool inside(const dcRect& r, dcPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The shade reaches the bottom and the face stops 4 pixels above it, which gives the raised look.
// enabled changes the colour only; whether a click counts is decided in contentClick or by the
// controller.
void drawButton(plat::Surface& s, const dcRect& r, const std::string& text, uint32_t fill, bool enabled) {
    FillRoundRect(s, {r.left, r.top + 4, r.right, r.bottom}, 20, kShade);
    FillRoundRect(s, {r.left, r.top, r.right, r.bottom - 4}, 20, enabled ? fill : kDimmed);
    // The text's line (about 1.4 times its size) centred on the face.
    const int size = r.bottom - r.top < 48 ? 19 : 22;
    // A button 52 high uses size 22: the line is 22 * 7 / 5 = 30 high, and (52 - 4 - 30) / 2 puts
    // it 9 below the top. The minimum of 2 keeps the text inside a very low button.
    const int top = r.top + std::max(2, (r.bottom - r.top - 4 - size * 7 / 5) / 2);
    DrawFriendlyText(s, text, {r.left + 8, top, r.right - 8, r.bottom - 2}, size, kWhite, true);
}

// The last characters of a text that fit a field about `room` pixels wide.
std::string tailThatFits(const std::string& text, size_t characters) {
    // Steps back one character at a time, passing over UTF-8 continuation bytes, so the cut never
    // falls inside a letter: the last 2 characters of "añb" are "ñb". A shorter text comes back
    // whole.
    size_t count = 0, at = text.size();
    while (at > 0 && count < characters) {
        --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        ++count;
    }
    return text.substr(at);
}

} // namespace

std::unique_ptr<RYouTubePublishWindow> RYouTubePublishWindow::create(RYouTubePublishWindowController& controller) {
    auto window = std::make_unique<RYouTubePublishWindow>(controller);
    // When the window cannot be opened the object is destroyed on return and the caller gets null.
    return OpenCentred(*window, kWidth, kHeight) ? std::move(window) : nullptr;
}

RYouTubePublishWindow::RYouTubePublishWindow(RYouTubePublishWindowController& controller)
    : RCocoaModalWindow(nullptr), controller_(controller) {}

RYouTubePublishWindow::~RYouTubePublishWindow() = default;

// One shared bit is enough: a mask that holds the modal flag among others also gives true.
bool RYouTubePublishWindow::hasStyle(uint32_t flags) const { return (flags & kwkxModalStyle) != 0; }

void RYouTubePublishWindow::contentChanged() {
    // Set even without a port, so that changes made before the window can draw are in the first
    // picture.
    dirty_ = true;
    if (port()) invalidateRect({0, 0, kWidth, kHeight});
}

void RYouTubePublishWindow::drawNow() {
    // Has to come before update(); otherwise dirty_ could still be false and drawContent would
    // copy the old picture.
    contentChanged();
    update();
}

void RYouTubePublishWindow::drawContent(const dcRect& area) {
    plat::GraphicsPort* p = port();
    if (!p) return;
    // The whole window is rendered even when area is small, and later redraws of other areas copy
    // from the same frame_. If no surface can be made, dirty_ stays set and the next call tries
    // again.
    if (dirty_ || !frame_) {
        if (!frame_) frame_ = plat::Surface::create(kWidth, kHeight, 32);
        if (!frame_) return;
        renderAll(*frame_);
        dirty_ = false;
    }
    CopyIntoPort(*frame_, *p, toRect(area));
}

plat::SurfaceRef RYouTubePublishWindow::render() {
    // Uses a surface of its own and leaves frame_ and dirty_ alone, so it works without a port and
    // does not disturb the drawing on screen. The result is null when no surface can be made.
    plat::SurfaceRef s = plat::Surface::create(kWidth, kHeight, 32);
    if (s) renderAll(*s);
    return s;
}

void RYouTubePublishWindow::renderAll(plat::Surface& s) {
    FillRoundRect(s, {0, 0, kWidth, kHeight}, 0, kBackground);
    // The page comes first, then the sheet, then the error, each covering what lies below.
    // contentClick and keyDown ask for them in the reverse order.
    switch (controller_.page()) {
    case Page::share: drawSharePage(s); break;
    case Page::terms: drawTermsPage(s); break;
    case Page::finish: drawFinishPage(s); break;
    }
    if (controller_.signInSheetShown()) drawSheet(s);
    if (controller_.shownError()) drawError(s);
}

void RYouTubePublishWindow::drawField(plat::Surface& s, const dcRect& r, const std::string& label,
                                      const std::string& text, bool focused, bool secret) {
    DrawFriendlyText(s, label, {20, r.top + 8, r.left - 10, r.bottom}, 20, kInk, false);
    // The frame is a filled shape with a white one 3 pixels smaller on each side on top, so the
    // fill order matters. A focused field gets the blue frame as well as the "|" at its end.
    FillRoundRect(s, toRect(r), 10, focused ? kBlue : kPurple);
    FillRoundRect(s, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, 8, kWhite);
    const std::string shown = secret ? std::string(std::min<size_t>(text.size(), 40), '*') : text;
    const bool tall = r.bottom - r.top > 50;
    // One line shows the end of the text, where the child types; a tall
    // field wraps.
    const std::string line = tall ? tailThatFits(shown, 160) : tailThatFits(shown, 40);
    DrawFriendlyText(s, line + (focused ? "|" : ""), {r.left + 12, r.top + 6, r.right - 12, r.bottom - 4}, 20,
                     kInk, false);
}

void RYouTubePublishWindow::drawCheckBox(plat::Surface& s, const dcRect& r, const std::string& label, bool on) {
    // Three squares of 28, 20 and 12 pixels inside each other make frame, hollow and mark. Clicks
    // are tested against the whole of r, so the label switches the box too.
    FillRoundRect(s, {r.left, r.top, r.left + 28, r.top + 28}, 7, kPurple);
    FillRoundRect(s, {r.left + 4, r.top + 4, r.left + 24, r.top + 24}, 5, kWhite);
    if (on) FillRoundRect(s, {r.left + 8, r.top + 8, r.left + 20, r.top + 20}, 3, kPurple);
    DrawFriendlyText(s, label, {r.left + 38, r.top + 2, r.right, r.bottom}, 19, kInk, false);
}

void RYouTubePublishWindow::drawSharePage(plat::Surface& s) {
    const RYouTubePublishWindowController& c = controller_;
    DrawFriendlyText(s, PublishText("Heading"), {20, 14, 700, 56}, 28, kRed, false);
    const std::string who = c.userNameLabel().empty() ? PublishText("NotSignedIn")
                                                      : PublishText("SignedInAs") + " " + c.userNameLabel();
    DrawFriendlyText(s, who, {20, 74, 530, 106}, 20, kInk, false);
    drawButton(s, kChangeUserButton, PublishText("ChangeUser"), kPurple, true);

    const dcRect p = kCategoryPopup;
    DrawFriendlyText(s, PublishText("Category"), {20, p.top + 8, p.left - 10, p.bottom}, 20, kInk, false);
    FillRoundRect(s, toRect(p), 10, c.categoryPopupEnabled() ? kPurple : kDimmed);
    FillRoundRect(s, {p.left + 3, p.top + 3, p.right - 3, p.bottom - 3}, 8, kWhite);
    // A negative index means that nothing is chosen yet; it must not reach the list, so the
    // loading text is shown instead.
    const std::string chosen = c.selectedCategory() >= 0 ? c.categories()[size_t(c.selectedCategory())].label
                                                         : PublishText("LoadingCategories");
    DrawFriendlyText(s, chosen, {p.left + 12, p.top + 6, p.right - 40, p.bottom - 4}, 20,
                     c.categoryPopupEnabled() ? kInk : kDimmed, false);
    FillTriangleDown(s, p.right - 30, p.top + 16, 14, c.categoryPopupEnabled() ? kPurple : kDimmed);

    // While the sheet is up the focus belongs to its fields, so no field on the page behind shows
    // a cursor.
    const bool fields = !c.signInSheetShown();
    drawField(s, kTitleField, PublishText("Title"), c.fieldText(Field::title), fields && c.focus() == Field::title,
              false);
    drawField(s, kDescriptionField, PublishText("Description"), c.fieldText(Field::description),
              fields && c.focus() == Field::description, false);
    drawField(s, kTagsField, PublishText("Tags"), c.fieldText(Field::tags), fields && c.focus() == Field::tags,
              false);
    drawCheckBox(s, kPersonalBox, PublishText("Private"), c.personalAccess());
    drawCheckBox(s, k3DBox, PublishText("3DEffects"), c.threeDEffects());
    drawButton(s, kLeftButton, PublishText("Cancel"), kOrange, true);
    drawButton(s, kRightButton, PublishText("Next"), kGreen, c.nextEnabled());
}

void RYouTubePublishWindow::drawTermsPage(plat::Surface& s) {
    const RYouTubePublishWindowController& c = controller_;
    DrawFriendlyText(s, PublishText("TermsHeading"), {20, 14, 700, 56}, 28, kRed, false);
    FillRoundRect(s, {20, 70, 700, 340}, 16, kWhite);
    DrawFriendlyText(s, PublishText("Terms"), {40, 86, 680, 330}, 21, kInk, false);
    if (c.progressShown()) {
        const dcRect b = kProgressBar;
        FillRoundRect(s, toRect(b), 14, 0xE9DDFB);
        // When the amount is not known the bar is drawn full and purple; a known fraction is drawn
        // green.
        const double fraction = c.progressDeterminate() ? c.progressFraction() : 1.0;
        const int width = int((b.right - b.left) * fraction);
        // At fraction 0 nothing is drawn. Otherwise the fill is at least 28 wide, twice the corner
        // radius of 14, so that its round ends fit: 1% of a bar 400 wide would be 4 and is drawn
        // as 28.
        if (width > 0)
            FillRoundRect(s, {b.left, b.top, b.left + std::max(width, 28), b.bottom}, 14,
                          c.progressDeterminate() ? kGreen : kPurple);
        DrawFriendlyText(s, c.progressStatus(), {b.left, b.bottom + 8, b.right, b.bottom + 40}, 20, kInk, true);
    }
    drawButton(s, kLeftButton, PublishText("Back"), kPurple, true);
    drawButton(s, kMiddleButton, PublishText("Cancel"), kOrange, true);
    drawButton(s, kRightButton, PublishText("Share"), kGreen, c.shareEnabled());
}

void RYouTubePublishWindow::drawFinishPage(plat::Surface& s) {
    const RYouTubePublishWindowController& c = controller_;
    DrawFriendlyText(s, PublishText("FinishHeading"), {20, 60, 700, 110}, 32, kRed, true);
    DrawFriendlyText(s, PublishText("FinishText"), {40, 130, 680, 200}, 21, kInk, true);
    FillRoundRect(s, {40, 210, 680, 270}, 14, kWhite);
    DrawFriendlyText(s, c.publishedVideoURL(), {56, 226, 664, 264}, 20, kBlue, true);
    // The button is grey while there is no address, a case that PublishService::upload can also
    // leave behind after a success.
    drawButton(s, kWatchButton, PublishText("Watch"), kBlue, !c.publishedVideoURL().empty());
    drawButton(s, kRightButton, PublishText("Done"), kGreen, true);
}

void RYouTubePublishWindow::drawSheet(plat::Surface& s) {
    const RYouTubePublishWindowController& c = controller_;
    const dcRect r = kSheet;
    FillRoundRect(s, {r.left - 4, r.top, r.right + 4, r.bottom + 6}, 22, kShade);
    FillRoundRect(s, toRect(r), 20, 0xFFFDF5);
    DrawFriendlyText(s, PublishText("SignInHeading"), {r.left + 20, r.top + 16, r.right - 20, r.top + 60}, 24,
                     kPurple, true);
    // Like drawField, but the labels start at the sheet's left edge and the narrower fields show
    // 26 characters. The password appears as at most 24 stars, so a longer one does not show its
    // length.
    const auto field = [&](const dcRect& f, const char* label, Field which, bool secret) {
        DrawFriendlyText(s, PublishText(label), {r.left + 20, f.top + 8, f.left - 8, f.bottom}, 20, kInk, false);
        FillRoundRect(s, toRect(f), 10, c.focus() == which ? kBlue : kPurple);
        FillRoundRect(s, {f.left + 3, f.top + 3, f.right - 3, f.bottom - 3}, 8, kWhite);
        const std::string& text = c.fieldText(which);
        const std::string shown = secret ? std::string(std::min<size_t>(text.size(), 24), '*') : text;
        DrawFriendlyText(s, tailThatFits(shown, 26) + (c.focus() == which ? "|" : ""),
                         {f.left + 12, f.top + 6, f.right - 12, f.bottom - 4}, 20, kInk, false);
    };
    field(kUserNameField, "UserName", Field::userName, false);
    field(kPasswordField, "Password", Field::password, true);
    if (c.signingIn())
        DrawFriendlyText(s, PublishText("SigningIn"), {r.left + 20, 232, r.right - 20, 270}, 20, kPurple, true);
    drawButton(s, kSheetCancel, PublishText("Cancel"), kOrange, true);
    // The button is grey under the same signInEnabled() test that contentClick and keyDown make
    // before they call signIn().
    drawButton(s, kSignInButton, PublishText("SignIn"), kGreen, c.signInEnabled());
}

void RYouTubePublishWindow::drawError(plat::Surface& s) {
    const RYouTubePublishWindowController& c = controller_;
    const dcRect r = kErrorPanel;
    FillRoundRect(s, {r.left - 4, r.top - 2, r.right + 4, r.bottom + 6}, 22, kShade);
    FillRoundRect(s, toRect(r), 20, kWhite);
    DrawFriendlyText(s, c.shownErrorDescription(), {r.left + 24, r.top + 20, r.right - 24, r.top + 80}, 24, kRed,
                     true);
    DrawFriendlyText(s, c.shownErrorSuggestion(), {r.left + 24, r.top + 90, r.right - 24, r.top + 220}, 20, kInk,
                     true);
    // Button positions match the numbers given to answerError: the first is 0, the second 1. The
    // second exists only when trying again is offered, and contentClick makes the same test before
    // accepting a click there.
    if (c.shownErrorOffersTryAgain()) {
        drawButton(s, kErrorFirst, PublishText("TryAgain"), kGreen, true);
        drawButton(s, kErrorSecond, PublishText("Cancel"), kOrange, true);
    } else {
        drawButton(s, kErrorFirst, PublishText("OK"), kGreen, true);
    }
}

void RYouTubePublishWindow::contentClick(bool, dcPoint local, bool, int32_t) {
    RYouTubePublishWindowController& c = controller_;
    // The panel takes every click while it is shown; one beside its buttons does nothing and does
    // not reach the page.
    if (c.shownError()) {
        if (inside(kErrorFirst, local)) c.answerError(0);
        else if (c.shownErrorOffersTryAgain() && inside(kErrorSecond, local)) c.answerError(1);
        return;
    }
    // The sheet also keeps clicks from the page below, so Next or Cancel on the page cannot be
    // pressed through it.
    if (c.signInSheetShown()) {
        if (inside(kUserNameField, local)) c.setFocus(Field::userName);
        else if (inside(kPasswordField, local)) c.setFocus(Field::password);
        else if (inside(kSignInButton, local) && c.signInEnabled()) c.signIn();
        else if (inside(kSheetCancel, local)) c.cancelSignIn();
        contentChanged();
        return;
    }
    switch (c.page()) {
    case Page::share:
        // There is no drop-down list: each click on the popup takes the next category and wraps at
        // the end. With three categories index 2 goes to (2 + 1) % 3 = 0, and -1 goes to 0. The
        // test for an empty list also prevents a remainder by zero.
        if (inside(kChangeUserButton, local)) c.changeUser();
        else if (inside(kCategoryPopup, local) && !c.categories().empty())
            c.selectCategory((c.selectedCategory() + 1) % int(c.categories().size()));
        else if (inside(kTitleField, local)) c.setFocus(Field::title);
        else if (inside(kDescriptionField, local)) c.setFocus(Field::description);
        else if (inside(kTagsField, local)) c.setFocus(Field::tags);
        else if (inside(kPersonalBox, local)) c.togglePersonalAccess();
        else if (inside(k3DBox, local)) c.toggle3DEffects();
        else if (inside(kLeftButton, local)) c.cancel();
        else if (inside(kRightButton, local)) c.next();
        break;
    case Page::terms:
        // Share is passed on without asking shareEnabled(), as Next is on the first page; the
        // controller decides what a click on a grey button does.
        if (inside(kLeftButton, local)) c.back();
        else if (inside(kMiddleButton, local)) c.cancel();
        else if (inside(kRightButton, local)) c.share();
        break;
    case Page::finish:
        if (inside(kWatchButton, local)) c.viewPublishedVideoURL();
        else if (inside(kRightButton, local)) c.finish();
        break;
    }
    // Redraws after any click on a page, even one that hit nothing, so the branches above need not
    // report what they changed.
    contentChanged();
}

int16_t RYouTubePublishWindow::keyDown(const wkxKeyInfo& key) {
    RYouTubePublishWindowController& c = controller_;
    const uint8_t ch = key.character;
    // With an error up only Return and Escape work, and other keys are dropped so that nothing is
    // typed behind the panel. Escape picks the second button if there is one and otherwise the
    // only one.
    if (c.shownError()) {
        if (ch == kwkxKeyReturn) c.answerError(0);
        else if (ch == kwkxKeyEscape) c.answerError(c.shownErrorOffersTryAgain() ? 1 : 0);
    } else if (ch == kwkxKeyReturn) {
        // Return presses the green button of the topmost layer: Sign In on the sheet, otherwise
        // Next, Share or Done.
        if (c.signInSheetShown()) {
            if (c.signInEnabled()) c.signIn();
        } else if (c.page() == Page::share) {
            c.next();
        } else if (c.page() == Page::terms) {
            c.share();
        } else {
            c.finish();
        }
    } else if (ch == kwkxKeyEscape) {
        // Escape closes the sheet first and leaves the page as it is. On the last page it does the
        // same as Done instead of cancelling.
        if (c.signInSheetShown()) c.cancelSignIn();
        else if (c.page() == Page::finish) c.finish();
        else c.cancel();
    } else if (ch == kwkxKeyTab) {
        c.focusNextField();
    } else if (ch == kwkxKeyBackspace || key.keyCode == kwkxKeyDelete) {
        // Both keys delete backward; there is no cursor position inside the text, as typing
        // happens at its end.
        c.deleteBackward();
    } else if (ch >= 0x20 && ch < 0x7F && (key.modifiers & kwkxKeyCommand) == 0) {
        // Only printable ASCII from 0x20 to 0x7E arrives here, one character per key. Keys held
        // with Command are left out so that a shortcut does not type its letter.
        c.typeText(std::string(1, char(ch)));
    }
    contentChanged();
    // The result is 1 for every key, including those that did nothing.
    return 1;
}

} // namespace Pictorion
