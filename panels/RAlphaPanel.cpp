/*
 * Runs the tool panel that paints with letters: it draws the letters of an alphabet as small
 * pictures, shows them in a scroller and gives the chosen one to the letter tool. Open reads the
 * settings and the font, makes the tool, restores the saved letter and only then builds the
 * pictures, since building uses all of these. Later, a colour message builds the pictures anew,
 * and a pick in the scroller changes the tool's letter and plays its sound. The panel owns the
 * pictures, while the scroller and the tool are handed pointers to them, so a rebuild passes on
 * the new ones before it frees the old.
 */
#include "panels/RAlphaPanel.h"

#include "panels/RAlphaSimpleBitmap.h"
#include "panels/TrayPanelParts.h"
#include "paintzone/PaintZoneServices.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "framework/memory/memory.h"
#include "interface/pickers/PaintColour.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/ToolServices.h"
#include "platform/core/Collate.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/fs/BundlePaths.h"
#include "platform/gfx/Surface.h"
#include "text/fonts/FontMenuLoader.h"
#include "text/styled/FontHelpers.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <charconv>
#include <cstring>
#include <filesystem>

namespace Pictorion {

namespace {

std::u16string fromUtf8(const std::string& text) {
    const tString t(text.c_str(), text.size());
    // Holds one char16_t for each character the tString counts, and the panel treats each of them
    // as a letter of its own.
    std::u16string out;
    for (size_t i = 0; i < t.length(); ++i)
        out.push_back(t.characterAt(i));
    return out;
}

// The font list's entry of the family, searched from its end and without
// regard to case; 0 when it lists none.
ATSUFontID findLetterFont(const std::string& family) {
    // Walking from the end means that of two entries with the same name the later one wins.
    const std::vector<FontRecord> fonts = FontMenuLoader::SharedInstance().CurrentList();
    for (auto it = fonts.rbegin(); it != fonts.rend(); ++it)
        if (plat::compareLocalizedCaseless(it->name, family) == 0) return ATSUFontID(it->fontID);
    // Before the list is built: the face table's family of that name.
    ATSUFontID font = 0;
    if (FindFontByFamilyName(family.c_str(), &font) == kATSUNoErr) return font;
    return 0;
}

// A 48 x 48 picture of the letter on its background, as a plain 32-bit
// record; none when the port cannot be made.
void* letterPicture(LetterLayout& layout, const LetterColours& colours) {
    constexpr int side = RAlphaPanel::kLetterSide;
    const dcRect square{0, 0, side, side};
    const uint16_t port = NewOffscreenPortForRect(square, 32, nullptr, 0);
    if (!port) return nullptr;
    // Drawing goes to the current port, so the one before is remembered and put back as soon as
    // the letter is drawn; an answer of 0 or less is put back as port 0.
    const int32_t previous = dcSetPort(port);
    dcFillRect(square, dcColorFromRGB(colours.backRed, colours.backGreen, colours.backBlue), 0);
    layout.DrawCentred(square);
    dcSetPort(uint16_t(previous > 0 ? previous : 0));
    const uint16_t rowBytes = uint16_t(4 * side);
    // When this fails the record stays null, the port is still given up below, and the caller sees
    // a picture that could not be made.
    auto* record = static_cast<uint8_t*>(memAllocLockedPtr(bmHeaderSize + rowBytes * side));
    if (record) {
        bmWriteHeader(record, {uint16_t(side), uint16_t(side), rowBytes, bmDepth32});
        const plat::Surface* pixels = dcPortAt(port)->pixMap();
        // A row takes 4 * 48 = 192 bytes, so the pixel at x 1, y 2 goes 2 * 192 + 4 = 388 bytes
        // past the header.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                bmWrite32(record + bmHeaderSize + size_t(y) * rowBytes + size_t(x) * 4,
                          pixels->pixel(x, y));
    }
    dcUnlockPort(port);
    dcDisposePort(port);
    return record;
}

} // namespace

// ---- the settings, the sounds and the colours ----

AlphabetSettings AlphabetSettings::Read(const std::function<std::string(const char*)>& lookUp) {
    // A lookup may echo the table's name, or the table and key joined by a dot, instead of a text.
    // Both count as no entry, or the echoed name would be taken for an alphabet or a font.
    const auto entry = [&](const char* key) -> std::string {
        std::string text = lookUp(key);
        const std::string composed = std::string(kTable) + "." + key;
        if (text == kTable || text == composed) return {};
        return text;
    };
    AlphabetSettings s;
    const std::string set = entry("AlphabetSet");
    s.alphabet = set.empty() ? std::u16string(kDefaultAlphabet) : fromUtf8(set);
    s.width3 = fromUtf8(entry("AlphabetWidth3Subset"));
    s.width4 = fromUtf8(entry("AlphabetWidth4Subset"));
    const std::string font = entry("FontName");
    s.fontName = font.empty() ? kDefaultFont : font;
    const std::string size = entry("FontSize");
    int value = 0;
    // Only the leading digits are read, so "36pt" gives 36. Empty text or text without a number
    // sets the error, and 0, negative values and 1000 or more also fall back to the default size.
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), value);
    (void)end;
    s.fontSize = error == std::errc() && value > 0 && value < 1000 ? int16_t(value) : kDefaultSize;
    return s;
}

// A letter in both subsets gets class 1, because width3 is searched first. With both subsets empty
// every letter is class 0.
int16_t AlphabetSettings::WidthClassOf(char16_t letter) const {
    if (width3.find(letter) != std::u16string::npos) return 1;
    if (width4.find(letter) != std::u16string::npos) return 2;
    return 0;
}

// No sound table at all means silence, 0, while a table without a usable entry gives the default
// sound. Keys are zero-based positions written as decimal text, so the first letter is looked up
// under "0".
int16_t LetterSoundId(const plat::Dictionary* sounds, int position) {
    if (!sounds) return 0;
    const auto it = sounds->find(std::to_string(position));
    if (it == sounds->end() || !it->second) return RAlphaPanel::kDefaultSound;
    if (std::optional<int64_t> n = it->second->asInteger()) return int16_t(*n);
    if (const plat::StringRef* s = it->second->asString(); s && *s) {
        // The number may also be stored as text, of which the leading digits are enough; text that
        // doesn't start with a number drops through to the default.
        const std::string text = (*s)->utf8();
        int value = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc())
            return int16_t(value);
    }
    return RAlphaPanel::kDefaultSound;
}

// Keeps the letter apart from its background. Black gives a letter of 0 on 254, while white, 255
// in all parts, becomes 254 on a grey of 150. Pure white must be lowered before the test for
// white, so that 255 and 254 both get the grey.
LetterColours LetterColoursFor(dcColor colour) {
    uint8_t r = dcColorRed(colour), g = dcColorGreen(colour), b = dcColorBlue(colour);
    const bool plain = dcColorKindByte(colour) == 0;
    if (plain && r == 255 && g == 255 && b == 255) r = g = b = 254;
    const bool white = plain && r == 254 && g == 254 && b == 254;
    const uint8_t back = white ? 150 : 254;
    return {r, g, b, back, back, back};
}

// Stops at the first picture that fails and does not skip it, so picture i always belongs to
// letter i. The list can therefore be shorter than the letters, and users must check an index
// against its size. The caller owns the pictures.
std::vector<void*> MakeLetterPictures(const std::u16string& letters, const LetterStyle& style,
                                      const LetterColours& colours) {
    std::vector<void*> pictures;
    LetterLayout layout;
    layout.SetStyle(style);
    for (char16_t letter : letters) {
        layout.SetLetter(letter);
        void* picture = letterPicture(layout, colours);
        if (!picture) break;
        pictures.push_back(picture);
    }
    return pictures;
}

ATSUFontID FindLetterFont(const std::string& family) {
    return findLetterFont(family);
}

// ---- the panel ----

RAlphaPanel::RAlphaPanel(IEaselView* easel) : RToolPanel(easel) {
    SetName(kContentFile);
    mItemHelpId = kLetterHelp;
}

// The letter is saved first, while it is still known. The scroller goes before the pictures it was
// given are freed, and the bare pointer to the tool is cleared before the tool itself is disposed
// of.
RAlphaPanel::~RAlphaPanel() {
    SaveSettings();
    DeleteSprite(&mPositionDisplay);
    mLetterScroller.reset();
    releasePictures();
    mLetterTool = nullptr;
    DisposeTool();
    if (mOwnArt) vdAnimUnload(kAnimation);
}

// Has to come before Open: the flag makes readSettings return at once, so neither the sounds file
// nor the localized strings replace what is given here.
void RAlphaPanel::UseSettings(const AlphabetSettings& settings, plat::ValueRef sounds) {
    mSettings = settings;
    mLetterSounds = std::move(sounds);
    mSettingsGiven = true;
}

void RAlphaPanel::readSettings() {
    if (mSettingsGiven) return;
    if (const auto resources = plat::mainBundleResourcesPath())
        mLetterSounds =
            plat::readPropertyListFile(std::filesystem::path(*resources) / kSoundsFile).value;
    mSettings = AlphabetSettings::Read([](const char* key) {
        tString text;
        GetLocalizedString(text, AlphabetSettings::kTable, key);
        // A missing string becomes empty text, which AlphabetSettings::Read turns into the
        // default.
        return text.cfString() ? text.cfString()->utf8() : std::string();
    });
}

int16_t RAlphaPanel::Open() {
    RToolPanel::Open();
    // Loaded at most once, even if the panel is opened again, and remembered so that the
    // destructor unloads only what was really loaded.
    if (!mOwnArt) mOwnArt = vdAnimLoad(kAnimation, kImageCount, 0, false, -1) >= 0;
    ShowCard(kCardImage);
    readSettings();
    // Letter indexes are 16-bit signed values throughout the panel, so an alphabet longer than
    // 32767 is cut there.
    mLetterCount = int16_t(std::min<size_t>(mSettings.alphabet.size(), 0x7FFF));
    mFontId = FindLetterFont(mSettings.fontName);

    auto tool = std::make_unique<RAlphaSimpleBitmap>();
    // mLetterTool is a second, non-owning pointer to the object mTool will own. It is taken before
    // the move, after which the local pointer is empty.
    mLetterTool = tool.get();
    DisposeTool();
    mTool = std::move(tool);
    mTool->ChooseSize(0);
    mTool->BeginUseRect(StageCanvasPort(), -1, CanvasRect());
    // Posted to the panel itself, so the tool is announced when the message arrives in
    // ListenToMessage, which checks that there is still a tool.
    PostToListener(this, kAnnounce, nullptr, 0);

    mSelectedLetter = 0;
    DeleteSprite(&mPositionDisplay);
    mPositionDisplay = CreatePageNumberSprite();
    showPosition(1);

    // Must come before the pictures are built, as that step selects and picks mSelectedLetter. If
    // the base class refuses to restore, the 0 set above stands.
    RestoreSettings();
    BuildLetterPictures();
    if (mLetterScroller) mLetterScroller->ScrollToItem(mSelectedLetter);
    SayLetter();
    plat::logf(plat::LogLevel::Info, "alphabet panel: %d letters in %s %d", int(mLetterCount),
               mSettings.fontName.c_str(), int(mSettings.fontSize));
    return 0;
}

void RAlphaPanel::showPosition(int n) {
    mPosition = n;
    ShowPageNumberOn(mPositionDisplay, n);
}

// Empties the list as well, so a second call finds nothing to free.
void RAlphaPanel::releasePictures() {
    for (void* picture : mPictures)
        DisposeBitmapData(picture);
    mPictures.clear();
}

// Needs mPictures filled beforehand, as the strip is set up from it. Listening to the scroller is
// what brings its scroll and pick messages to ListenToMessage.
void RAlphaPanel::makeScroller() {
    mLetterScroller = std::make_unique<RBitmapScroller>(this, 0, kStripFlags);
    mLetterScroller->AddListener(this);
    mLetterScroller->SetupWithBitmaps(kLayoutImage, kArrowImages, kHoverImages, mPictures);
    mLetterScroller->SetMarkerImageBase(kMarkerImages);
    mLetterScroller->SetPageStep();
    mLetterScroller->SetCellHelp(kLetterHelp, kLetterMoreHelp, 0, true);
    mLetterScroller->SetArrowAutoHelp(RScrollToolPanel::kBackArrowHelp,
                                      RScrollToolPanel::kForwardArrowHelp);
    mLetterScroller->SetArrowExtendedHelp(RScrollToolPanel::kBackArrowMoreHelp,
                                          RScrollToolPanel::kForwardArrowMoreHelp);
}

// The letters take the colour the tools paint with, which the swatch
// shows: black until a colour is picked.
void RAlphaPanel::BuildLetterPictures() {
    const dcColor tools = ToolCurrentColor();
    // Building the value from its three parts leaves behind any kind byte the tool's colour
    // carries, which matters to the test for white in LetterColoursFor.
    BuildLetterPictures(dcColorFromRGB(dcColorRed(tools), dcColorGreen(tools), dcColorBlue(tools)));
}

void RAlphaPanel::BuildLetterPictures(dcColor colour) {
    const LetterColours colours = LetterColoursFor(colour);
    LetterStyle style;
    style.font = mFontId;
    style.size = mSettings.fontSize;
    style.red = colours.red;
    style.green = colours.green;
    style.blue = colours.blue;
    // The tool gets the same font, size and colour as the pictures; the background colour is for
    // the pictures only.
    if (mLetterTool) mLetterTool->SetLetterStyle(style);

    std::vector<void*> pictures =
        MakeLetterPictures(mSettings.alphabet.substr(0, size_t(mLetterCount)), style, colours);
    // The scroll position is taken before the items are exchanged and set again after, so a change
    // of colour doesn't move the strip.
    const int16_t top = mLetterScroller ? mLetterScroller->GetTopIndex() : 0;
    // The tool lets go of the old pictures before they are freed.
    if (mLetterTool) mLetterTool->RemoveCursor();
    // The old pictures wait here until the scroller and the tool have the new ones; freeing them
    // earlier would leave both with pointers to released memory.
    std::vector<void*> old = std::move(mPictures);
    mPictures = std::move(pictures);
    if (!mLetterScroller) {
        makeScroller();
    } else {
        mLetterScroller->SetItems(mPictures);
        mLetterScroller->ScrollToItem(top);
    }
    // The letter can lie outside the pictures, when some could not be made or when a saved number
    // is beyond this alphabet; then nothing is selected in the strip.
    if (mSelectedLetter >= 0 && size_t(mSelectedLetter) < mPictures.size())
        mLetterScroller->SelectItem(mSelectedLetter, false);
    PickLetter(mSelectedLetter);
    for (void* picture : old)
        DisposeBitmapData(picture);
}

// The letter and its picture are checked apart, because there may be fewer pictures than letters.
// An index with a letter but no picture still sets the letter, yet leaves the tool without a
// cursor. An index outside both changes neither letter nor bitmap but is still recorded as the
// selection.
void RAlphaPanel::PickLetter(int16_t index) {
    if (!mLetterTool) return;
    if (index >= 0 && index < mLetterCount) {
        const char16_t letter = mSettings.alphabet[size_t(index)];
        mLetterTool->SetWidthClass(mSettings.WidthClassOf(letter));
        mLetterTool->SetLetter(letter);
    }
    mLetterTool->RemoveCursor();
    if (index >= 0 && size_t(index) < mPictures.size()) {
        mLetterTool->SetBitmap(mPictures[size_t(index)]);
        mLetterTool->BuildCursor(kLetterCursor);
    }
    mSelectedLetter = index;
}

// Plays the sound of the selected letter and answers its id, or 0 when there was none to play. An
// entry of 0 or less in the table keeps a letter silent.
int16_t RAlphaPanel::SayLetter() {
    const plat::Dictionary* sounds = mLetterSounds ? mLetterSounds->asDictionary() : nullptr;
    const int16_t id = LetterSoundId(sounds, mSelectedLetter);
    if (id <= 0) return 0;
    vdSoundPlay(uint16_t(id), 0, false, nullptr, nullptr, 0, nullptr, 0, nullptr);
    plat::logf(plat::LogLevel::Info, "alphabet panel: letter %d says %d", int(mSelectedLetter),
               int(id));
    return id;
}

int16_t RAlphaPanel::RestoreSettings() {
    if (RPanel::RestoreSettings() != 0) return 1;
    // Starts at -1 so that a failed load and a stored negative number both end as letter 0. There
    // is no upper check here, as PickLetter tests the index against the alphabet.
    tAlphaPanelSaveData loaded{-1};
    if (!LoadPanelChoices(kSection, loaded) || loaded.letter < 0) loaded.letter = 0;
    mSavedLetter = loaded.letter;
    mSelectedLetter = loaded.letter;
    return 0;
}

int16_t RAlphaPanel::SaveSettings() {
    if (RPanel::SaveSettings() != 0) return 1;
    mSavedLetter = mSelectedLetter;
    SavePanelChoices(kSection, tAlphaPanelSaveData{mSelectedLetter});
    return 0;
}

void RAlphaPanel::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    if (id == kAnnounce) {
        if (mTool) {
            Broadcast(RToolMgr::kBornMessage, mTool.get());
            // The options are sent by pointer, so the colour has to be filled in before the change
            // message goes out, and the tool has to be announced before it is told of a change.
            mToolOptions.color = GetCurrentColour();
            Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
            Broadcast(kSetCanvasCursor, nullptr, kLetterCursor);
        }
        return;
    }
    if (id == kColourChanged) {
        // The base class handles the colour first, so that GetCurrentColour below, used when the
        // message carries no data, is asked only afterwards.
        RToolPanel::ListenToMessage(message, value);
        BuildLetterPictures(message.data ? *static_cast<const dcColor*>(message.data)
                                         : GetCurrentColour());
        return;
    }
    // The sender is checked too, so the same message ids from elsewhere go on to the base class.
    if (mLetterScroller && message.sender == mLetterScroller.get()) {
        if (id == RScroller::kScrolled) {
            // The message counts from 0 and the display from 1.
            showPosition(int(message.value) + 1);
            return;
        }
        // With the double-click bit masked out, a double click picks a letter just as a single one
        // does.
        if ((id & ~RScroller::kDoubleClickBit) == RScroller::kItemPicked) {
            PickLetter(int16_t(message.value));
            // Comes after the pick, because it speaks whichever letter mSelectedLetter now names.
            SayLetter();
            return;
        }
    }
    RToolPanel::ListenToMessage(message, value);
}

} // namespace Pictorion
