/*
 * Runs text editing on the canvas: it places texts, edits one at a time, styles them, reads them
 * aloud and checks their spelling. Button, popup, tool and undo messages meet in ListenToMessage,
 * which hands each to a command; mouse and keys arrive through the input handlers. A style command
 * changes style_, leaves one attribute with setPending and calls ApplyTextSettings, which puts it
 * on the edited text or returns to the last accepted style. In the other direction
 * RefreshFromEditor reads the editor's style and TakeStyle shows it in the controls. The edited
 * text is looked up through the frame maker at each use, so a null result means that nothing is
 * being edited. Open must load buttons and fonts before popups and settings, and the destructor
 * ends speech and editing while the buttons and frames still exist.
 */
#include "panels/RTextPanel.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/pages/RPage.h"
#include "documents/prefs/RPanelPrefs.h"
#include "documents/prefs/RUserFile.h"
#include "framework/memory/memPtr.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/popups/RTextPopup.h"
#include "platform/core/String.h"
#include "text/spelling/SpellCheckDialog.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RTextEditorService.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/DocumentServices.h"
#include "documents/undo/AddRemoveObjectUndoRecord.h"
#include "documents/undo/TextUndoRecords.h"
#include "documents/undo/UndoManager.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcText.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/windows/wkxPacked.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/modules/RScreenParts.h"
#include "interface/pickers/PaintColour.h"
#include "painting/effects/RPuffEffect.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RText.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/frames/RTextEditFrame.h"
#include "platform/core/Log.h"
#include "text/fonts/FontMenuLoader.h"
#include "text/fonts/RFontPopup.h"
#include "text/styled/FontHelpers.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>
#include <strings.h>
#include <utility>

namespace Pictorion {

namespace {

// The draw callbacks are static and get a sprite but no panel, so they find the panel here. Open
// sets it and the destructor clears it; undo records also reach the panel this way, through
// Current.
RTextPanel* gCurrent = nullptr;
// The localized default text font.
char gDefaultFontName[32] = "Andika";
constexpr int16_t kDisplayThemeFont = 4;
// The undo action of a text placed on the page.
constexpr uint32_t kPlaceTextAction = fourCC("pAdd");

// All four sides move by the same amount, so the size stays as it was. The sums are made as int
// and cut back to 16 bits.
void moveRect(dcRect& r, int dx, int dy) {
    r.left = int16_t(r.left + dx);
    r.right = int16_t(r.right + dx);
    r.top = int16_t(r.top + dy);
    r.bottom = int16_t(r.bottom + dy);
}

dcPoint unpackStagePoint(int32_t point) {
    return wkxUnpackPoint(uint32_t(point));
}

// Asked for anew at each use instead of being kept. Without the paint zone services the result is
// a default rectangle.
dcRect canvasRect() {
    RPaintZoneServices* s = GetPaintZoneServices();
    return s ? s->GetCanvasRect() : dcRect{};
}

// Null when there is no current page; callers test for it before they touch any object.
RPageData* currentPageData() {
    RPage* page = PaintZoneCurrentPage();
    return page ? page->GetPageData() : nullptr;
}

} // namespace

RTextPanel* RTextPanel::Current() {
    return gCurrent;
}

// Looks for an exact match and does not round to the nearest size: a size that is not listed gives
// index 3. Callers use the result as an index into kSizes without a further check, so the table
// must keep at least four entries.
int16_t RTextPanel::SizeIndexOf(int32_t size) {
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (kSizes[i] == size) return int16_t(i);
    return 3;
}

// Lays the settings out as 16-bit values: the voice, sixteen values of font name, then size, face,
// the two halves of the colour and the justification. UnpackSaveData reads the same positions, so
// the two must change together.
std::array<int16_t, RTextPanel::kSaveValueCount>
RTextPanel::PackSaveData(const tTextPanelSaveData& data) {
    std::array<int16_t, kSaveValueCount> v{};
    v[0] = data.voiceIndex;
    // Two characters go into one value, the first in the high byte whatever the machine's byte
    // order: "An" is 0x41 and 0x6E and becomes 0x416E. The step through uint8_t keeps a character
    // above 0x7F from spreading its sign bit over its neighbour.
    for (size_t i = 0; i < 16; ++i)
        v[1 + i] = int16_t(uint16_t(uint8_t(data.fontName[2 * i]) << 8 |
                                    uint8_t(data.fontName[2 * i + 1])));
    v[17] = data.fontSize;
    v[18] = data.face;
    v[19] = data.colorLow;
    v[20] = data.colorHigh;
    v[21] = data.justification;
    return v;
}

// The reverse of PackSaveData: 0x416E gives back 'A' and 'n'. Values that were never stored arrive
// as -1 from RestoreSettings, and a negative voice index is what tells it so.
RTextPanel::tTextPanelSaveData
RTextPanel::UnpackSaveData(const std::array<int16_t, kSaveValueCount>& v) {
    tTextPanelSaveData data;
    data.voiceIndex = v[0];
    for (size_t i = 0; i < 16; ++i) {
        data.fontName[2 * i] = char(uint16_t(v[1 + i]) >> 8);
        data.fontName[2 * i + 1] = char(uint16_t(v[1 + i]) & 0xFF);
    }
    // A stored name is always ended.
    data.fontName[31] = 0;
    data.fontSize = v[17];
    data.face = v[18];
    data.colorLow = v[19];
    data.colorHigh = v[20];
    // A justification outside the known range is moved to the nearest valid one, so later code can
    // compare it with the three constants.
    data.justification = std::clamp<int16_t>(v[21], kJustifyLeft, kJustifyRight);
    return data;
}

// Sets up a usable style before anything is opened or restored. No buttons or popups exist yet at
// this point.
RTextPanel::RTextPanel(IEaselView* easel, RToolMgr* manager)
    : RPanel(easel, kSenderId), ClipNode({kTextObjectType}), manager_(manager) {
    SetName(kContent);
    tString font;
    GetLocalizedString(font, kStringTable, kDefaultFontKey);
    // A string table without a font name still leaves a default. The name is also copied to
    // gDefaultFontName, which FindFontIndex falls back on when a font is not in the list.
    const char* name = font.isEmpty() ? "Andika" : font.cString();
    std::snprintf(gDefaultFontName, sizeof gDefaultFontName, "%s", name);
    std::snprintf(style_.fontName, sizeof style_.fontName, "%s", name);
    style_.size = uint16_t(kFallbackSize);
    style_.color = GetCurrentColour();
    // One text for each entry of kSizes, in the same order, so that sizeIndex_ can index both. The
    // longest 16-bit number has five digits, which fits the buffer with its ending zero.
    for (uint16_t size : kSizes) {
        char text[8];
        std::snprintf(text, sizeof text, "%u", unsigned(size));
        sizeTexts_.emplace_back(text, std::strlen(text));
    }
}

// The order matters. Stopping the speech and ending the edit use the buttons and the frame maker,
// so both come before the buttons are destroyed.
RTextPanel::~RTextPanel() {
    // undo_ is set to null when the undo manager announces that it is going, so a manager that
    // went first is not called here.
    if (undo_) undo_->RemoveListener(this);
    pronounceDlg_.reset();
    if (speaking_) StopSpeaking();
    // A new text in which nothing was written leaves the page here, and other words go back from
    // the editor to the page object.
    endEditing();
    if (auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker())) maker->EndEdit();
    SaveSettings();
    sizePopup_.reset();
    voicePopup_.reset();
    fontPopup_.reset();
    // The manager gives the tool back before the tool goes.
    toolHolder_.reset();
    DestroyButtons(Buttons());
    DeleteSprite(&card_);
    if (animationLoaded_) vdAnimUnload(kAnimation);
    Unregister();
    // Cleared only if it still names this panel, since another panel opened in the meantime may
    // have put itself there.
    if (gCurrent == this) gCurrent = nullptr;
}

// Each step leans on earlier ones: the popups need the buttons and the font list, and
// RestoreSettings needs the popups so that it can mark their current items. gCurrent is set before
// the draw callbacks are installed, because they read it.
int16_t RTextPanel::Open() {
    RPanel::Open();
    // The flag is set only after a successful load, so the destructor unloads the animation only
    // if this panel loaded it.
    if (vdAnimLoad(kAnimation, kImageCount, 0, false, -1) >= 0) animationLoaded_ = 1;
    card_ = voCreate(kCardFlags, kAnimation, nullptr);
    if (!LiveSprite(card_)) card_ = 0;
    LoadButtons(kButtonSet);
    gCurrent = this;
    fonts_ = FontMenuLoader::SharedInstance().CurrentList();
    setUpPopups();

    CreateFrameMaker();
    // None edited until the child presses on one.
    if (auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker())) maker->EndEdit();

    auto tool = std::make_unique<RText>();
    tool->AddListener(this);
    tool_ = tool.get();
    toolHolder_ = std::make_unique<RStandInToolPanel>(manager_, std::move(tool),
                                                      StageCanvasPort(), canvasRect());
    SetCanvasCursor(1);
    // An undone or redone text step shows on the canvas and in the controls.
    if (UndoManager* undo = GetUndoManager()) {
        undo->AddListener(this);
        // Kept so that the destructor can take the panel off the listener list again.
        undo_ = undo;
    }
    // The settings come before the button updates below, which show the justification and the
    // voice that were restored.
    RestoreSettings();
    showJustificationButtons();
    UpdateSpeechButtons();
    // Nothing to read until there is a text.
    RMessage empty(kHasTextMessage, nullptr, 0);
    ListenToMessage(empty, 0);
    // The pronunciation dialog waits for its maker.
    if (RButton* say = Button(kPronounceButtonPosition); say && !HasPronounceDlgMaker())
        say->OnHotSpotEvent(RButton::kEventSpend, 1);
    plat::logf(plat::LogLevel::Info, "text panel: open, %s %u", style_.fontName,
               unsigned(style_.size));
    return 0;
}

// Makes the frames for the texts already on the page. If the maker comes up with one of them
// edited, its caret is put at the start and its frame is refreshed; Open then ends that edit.
void RTextPanel::CreateFrameMaker() {
    RPanel::CreateFrameMaker();
    // In front of the frame maker: the edited text takes the keys first
    // (moved, when listed already, without leaving a walk under way).
    Register(kInputMouseButtons | kInputMouseMoved | kInputKeys | kInputIdle | kInputActivate);
    Reregister(1);
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!maker) return;
    maker->BuildFrames(kTextObjectType);
    maker->ShowOtherFrames();
    if (Editor* editor = EditedEditor()) {
        editor->SetSelection(0, 0);
        if (RTextEditFrame* frame = editFrame()) frame->AfterAttach();
    }
}

// Reads the stored values into the panel and its popups. Nothing is applied to a text here, as the
// calls below all pass false.
int16_t RTextPanel::RestoreSettings() {
    RPanelPrefsOfCount prefs(kStringTable, int32_t(kSaveValueCount));
    const int16_t* values = prefs.GetValues();
    std::array<int16_t, kSaveValueCount> v{};
    // Filling with -1 first means that missing preferences unpack to a voice index of -1, which
    // leads to the defaults below.
    v.fill(-1);
    if (values) std::copy(values, values + kSaveValueCount, v.begin());
    saveData_ = UnpackSaveData(v);
    if (saveData_.voiceIndex < 0) {
        ApplyDefaults(false);
        return 0;
    }
    justification_ = saveData_.justification;
    bool exact = false;
    fontIndex_ = FindFontIndex(saveData_.fontName, &exact);
    // FindFontIndex returns 0 even for an empty list, so the index is checked against the list
    // before it is used.
    if (fontIndex_ >= 0 && size_t(fontIndex_) < fonts_.size()) {
        std::snprintf(style_.fontName, sizeof style_.fontName, "%s",
                      fonts_[size_t(fontIndex_)].name.c_str());
        style_.fontID = uint32_t(fonts_[size_t(fontIndex_)].fontID);
    }
    sizeIndex_ = SizeIndexOf(saveData_.fontSize);
    style_.size = kSizes[size_t(sizeIndex_)];
    // Only the three face bits are kept: 1 for bold, 2 for italic and 4 for underline.
    style_.face = uint8_t(saveData_.face & 7);
    voiceIndex_ = std::max<int16_t>(0, saveData_.voiceIndex);
    if (fontPopup_) fontPopup_->SetCurrentItem(fontIndex_);
    if (sizePopup_) sizePopup_->SetCurrentItem(sizeIndex_);
    if (voicePopup_) voicePopup_->SetCurrentItem(voiceIndex_);
    UpdateFaceButtons(false);
    TakeStyle(style_, justification_, false);
    return 0;
}

// Stores saveData_, not style_. ApplyTextSettings copies font, size and face there only once an
// edited text has taken them, so a choice made with no text under edit is not stored by that
// alone.
int16_t RTextPanel::SaveSettings() {
    // The voice index is never stored as negative, because RestoreSettings takes a negative one to
    // mean that nothing was saved and would drop the font, size and face along with it.
    saveData_.voiceIndex = std::max<int16_t>(0, voiceIndex_);
    RPanelPrefsOfCount prefs(kStringTable, int32_t(kSaveValueCount));
    int16_t* values = prefs.GetValues();
    if (!values) return 0;
    const auto v = PackSaveData(saveData_);
    std::copy(v.begin(), v.end(), values);
    prefs.Save();
    return 0;
}

// Gives each display button a popup over its rectangle and a callback that draws the current
// value. The font and size popups exist only if their buttons do, so the rest of the panel tests
// the pointers before using them.
void RTextPanel::setUpPopups() {
    // The arrows' greyed images are the panel's to show: their buttons act
    // as plain buttons.
    for (int16_t image : {kPreviousFontButton, kLargerButton, kPreviousVoiceButton,
                          kNextFontButton, kSmallerButton, kNextVoiceButton})
        if (RButton* arrow = buttonAt(image)) {
            // The greyed image is noted here and taken off the button. setArrowEnabled puts it
            // back when the arrow is to look off, and finds it by the arrow's normal image number.
            disabledImages_.emplace_back(image, arrow->GetBitmapID(RButton::kSpent));
            arrow->SetBitmapID(RButton::kSpent, 0);
        }
    std::vector<tString> names;
    for (const FontRecord& record : fonts_)
        names.emplace_back(record.name.c_str(), record.name.size());
    if (RButton* display = buttonAt(kFontButton)) {
        fontPopup_ = std::make_unique<RFontPopup>(this);
        fontPopup_->Setup(kFontChosenMessage, display->Rect());
        fontPopup_->SetCurrentItem(fontIndex_);
        display->SetDrawCallbacks(nullptr, drawFontName, nullptr, false);
    }
    if (RButton* display = buttonAt(kSizeButton)) {
        sizePopup_ = std::make_unique<RTextPopup>(this);
        sizePopup_->Init(sizeIndex_, sizeTexts_);
        sizePopup_->SetChoiceMessage(kSizeChosenMessage);
        sizePopup_->SetBounds(display->Rect());
        display->SetDrawCallbacks(nullptr, drawSizeText, nullptr, false);
    }
    // Made even without a voice button, because the voice list also gives the item count that
    // StepVoice, ChooseVoice and UpdateArrowButtons work with.
    voicePopup_ = std::make_unique<RTextPopup>(this);
    voicePopup_->Init(voiceIndex_, VoiceNames());
    voicePopup_->SetChoiceMessage(kVoiceChosenMessage);
    if (RButton* display = buttonAt(kVoiceButton)) {
        voicePopup_->SetBounds(display->Rect());
        display->SetDrawCallbacks(nullptr, drawVoiceName, nullptr, false);
    }
}

// Gives one name for each voice, in voice order, so that a row of the list is also the voice
// index. With no speech handler the list is empty.
std::vector<tString> RTextPanel::VoiceNames() const {
    RAppleSpeechHandler* speech = RAppleSpeechHandler::Get();
    const int16_t count = speech ? speech->GetVoiceCount() : 0;
    std::vector<tString> names;
    // The voices' own names, else numbered ones.
    if (speech && speech->GetVoiceNames().size() == size_t(count) && count > 0) {
        for (const std::string& name : speech->GetVoiceNames())
            names.emplace_back(name.c_str(), name.size());
        return names;
    }
    tString format;
    GetLocalizedString(format, kStringTable, kVoiceNameKey);
    const std::string pattern = format.isEmpty() ? std::string("Voice %d") : format.cString();
    for (int16_t i = 0; i < count; ++i) {
        char name[64];
        // The localized pattern is used only if it contains %d, since without the number all the
        // rows would read the same. Counting starts at 1 for the reader: voice index 0 becomes
        // "Voice 1".
        std::snprintf(name, sizeof name, pattern.find("%d") != std::string::npos ? pattern.c_str()
                                                                                 : "Voice %d",
                      int(i + 1));
        names.emplace_back(name, std::strlen(name));
    }
    return names;
}

// Finds a button by its image number, whereas Button takes a position; the two kinds of constant
// must not be mixed. Null when the panel has no such button. The cast is there because FindButton
// is not const.
RButton* RTextPanel::buttonAt(int16_t image) const {
    const int16_t at = const_cast<RTextPanel*>(this)->FindButton(image);
    return at >= 0 ? Button(at) : nullptr;
}

// Looks first for the whole name without regard to case, then for the default font, and else gives
// 0. Only the first search sets exact: "andika" finds "Andika", but "Andik" does not, as the
// lengths 5 and 6 differ. An empty list also gives 0, so callers must check the index against the
// list.
int16_t RTextPanel::FindFontIndex(const char* name, bool* exact) const {
    if (exact) *exact = false;
    if (!name) name = "";
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].name.size() == length && strncasecmp(fonts_[i].name.c_str(), name, length) == 0) {
            if (exact) *exact = true;
            return int16_t(i);
        }
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].name == gDefaultFontName) return int16_t(i);
    return 0;
}

// ---- the displays ----

namespace {

// Draws the button's own images first and the text on top of them. A font of 0 means the theme
// font. The caller keeps the ownership of the font it passes.
void drawDisplayText(vObject* sprite, const std::string& text, const dcRect& area, uint16_t align,
                     uint32_t font) {
    voDrawImages(sprite);
    if (text.empty()) return;
    // The font that was set before is put back at the end, so that later drawing is not left with
    // this one. A value of -1 means there is nothing to put back.
    const int32_t was = font ? dcSetFont(font) : -1;
    dcTextRequest request;
    request.text = plat::makeString(text);
    request.rect = area;
    request.color[0] = 43;
    request.color[1] = 34;
    request.color[2] = 80;
    request.align = align;
    request.themeFont = font ? dcThemeFontCurrentPort : kDisplayThemeFont;
    // Text still too wide for the area is cut short instead of running over the button's edge.
    request.truncate = 1;
    dcDrawString(request);
    if (was >= 0) dcSetFont(uint32_t(was));
}

} // namespace

// Called by the display button as it draws. With no panel or no single font to name it draws the
// bare button, as when the selection mixes fonts and fontIndex_ is -1.
void RTextPanel::drawFontName(vObject* sprite) {
    RTextPanel* panel = gCurrent;
    RButton* button = panel ? panel->buttonAt(kFontButton) : nullptr;
    if (!panel || !button || panel->fontIndex_ < 0 || size_t(panel->fontIndex_) >= panel->fonts_.size())
        return voDrawImages(sprite);
    const dcRect r = button->Rect();
    // Inside the field, left of its little triangle.
    const dcRect area{int16_t(r.left + 5), int16_t(r.top + 3), int16_t(r.right - 15),
                      int16_t(r.bottom - 5)};
    const std::string& name = panel->fonts_[size_t(panel->fontIndex_)].name;
    // The name in its own font, from 12 points down to 10 while it is too
    // wide.
    uint32_t font = 0;
    // At most three tries: 12, 11 and 10 points. The font of the last try is disposed of at the
    // start of the next, so one at most is alive. If even 10 points is too wide, the loop ends
    // with that font and the text is cut short. Should no font be made, it is 0 and the theme font
    // is used.
    for (int16_t size = 12; size >= 10; --size) {
        if (font) dcDisposeFont(font);
        font = dcNewFont(name.c_str(), size, 0);
        if (!font) break;
        const int32_t was = dcSetFont(font);
        // The width is measured in UTF-16 units, while the font list holds the name in UTF-8.
        std::u16string units = plat::String::fromUTF8(name).units();
        const uint16_t width =
            dcTextWidth(reinterpret_cast<const uint16_t*>(units.data()), uint16_t(units.size()));
        if (was >= 0) dcSetFont(uint32_t(was));
        // Two points are left free on each side. A field 100 wide has an area of 80 after the
        // insets of 5 and 15, so the name may be 76 wide.
        if (width <= area.right - area.left - 4) break;
    }
    drawDisplayText(sprite, name, area, dcAlignCenter | dcAlignMiddle, font);
    if (font) dcDisposeFont(font);
}

// sizeIndex_ is -1 while the selection has no single size, and the field then stays blank. The
// index is good for sizeTexts_ because those texts follow kSizes.
void RTextPanel::drawSizeText(vObject* sprite) {
    RTextPanel* panel = gCurrent;
    RButton* button = panel ? panel->buttonAt(kSizeButton) : nullptr;
    if (!panel || !button || panel->sizeIndex_ < 0) return voDrawImages(sprite);
    const dcRect r = button->Rect();
    const dcRect area{int16_t(r.left + 2), int16_t(r.top + 2), int16_t(r.right - 5),
                      int16_t(r.bottom - 4)};
    drawDisplayText(sprite, panel->sizeTexts_[size_t(panel->sizeIndex_)].cString(), area,
                    dcAlignRight | dcAlignMiddle, 0);
}

// The field stays blank while speech is not offered, even though voiceIndex_ keeps its value for
// later.
void RTextPanel::drawVoiceName(vObject* sprite) {
    RTextPanel* panel = gCurrent;
    RButton* button = panel ? panel->buttonAt(kVoiceButton) : nullptr;
    if (!panel || !button || !panel->speechOffered() || !panel->voicePopup_ ||
        panel->voiceIndex_ < 0 || panel->voiceIndex_ >= panel->voicePopup_->ItemCount())
        return voDrawImages(sprite);
    const dcRect r = button->Rect();
    const dcRect area{int16_t(r.left + 3), int16_t(r.top + 2), int16_t(r.right - 14),
                      int16_t(r.bottom - 4)};
    drawDisplayText(sprite, panel->voicePopup_->Items()[size_t(panel->voiceIndex_)].cString(), area,
                    dcAlignCenter | dcAlignMiddle, 0);
}

// Only marks the three fields as needing to be drawn; their callbacks read the current indexes
// when the drawing comes. Change the indexes and call this afterwards.
void RTextPanel::redrawDisplays() {
    for (int16_t image : {kFontButton, kSizeButton, kVoiceButton})
        if (RButton* display = buttonAt(image)) vdInvalidateRect(display->Rect());
}

// Asked anew each time. The services must allow speech and there must be at least one voice.
bool RTextPanel::speechOffered() const {
    RPaintZoneServices* services = GetPaintZoneServices();
    return services && services->IsSpeechAvailable() && RAppleSpeechHandler::Get() &&
           RAppleSpeechHandler::Get()->GetVoiceCount() > 0;
}

// Switches an arrow between usable and greyed. The greyed image sits on the button only while the
// arrow is off, so that an arrow which is merely spent for a moment does not flash grey.
void RTextPanel::setArrowEnabled(int16_t image, bool on) {
    RButton* arrow = buttonAt(image);
    if (!arrow) return;
    int16_t greyed = 0;
    for (const auto& [normal, disabled] : disabledImages_)
        if (normal == image) greyed = disabled;
    if (!on) {
        arrow->SetBitmapID(RButton::kSpent, greyed);
        arrow->OnHotSpotEvent(RButton::kEventSpend, 1);
        arrow->SetHotSpotActive(false);
        return;
    }
    // The state is read before the image changes. An arrow that was already on gets no reset
    // event, so one that is just being pressed is not disturbed.
    const bool wasOff = arrow->State() == RButton::kSpent;
    arrow->SetBitmapID(RButton::kSpent, 0);
    if (wasOff) {
        arrow->SetHotSpotActive(true);
        arrow->OnHotSpotEvent(RButton::kEventReset, 1);
    }
}

// Sets the pair of arrows for one list: kind 0 is fonts, 1 is sizes and 2 is voices. In a list of
// five, index 0 leaves only the raising arrow on, index 4 only the lowering one, and index 2 both.
// An index of -1, for a mixed selection, turns both off.
void RTextPanel::UpdateArrowButtons(int16_t index, int16_t kind) {
    int16_t lower = 0, raise = 0, count = 0;
    switch (kind) {
    case 0:
        lower = kPreviousFontButton, raise = kNextFontButton, count = int16_t(fonts_.size());
        break;
    case 1:
        lower = kSmallerButton, raise = kLargerButton, count = int16_t(kSizes.size());
        break;
    case 2:
        lower = kPreviousVoiceButton, raise = kNextVoiceButton,
        count = voicePopup_ ? voicePopup_->ItemCount() : 0;
        break;
    default:
        return;
    }
    const int16_t first = kind == 0 ? kPreviousFontButton : kind == 1 ? kLargerButton
                                                                     : kPreviousVoiceButton;
    // Nothing is done when the panel's button set does not have these arrows.
    if (!buttonAt(first)) return;
    const bool none = kind == 2 && index == kNoVoices;
    setArrowEnabled(lower, !none && index > 0);
    setArrowEnabled(raise, !none && index >= 0 && index < count - 1);
}

// Brings everything to do with speech in line with speechOffered. With no speech on offer the
// special index turns both voice arrows off, while voiceIndex_ itself is kept.
void RTextPanel::UpdateSpeechButtons() {
    const bool offered = speechOffered();
    if (RButton* display = buttonAt(kVoiceButton)) display->SetHotSpotActive(offered);
    UpdateArrowButtons(offered ? voiceIndex_ : kNoVoices, 2);
    if (RButton* read = buttonAt(kReadAloudButton)) read->SetHotSpotActive(offered);
    if (RButton* read = buttonAt(kReadSelectionButton)) read->SetHotSpotActive(offered);
    redrawDisplays();
}

// Fits the bold and italic buttons to the faces the current font has. A face it lacks is switched
// off, its button made inactive and its bit taken out of style_. With apply set, the font and the
// lost faces also go to the edited text.
void RTextPanel::UpdateFaceButtons(bool apply) {
    if (fontIndex_ < 0 || size_t(fontIndex_) >= fonts_.size()) return;
    const uint16_t faces = fonts_[size_t(fontIndex_)].faces;
    bool cleared[2] = {false, false};
    const int16_t positions[2] = {kBoldPosition, kItalicPosition};
    for (int i = 0; i < 2; ++i) {
        // The loop number gives the face bit: 0 is bold with bit 1, and 1 is italic with bit 2. If
        // style_.face is 3 and the font offers only bold, the face becomes 1 and cleared[1] is
        // set. Underline is not looked at, as it is not a matter of the font's faces.
        const uint8_t bit = uint8_t(1 << i);
        RButton* button = Button(positions[i]);
        if (faces & bit) {
            if (button) {
                button->OnHotSpotEvent((style_.face & bit) ? RButton::kEventSelect : RButton::kEventReset, 1);
                button->SetHotSpotActive(true);
            }
        } else {
            if (button) {
                button->OnHotSpotEvent(RButton::kEventReset, 1);
                button->SetHotSpotActive(false);
            }
            if (style_.face & bit) cleared[i] = true;
            style_.face = uint8_t(style_.face & ~bit);
        }
    }
    if (!apply) return;
    StyleValue font{};
    font.fontId = style_.fontID;
    // setPending holds a single attribute, so the font is applied first and each lost face follows
    // in a call of its own.
    setPending(kStyleFontIdCode, font);
    ApplyTextSettings(true, true);
    for (int i = 0; i < 2; ++i)
        if (cleared[i]) {
            StyleValue off{};
            off.on = 0;
            setPending(i == 0 ? kStyleBoldCode : kStyleItalicCode, off);
            ApplyTextSettings(true, true);
        }
}

// ---- the edited text ----

RTextEditFrame* RTextPanel::editFrame() const {
    // Null without a frame maker, and also when the frame being edited is not a text frame.
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    return maker ? dynamic_cast<RTextEditFrame*>(maker->GetEditFrame()) : nullptr;
}

RTextPageObject* RTextPanel::EditedText() const {
    RTextEditFrame* frame = editFrame();
    return frame ? frame->Text() : nullptr;
}

// Goes from the edit frame to its text and on to that text's editor. Null at any of these steps
// gives null, which the commands take to mean that no text is edited.
Editor* RTextPanel::EditedEditor() const {
    RTextPageObject* text = EditedText();
    return text ? dynamic_cast<Editor*>(text->GetEditor()) : nullptr;
}

RTextPageObject* RTextPanel::textAt(dcPoint p) const {
    RPageData* data = currentPageData();
    if (!data) return nullptr;
    RTextPageObject* found = nullptr;
    // The topmost text whose rectangle holds the point.
    for (size_t i = 0; i < data->ObjectCount(); ++i) {
        auto* text = dynamic_cast<RTextPageObject*>(data->ObjectAt(i));
        // Removed objects can still be in the page's list, and a text without an editor has no
        // rectangle to test.
        if (!text || text->IsRemoved() || !text->GetEditor()) continue;
        // The loop does not stop at a hit, so the last matching text in the list wins.
        if (rectContainsPoint(text->GetEditor()->GetTextRect(), p)) found = text;
    }
    return found;
}

// Ends the current edit in one of three ways: an unwritten new text vanishes, a text emptied by
// the child is removed with an undo step if a press ended the edit, and any other text is written
// back and kept. True comes back only in the second case, so that PressAt knows the press is used
// up.
bool RTextPanel::endEditing(bool byPress) {
    RTextPageObject* text = EditedText();
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!text || !maker) return false;
    RPageTextEditor* editor = text->GetEditor();
    const bool empty = editor && editor->GetTextLength() == 0;
    // While newTextRecorded_ is false no undo step has been made for placing this text, so it can
    // go without leaving one behind.
    if (text == newText_ && !newTextRecorded_ && empty) {
        // Nothing was written: the new text goes as if it had never been.
        maker->RemoveCurrent();
        if (RPageData* data = currentPageData()) data->RemoveObject(kTextObjectType, text, 1);
        newText_ = nullptr;
        return false;
    }
    RPageData* data = currentPageData();
    UndoManager* undo = GetUndoManager();
    auto* words = dynamic_cast<Editor*>(editor);
    // The undo records are built while the text is still on the page and its editor still holds
    // the deleted words and the styles.
    if (byPress && empty && data && undo && words) {
        // The emptied text and its last words come back with one undo.
        const tString deleted = words->GetDeletedText();
        std::unique_ptr<RTextStyleRuns> runs = editor->CopyStyles();
        auto step = std::make_unique<CompositeUndoRecord>();
        // The length is counted in UTF-16 units, not in bytes: "né" is three bytes of UTF-8 but
        // two units.
        step->AddRecord(std::make_unique<TextUndoRecord>(
            editor, int16_t(editor->IsChanged() ? 1 : 0), kTypingAction, runs.get(), deleted, 0,
            uint16_t(plat::String::fromUTF8(deleted.cString()).units().size())));
        step->AddRecord(
            std::make_unique<AddRemoveObjectUndoRecord>(data, text, kRemoveObjectAction));
        undo->AddRecord(std::move(step));
        // Told to make no step of its own, because the composite step above already covers the
        // removal.
        RemoveTextObject(true, true);
        return true;
    }
    // The words are written back before the frame lets go, as the text can no longer be found
    // through EditedText afterwards.
    text->SyncFromEditor();
    maker->EndEdit();
    return false;
}

// Makes this the edited text, using its frame if there is one and adding a frame if not. Does
// nothing when it is edited already, which keeps the caret and selection as they are.
void RTextPanel::edit(RTextPageObject* text) {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!maker || EditedText() == text) return;
    // This can remove an emptied text together with its frame, so the frames are searched only
    // afterwards; indexes found before it could be wrong.
    endEditing(true);
    for (size_t i = 0; i < maker->FrameCount(); ++i)
        if (maker->FrameAt(i)->Object() == text) {
            maker->BeginEdit(int32_t(i));
            break;
        }
    if (EditedText() != text) maker->AddFrame(text, true);
    if (RPageData* data = currentPageData()) data->SetEditedTextObject(text);
    SyncToTextObject();
}

// Handles a press that is meant for the texts: on a text it edits that one and sets the caret or
// selection, and on bare canvas it ends the edit and places a new text. Presses outside the canvas
// are ignored.
void RTextPanel::PressAt(dcPoint p) {
    const dcRect canvas = canvasRect();
    if (!rectContainsPoint(canvas, p)) return;
    if (RTextPageObject* text = textAt(p)) {
        plat::logf(plat::LogLevel::Info, "text panel: press on a text at %d %d (%d, %d)",
                   p.x - canvas.left, p.y - canvas.top, int(doubleClick_), int(tripleClick_));
        edit(text);
        Editor* editor = EditedEditor();
        if (!editor) return;
        // The triple click is tested first, so it wins if both counts are set.
        if (tripleClick_)
            editor->SelectParagraphAt(p);
        else if (doubleClick_)
            editor->SelectWordAt(p);
        else
            editor->Click(p);
        // Set only once the editor has had the press, since MouseMoved and MouseUp pass their
        // events on by this flag.
        dragging_ = true;
        RefreshFromEditor();
        return;
    }
    // A press that takes an emptied text away makes nothing new.
    if (endEditing(true)) return;
    CreateTextObjectAt(p);
}

// Estimates the height that one line of the style needs, and its widest character if asked. A line
// height of 50 and a descent of 10 give 50 * 1.2 + 10 + 5 = 75. If the font cannot be measured,
// one and a half times the size is used: 48 points give 72.
int16_t RTextPanel::lineHeightOf(const tTextStyle& style, int16_t* widest) const {
    const uint32_t font = dcNewFont(style.fontName, int16_t(style.size), style.face);
    const int32_t was = font ? dcSetFont(font) : -1;
    dcFontInfo info{};
    const bool measured = font && dcGetFontInfo(&info) == 0;
    // The earlier font is set again before the new one is disposed of, so that the disposed one is
    // not left in use.
    if (was >= 0) dcSetFont(uint32_t(was));
    if (font) dcDisposeFont(font);
    if (widest) *widest = measured && info.maxWidth > 0 ? int16_t(info.maxWidth) : int16_t(style.size);
    if (!measured) return int16_t(style.size * 3 / 2);
    // The editor's canvas lines are 1.2 font heights apart.
    return int16_t(int(info.lineHeight * 1.2 + info.descent + 5));
}

// Places an empty text at the press, sized for one line and pushed inside the canvas margins, and
// starts editing it. No undo step is made yet: the placing is recorded together with the first
// typing in TakeFirstTextStep. Null is returned when the page, frame maker or editor service is
// lacking.
RTextPageObject* RTextPanel::CreateTextObjectAt(dcPoint p) {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    RPageData* data = currentPageData();
    if (!maker || !data || !GetTextEditorService() || placing_) return nullptr;
    // Guards against being entered again while the steps below send out their own calls; it must
    // be cleared once the text is in place.
    placing_ = true;
    const dcRect canvas = canvasRect();
    const int16_t left = int16_t(canvas.left + kCanvasMargin), right = int16_t(canvas.right - kCanvasMargin);
    const int16_t top = int16_t(canvas.top + kCanvasTopMargin), bottom = int16_t(canvas.bottom - kCanvasMargin);
    const int greatestHeight = (canvas.bottom - kCanvasMargin) - (canvas.top + kCanvasMargin);
    const int greatestWidth = canvas.right - canvas.left - 2 * kCanvasMargin;
    // The largest size from the current one down whose line fits.
    int16_t entry = sizeIndex_ >= 0 && size_t(sizeIndex_) < kSizes.size() ? sizeIndex_
                                                                            : SizeIndexOf(style_.size);
    int16_t line = 0, widest = 0;
    // Goes down the size list until a line fits the canvas height. The smallest size is taken even
    // if it does not fit, which also ends the loop.
    for (;; --entry) {
        tTextStyle trial = style_;
        trial.size = kSizes[size_t(entry)];
        line = lineHeightOf(trial, &widest);
        if (line <= greatestHeight || entry == 0) break;
    }
    // A size that had to shrink becomes the panel's size too, so the controls show what the new
    // text really has.
    if (kSizes[size_t(entry)] != style_.size || sizeIndex_ != entry) {
        style_.size = kSizes[size_t(entry)];
        sizeIndex_ = entry;
        if (sizePopup_) sizePopup_->SetCurrentItem(entry);
        UpdateArrowButtons(sizeIndex_, 1);
        redrawDisplays();
    }
    // 25 half characters, half a character less at a time while too wide.
    int w = (widest / 2) * 25;
    for (int i = 0; i < 24 && w > greatestWidth; ++i)
        w -= widest / 2;
    dcRect r{p.x, p.y, int16_t(p.x + w), int16_t(p.y + line)};
    // The right side is checked first: a rectangle ending at 620 with a limit of 600 moves 20 to
    // the left. A width that was brought within the margins above cannot then stick out on the
    // left.
    if (r.right > right)
        moveRect(r, right - r.right, 0);
    else if (r.left < left)
        moveRect(r, left - r.left, 0);
    if (r.top < top)
        moveRect(r, 0, top - r.top);
    else if (r.bottom > bottom)
        moveRect(r, 0, bottom - r.bottom);

    auto* text = new RTextPageObject(kTextObjectType, data->NextObjectId(kTextObjectType));
    text->SetOwner(data);
    text->BuildRecord(r, style_.color, ToObjectStyle(style_), style_.face, int16_t(style_.size),
                      justification_, "", 0);
    data->AppendObject(text);
    text->CreateRuntime(1);
    text->SetBounds(r);
    newText_ = text;
    // Says that the undo list does not know this text yet. endEditing and TakeFirstTextStep both
    // decide by it.
    newTextRecorded_ = false;
    maker->AddFrame(text, true);
    data->SetEditedTextObject(text);
    if (Editor* editor = EditedEditor()) editor->SetSelection(0, 0);
    data->SetSelectedObject(text);
    placing_ = false;
    plat::logf(plat::LogLevel::Info, "text panel: new text at %d %d, %d x %d", r.left - canvas.left,
               r.top - canvas.top, r.right - r.left, r.bottom - r.top);
    return text;
}

namespace {

// Part of the step that placed a text: the text panel lets go of the text's
// frame before an undo takes the text off the page.
class LetGoOfTextRecord : public UndoRecord {
  public:
    // The record only refers to the text and does not own it.
    explicit LetGoOfTextRecord(RTextPageObject* text) : text_(text) {}
    int16_t Apply() override {
        // The panel is looked up when the step is applied, not when it is made: the panel may have
        // been closed since, and then there is nothing to let go of.
        if (RTextPanel* panel = RTextPanel::Current()) panel->LetGoOf(text_);
        return 0;
    }

  private:
    RTextPageObject* text_;
};

} // namespace

// Drops the frame of a text that is about to leave the page. RemoveCurrent works on the edited
// frame, so a text that is not edited is made the current one first.
void RTextPanel::LetGoOf(RTextPageObject* text) {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!maker || !text) return;
    if (EditedText() != text)
        for (size_t i = 0; i < maker->FrameCount(); ++i)
            if (maker->FrameAt(i)->Object() == text) {
                maker->BeginEdit(int32_t(i));
                break;
            }
    if (EditedText() == text) maker->RemoveCurrent();
    if (newText_ == text) newText_ = nullptr;
}

// Takes over the record of some typing and passes it to the undo manager. For a new text's first
// typing it is joined with the placing, so that a single undo takes back both. Without an undo
// manager the record is simply destroyed.
void RTextPanel::TakeFirstTextStep(std::unique_ptr<UndoRecord> typing) {
    UndoManager* undo = GetUndoManager();
    RPageData* data = currentPageData();
    if (!undo || !typing) return;
    RTextPageObject* text = EditedText();
    if (!text || text != newText_ || newTextRecorded_ || !data) {
        undo->AddRecord(std::move(typing));
        return;
    }
    auto step = std::make_unique<CompositeUndoRecord>();
    step->AddRecord(std::make_unique<AddRemoveObjectUndoRecord>(data, text, kPlaceTextAction));
    step->AddRecord(std::make_unique<LetGoOfTextRecord>(text));
    step->AddRecord(std::move(typing));
    // From here on the text is known to the undo list: later typing goes in by itself, and
    // endEditing no longer removes the text without a step.
    newTextRecorded_ = true;
    undo->AddRecord(std::move(step));
    plat::logf(plat::LogLevel::Info, "text panel: the new text's first step");
}

// ---- styles ----

void RTextPanel::setPending(uint16_t code, const StyleValue& value) {
    pendingCode_ = code;
    pendingValue_ = value;
}

// Called after typing, cutting or pasting, so that the frame follows when the editor has made its
// rectangle larger.
void RTextPanel::followGrowth() {
    Editor* editor = EditedEditor();
    RTextEditFrame* frame = editFrame();
    if (editor && frame && editor->Grew()) frame->AfterAttach();
}

// Puts the pending attribute and the justification on the edited text. On success the style is
// copied to saveData_; on refusal style_ is taken back from there. Returns 0 when the text took
// it, and 1 when it refused or nothing is edited.
int16_t RTextPanel::ApplyTextSettings(bool styleUndo, bool undo) {
    Editor* editor = EditedEditor();
    RTextEditFrame* frame = editFrame();
    // The code is taken out at once, even with no text to apply it to, so that an old choice
    // cannot land on a text edited later. A code of 0 means that only the justification is to be
    // applied.
    const uint16_t code = std::exchange(pendingCode_, uint16_t(0));
    int16_t result = 1;
    if (editor && FrameMaker()) {
        if (!frame) return 0;
        bool stands = true;
        if (code) {
            const uint16_t before = editor->TextHeight(editor->GetTextRect());
            (void)before;
            // The change, with its undo step holding the runs from before.
            stands = editor->SetStyleAttributes(&code, &pendingValue_, 1, true,
                                                styleUndo && undo, true, nullptr) == 0;
        }
        if (stands) {
            if (editor->Justification() != justification_)
                editor->SetJustification(justification_, true, undo);
            followGrowth();
            // The text shows its new look (a font of the same size too).
            frame->AfterAttach();
            // This copy is both what SaveSettings stores and what a later refusal returns to, so
            // it must be written only after the text has accepted the style.
            std::snprintf(saveData_.fontName, sizeof saveData_.fontName, "%s", style_.fontName);
            saveData_.fontSize = int16_t(style_.size);
            saveData_.face = style_.face;
            // The colour is kept in two 16-bit halves to fit the stored values: 0x00123456 becomes
            // 0x3456 and 0x0012.
            saveData_.colorLow = int16_t(uint32_t(style_.color) & 0xFFFF);
            saveData_.colorHigh = int16_t(uint32_t(style_.color) >> 16);
            saveData_.justification = justification_;
            result = 0;
        } else {
            // Refused: the panel goes back to what the text last took.
            std::snprintf(style_.fontName, sizeof style_.fontName, "%s", saveData_.fontName);
            style_.size = uint16_t(saveData_.fontSize);
            style_.face = uint8_t(saveData_.face);
            // The old id belongs to the refused font. RefreshFromEditor then brings the controls
            // back to what the text shows.
            style_.fontID = 0;
            justification_ = saveData_.justification;
            RefreshFromEditor();
            frame->AfterAttach();
            plat::logf(plat::LogLevel::Info, "text panel: the text refused the style");
        }
    }
    saveData_.voiceIndex = voiceIndex_;
    redrawDisplays();
    return result;
}

// Shows a style in the controls and makes it the panel's own. An empty font name or a size of 0
// leaves that display blank with its arrows off. The text itself changes only if apply is set.
void RTextPanel::TakeStyle(const tTextStyle& style, int16_t justification, bool apply) {
    // A justification outside the range leaves the present one standing.
    if (justification >= kJustifyLeft && justification <= kJustifyRight) justification_ = justification;
    showJustificationButtons();
    style_.face = uint8_t((style_.face & ~7) | (style.face & 7));
    if (style.fontName[0]) {
        const int16_t i = FindFontIndex(style.fontName, nullptr);
        // FindFontIndex gives 0 for an empty list, so the index is checked before the font record
        // is read.
        if (i != fontIndex_ && size_t(i) < fonts_.size()) {
            fontIndex_ = i;
            if (fontPopup_) fontPopup_->SetCurrentItem(i);
            std::snprintf(style_.fontName, sizeof style_.fontName, "%s", fonts_[size_t(i)].name.c_str());
            style_.fontID = uint32_t(fonts_[size_t(i)].fontID);
        }
        UpdateFaceButtons(false);
    } else {
        fontIndex_ = -1;
        if (fontPopup_) fontPopup_->SetCurrentItem(-1);
    }
    if (style.size) {
        const int16_t i = SizeIndexOf(style.size);
        if (i != sizeIndex_) {
            sizeIndex_ = i;
            if (sizePopup_) sizePopup_->SetCurrentItem(i);
        }
        // The size is read back from the list, so a size that is not listed becomes the entry at
        // index 3. ApplyDefaults puts its own size back afterwards for this reason.
        style_.size = kSizes[size_t(sizeIndex_)];
    } else {
        sizeIndex_ = -1;
        if (sizePopup_) sizePopup_->SetCurrentItem(-1);
    }
    showFaceButtons();
    UpdateArrowButtons(fontIndex_, 0);
    UpdateArrowButtons(sizeIndex_, 1);
    redrawDisplays();
    if (apply) ApplyTextSettings(true, false);
}

// Makes the controls follow the text: the selection's style if something is selected, else the
// style at the caret. Without buttons there is nothing to show.
void RTextPanel::RefreshFromEditor() {
    Editor* editor = EditedEditor();
    if (!editor || Buttons().empty()) return;
    tTextStyle style;
    if (editor->GetTextLength() > 0 && editor->SelectionStart() != editor->SelectionEnd())
        editor->GetSelectionStyle(&style);
    else
        editor->GetCaretStyle(&style);
    TakeStyle(style, editor->Justification(), false);
}

void RTextPanel::SyncToTextObject() {
    if (EditedEditor()) {
        RefreshFromEditor();
        UpdateFaceButtons(false);
    } else {
        ApplyDefaults(false);
    }
}

// Sets the panel to the user's preferred font and size, or to the built-in ones. keepStyle leaves
// face and justification alone, as is wanted when only the preferences have changed.
void RTextPanel::ApplyDefaults(bool keepStyle) {
    // The user's choice, else the default text font at 48 points.
    std::string name;
    int32_t points = kFallbackSize;
    if (plat::ValueRef chosen = RUserFile().CopyUserValue("Default Font Name"))
        if (std::optional<std::string> utf8 = chosen->asUTF8()) name = *utf8;
    // The name fields hold 32 bytes with the ending zero, so 31 are left for the name.
    if (name.size() > 31) name.resize(31);
    // The size may be stored as a number or as text: "36" is read as 36. Zero selects a default of
    // its own, and 5000 becomes 1000 here before it is brought into the range of kSizes below.
    if (plat::ValueRef chosen = RUserFile().CopyUserValue("Default Font Size")) {
        std::optional<int64_t> n = chosen->asInteger();
        if (!n)
            if (std::optional<std::string> utf8 = chosen->asUTF8()) n = std::atoi(utf8->c_str());
        if (n) points = *n == 0 ? kZeroSizeDefault : int32_t(std::clamp<int64_t>(*n, 1, 1000));
    }
    char fontName[32];
    std::snprintf(fontName, sizeof fontName, "%s", name.empty() ? gDefaultFontName : name.c_str());
    std::snprintf(style_.fontName, sizeof style_.fontName, "%s", fontName);
    style_.fontID = 0;
    if (!keepStyle) {
        style_.face = 0;
        justification_ = kJustifyLeft;
    }
    bool exact = false;
    fontIndex_ = FindFontIndex(fontName, &exact);
    sizeIndex_ = SizeIndexOf(points);
    style_.size = uint16_t(std::clamp<int32_t>(points, kSizes.front(), kSizes.back()));
    if (fontIndex_ >= 0 && size_t(fontIndex_) < fonts_.size()) {
        std::snprintf(style_.fontName, sizeof style_.fontName, "%s",
                      fonts_[size_t(fontIndex_)].name.c_str());
        style_.fontID = uint32_t(fonts_[size_t(fontIndex_)].fontID);
    }
    if (fontPopup_) fontPopup_->SetCurrentItem(fontIndex_);
    if (sizePopup_) sizePopup_->SetCurrentItem(sizeIndex_);
    if (voicePopup_) voicePopup_->SetCurrentItem(voiceIndex_);
    UpdateFaceButtons(false);
    tTextStyle shown = style_;
    // This shows the style in the controls and also replaces style_.size by a listed one, which
    // the next statement undoes.
    TakeStyle(shown, justification_, false);
    // A size off the list stays the text's own.
    style_.size = uint16_t(std::clamp<int32_t>(points, kSizes.front(), kSizes.back()));
}

// Turns bold (1), italic (2) or underline (4) on or off for the selection or for what is typed
// next. With a face of 1, toggling italic gives 3, and toggling it again gives 1.
void RTextPanel::ToggleFace(uint8_t bit) {
    const int16_t position = bit == 1 ? kBoldPosition : bit == 2 ? kItalicPosition : -1;
    RButton* button = position >= 0 ? Button(position) : buttonAt(kUnderlineButton);
    // A face the font does not have stays off.
    if (button && button->HotSpot() && !button->HotSpot()->IsActive()) return;
    bool on = !(style_.face & bit);
    // With a selection, its own style decides the direction and not the panel's, so a selection
    // that is already bold turns plain at the first press.
    if (Editor* editor = EditedEditor(); editor && editor->SelectionStart() != editor->SelectionEnd()) {
        tTextStyle now;
        editor->GetSelectionStyle(&now);
        on = !(now.face & bit);
    }
    style_.face = uint8_t(on ? style_.face | bit : style_.face & ~bit);
    StyleValue v{};
    v.on = on ? 1 : 0;
    setPending(bit == 1 ? kStyleBoldCode : bit == 2 ? kStyleItalicCode : kStyleUnderlineCode, v);
    ApplyTextSettings(true, true);
    showFaceButtons();
    plat::logf(plat::LogLevel::Info, "text panel: face %u %s", unsigned(bit), on ? "on" : "off");
}

// Takes an index into kSizes and ignores one outside it. With no text edited the size still stays
// in style_ for the next new text.
void RTextPanel::ChooseSize(int16_t index) {
    if (index < 0 || size_t(index) >= kSizes.size()) return;
    sizeIndex_ = index;
    if (sizePopup_) sizePopup_->SetCurrentItem(index);
    style_.size = kSizes[size_t(index)];
    StyleValue v{};
    v.size = style_.size;
    setPending(kStyleSizeCode, v);
    UpdateArrowButtons(sizeIndex_, 1);
    ApplyTextSettings(true, true);
    plat::logf(plat::LogLevel::Info, "text panel: size %u", unsigned(style_.size));
}

// Moves one entry along the size list. When the selection has mixed sizes the index is -1 and
// there is no place to step from, so nothing is applied.
void RTextPanel::StepSize(bool larger) {
    // At either end of the list only the arrows follow.
    const int16_t at = sizeIndex_;
    const int16_t next = larger ? int16_t(at + 1) : int16_t(at - 1);
    if (at < 0 || next < 0 || size_t(next) >= kSizes.size()) {
        UpdateArrowButtons(sizeIndex_, 1);
        return;
    }
    ChooseSize(next);
}

// Takes over the loader's font list when its length has changed. A list of the same length counts
// as unchanged and is kept, along with any ids that SetFontIdAt wrote into it.
void RTextPanel::FollowLoadersFonts() {
    std::vector<FontRecord> now = FontMenuLoader::SharedInstance().CurrentList();
    if (now.size() == fonts_.size()) return;
    const std::string current =
        fontIndex_ >= 0 && size_t(fontIndex_) < fonts_.size() ? fonts_[size_t(fontIndex_)].name : "";
    fonts_ = std::move(now);
    // Positions may have shifted, so the current font is found again by its name. It stays at -1
    // if the font is gone.
    fontIndex_ = -1;
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].name == current) fontIndex_ = int16_t(i);
}

// Makes a font the current one and applies it. An index outside the list changes nothing and only
// sets the arrows right.
void RTextPanel::ChooseFont(int16_t index) {
    if (index < 0 || size_t(index) >= fonts_.size()) {
        UpdateArrowButtons(fontIndex_, 0);
        return;
    }
    fontIndex_ = index;
    if (fontPopup_) fontPopup_->SetCurrentItem(index);
    std::snprintf(style_.fontName, sizeof style_.fontName, "%s", fonts_[size_t(index)].name.c_str());
    style_.fontID = uint32_t(fonts_[size_t(index)].fontID);
    UpdateArrowButtons(fontIndex_, 0);
    // The font goes on with its undo step; faces it lacks come off.
    UpdateFaceButtons(true);
    tTextStyle now;
    if (Editor* editor = EditedEditor()) editor->GetSelectionStyle(&now);
    plat::logf(plat::LogLevel::Info, "text panel: font %s (the selection's %s)", style_.fontName,
               now.fontName);
}

// Steps from the current font and stops at either end of the list. With no single font the count
// starts at 0: a step of 1 gives index 1, and a step of -1 stays at 0.
void RTextPanel::StepFont(int16_t by) {
    FollowLoadersFonts();
    if (fonts_.empty()) return;
    // The first font again applies it again.
    const int16_t next = std::clamp<int16_t>(int16_t(std::max<int16_t>(fontIndex_, 0) + by), 0,
                                             int16_t(fonts_.size() - 1));
    ChooseFont(next);
}

// The voice is the panel's and not the text's, so no text is changed and no undo step is made. A
// reading under way goes on, and the next one uses the new voice.
void RTextPanel::ChooseVoice(int16_t index) {
    if (!speechOffered() || !voicePopup_ || index < 0 || index >= voicePopup_->ItemCount()) return;
    voiceIndex_ = index;
    voicePopup_->SetCurrentItem(index);
    saveData_.voiceIndex = voiceIndex_;
    UpdateArrowButtons(voiceIndex_, 2);
    redrawDisplays();
    plat::logf(plat::LogLevel::Info, "text panel: voice %d", int(voiceIndex_));
}

void RTextPanel::StepVoice(int16_t by) {
    if (!voicePopup_ || voicePopup_->ItemCount() == 0) return;
    ChooseVoice(std::clamp<int16_t>(int16_t(voiceIndex_ + by), 0,
                                    int16_t(voicePopup_->ItemCount() - 1)));
}

void RTextPanel::SetColour(dcColor colour) {
    style_.color = colour;
    StyleValue v{};
    // Widens 8 bits to 16 so that both ends of the range are reached: 255 * 257 is 65535, and 0x80
    // becomes 0x8080.
    v.rgb[0] = uint16_t(dcColorRed(colour) * 257);
    v.rgb[1] = uint16_t(dcColorGreen(colour) * 257);
    v.rgb[2] = uint16_t(dcColorBlue(colour) * 257);
    setPending(kStyleColorCode, v);
    ApplyTextSettings(true, true);
    plat::logf(plat::LogLevel::Info, "text panel: colour %02x%02x%02x", dcColorRed(colour),
               dcColorGreen(colour), dcColorBlue(colour));
}

void RTextPanel::ShowFontMenu() {
    if (!fontPopup_) return;
    // The list is brought up to date before the menu opens, and the marked item is set from the
    // index that may have moved with it.
    FollowLoadersFonts();
    fontPopup_->SetCurrentItem(fontIndex_);
    plat::logf(plat::LogLevel::Info, "text panel: font menu (%zu fonts)", fonts_.size());
    fontPopup_->PopUp();
}

void RTextPanel::ShowSizeList() {
    if (!sizePopup_) return;
    sizePopup_->Open();
    const dcRect& list = sizePopup_->ListRect();
    plat::logf(plat::LogLevel::Info, "text panel: size list at %d %d %d %d, rows %d, first %d",
               list.left, list.top, list.right, list.bottom, int(sizePopup_->ItemHeight()),
               int(sizePopup_->FirstShownRow()));
}

void RTextPanel::ShowVoiceList() {
    if (!voicePopup_ || !speechOffered() || voicePopup_->ItemCount() == 0) return;
    voicePopup_->Open();
    const dcRect& list = voicePopup_->ListRect();
    plat::logf(plat::LogLevel::Info, "text panel: voice list at %d %d %d %d, rows %d, first %d",
               list.left, list.top, list.right, list.bottom, int(voicePopup_->ItemHeight()),
               int(voicePopup_->FirstShownRow()));
}

void RTextPanel::showFaceButtons() {
    const struct {
        int16_t image;
        uint8_t bit;
    } buttons[] = {{kBoldButton, 1}, {kItalicButton, 2}, {kUnderlineButton, 4}};
    for (const auto& b : buttons) showButtonOn(b.image, style_.face & b.bit);
}

// Sends an event only if the button is not already as wanted, so it can be called freely after any
// change.
void RTextPanel::showButtonOn(int16_t image, bool on) {
    if (RButton* button = buttonAt(image))
        if (on != (button->State() == RButton::kSelected))
            button->OnHotSpotEvent(on ? RButton::kEventSelect : RButton::kEventClear, 1);
}

void RTextPanel::showJustificationButtons() {
    showButtonOn(kLeftButton, justification_ == kJustifyLeft);
    showButtonOn(kCentreButton, justification_ == kJustifyCentre);
    showButtonOn(kRightButton, justification_ == kJustifyRight);
}

void RTextPanel::showReadAloudButton() {
    showButtonOn(kReadAloudButton, speaking_);
}

// Justification holds for the whole text and goes straight to the editor instead of through
// ApplyTextSettings. It also counts with no text edited, for the next one placed.
void RTextPanel::SetJustification(int16_t justification) {
    justification_ = std::clamp<int16_t>(justification, kJustifyLeft, kJustifyRight);
    // Drops any attribute still waiting, so that it is not applied along with a later change.
    pendingCode_ = 0;
    if (Editor* editor = EditedEditor(); editor && editor->Justification() != justification_) {
        editor->SetJustification(justification_, true, true);
        // The lines move inside the frame: the frame shows the text anew.
        if (RTextEditFrame* frame = editFrame()) frame->AfterAttach();
    }
    saveData_.justification = justification_;
    showJustificationButtons();
    plat::logf(plat::LogLevel::Info, "text panel: justification %d", int(justification_));
}

// ---- reading aloud ----

void RTextPanel::Speak(const char* text, int32_t length, bool asWritten, bool utf8) {
    (void)utf8;
    // Ends any earlier reading and puts cursor and button back, so each early return below leaves
    // the panel in its quiet state.
    StopSpeaking();
    RAppleSpeechHandler* speech = RAppleSpeechHandler::Get();
    if (!speech || !text || length <= 0) return;
    // The speech's end comes back through the easel (5593); play mode, if
    // any, goes on.
    speech->SetVoice(voiceIndex_);
    // Our texts are UTF-8 whatever their source; as written keeps the
    // child's pronunciations out.
    if (speech->Speak(text, length, 1, asWritten ? 1 : 0, 1, 1, nullptr) != 0) return;
    SetCanvasCursor(2);
    speaking_ = true;
    showReadAloudButton();
    plat::logf(plat::LogLevel::Info, "text panel: reading %d bytes", int(length));
}

// The same button starts and stops the reading. The whole text is read, whatever is selected.
void RTextPanel::ReadAloud() {
    if (speaking_) return StopSpeaking();
    Editor* editor = EditedEditor();
    const std::string text = editor ? editor->TextUTF8() : std::string();
    // The press has already changed the button's look, so with nothing to read it must be shown as
    // off again.
    if (text.empty()) return showReadAloudButton();
    Speak(text.data(), int32_t(text.size()), false, false);
    if (!speaking_) showReadAloudButton();
}

// Reads the selection or, when there is only a caret, the whole text. Pressed during a reading it
// only stops it.
void RTextPanel::ReadSelection() {
    if (speaking_) return StopSpeaking();
    Editor* editor = EditedEditor();
    if (!editor) return;
    std::string text;
    if (editor->SelectionStart() != editor->SelectionEnd()) {
        size_t count = 0;
        if (char* bytes = editor->CopySelectionUTF8(&count)) {
            // The bytes are taken by their count, and the editor's copy is then ours to free.
            text.assign(bytes, count);
            memFreePtr(bytes);
        }
    } else {
        text = editor->TextUTF8();
    }
    if (!text.empty()) Speak(text.data(), int32_t(text.size()), false, true);
}

void RTextPanel::SetCanvasCursor(int16_t kind) {
    // The canvas's hot spot shows 'tCUR' 10000 + the code.
    RMessage message(kSetCanvasCursorMessage, nullptr, int16_t(kind == 1 ? 19 : kind == 2 ? 20 : 0));
    message.sender = this;
    BroadcastMessage(message, 0);
}

// Can be called when nothing is being read, as Speak does; it then only sets the cursor and the
// button again.
void RTextPanel::StopSpeaking() {
    const bool was = speaking_;
    // Cleared before the handler is told to stop, so that an end message set off by the stop finds
    // no reading in progress and is not taken for a natural end.
    speaking_ = false;
    SetCanvasCursor(1);
    if (RAppleSpeechHandler::Exists())
        if (RAppleSpeechHandler* speech = RAppleSpeechHandler::Get(); speech && speech->IsSpeaking())
            speech->Stop();
    showReadAloudButton();
    if (was) plat::logf(plat::LogLevel::Info, "text panel: reading stopped");
}

// Returns 1 for a message it has dealt with and 0 for others. The end of speech counts only while
// this panel is reading, and an open pronunciation dialog is told as well.
int16_t RTextPanel::TextCommand(RMessage& message) {
    if (message.messageId == kRemoveEmptyTextMessage) {
        ListenToMessage(message, message.value);
        return 1;
    }
    if (message.messageId == kSpeechEndedMessage && speaking_) {
        StopSpeaking();
        if (pronounceDlg_) pronounceDlg_->Tell(IPronounceDlg::kReadingEndedMessage);
        return 1;
    }
    return 0;
}

// ---- the pronunciation dialog ----

void RTextPanel::OpenPronounceDialog() {
    // One dialog at a time: a second press while it is open does nothing. A dialog that fails to
    // open is dropped at once, so pronounceDlg_ is set only while one is showing.
    if (pronounceDlg_) return;
    pronounceDlg_ = MakePronounceDlg(this, kPronounceClosedMessage);
    if (pronounceDlg_ && pronounceDlg_->Open() != 0) pronounceDlg_.reset();
    if (!pronounceDlg_)
        if (RButton* say = Button(kPronounceButtonPosition)) {
            // Nothing opened: the button stays greyed while there is no
            // dialog to make, else it is ready again.
            say->OnHotSpotEvent(HasPronounceDlgMaker() ? RButton::kEventReset : RButton::kEventSpend, 1);
            if (HasPronounceDlgMaker()) say->SetHotSpotActive(true);
        }
}

// ---- messages ----

void RTextPanel::ListenToMessage(RMessage& message, int value) {
    // Messages without a case here go on to RPanel at the end. Cases that return early do not
    // reach it.
    switch (message.messageId) {
    case RText::kClickedMessage: {
        // The point travels inside the pointer value, x in the high half and y in the low:
        // 0x00640032 is x 100 and y 50. The casts to int16_t keep negative coordinates negative.
        const auto data = uint32_t(reinterpret_cast<uintptr_t>(message.data));
        PressAt({int16_t(data >> 16), int16_t(data & 0xFFFF)});
        return;
    }
    case kPreviousFontMessage:
        return StepFont(-1);
    case kNextFontMessage:
        return StepFont(1);
    case kLargerMessage:
        return StepSize(true);
    case kSmallerMessage:
        return StepSize(false);
    case kBoldMessage:
        return ToggleFace(1);
    case kItalicMessage:
        return ToggleFace(2);
    case kUnderlineMessage:
        return ToggleFace(4);
    case kColourMessage:
        if (message.data) SetColour(*static_cast<const dcColor*>(message.data));
        return;
    case kFontMessage:
        return ShowFontMenu();
    case kSizeMessage:
        return ShowSizeList();
    case kVoiceMessage:
        return ShowVoiceList();
    case kPreviousVoiceMessage:
        return StepVoice(-1);
    case kNextVoiceMessage:
        return StepVoice(1);
    case kLeftMessage:
        return SetJustification(kJustifyLeft);
    case kCentreMessage:
        return SetJustification(kJustifyCentre);
    case kRightMessage:
        return SetJustification(kJustifyRight);
    case kReadAloudMessage:
        return ReadAloud();
    case kReadSelectionMessage:
        return ReadSelection();
    case kHasTextMessage:
        if (RButton* read = buttonAt(kReadAloudButton))
            read->SetHotSpotActive(speechOffered() && message.value == 1);
        return;
    case kSpellingMessage:
        return CheckSpelling();
    case kHelpBeginsMessage:
        return helpBegins();
    case kHelpEndsMessage:
        return helpEnds();
    case kFlattenEditedMessage:
    case kFlattenKindsMessage:
        return flatten(message, value);
    // The new defaults must not change the text being edited, so they are taken only when there is
    // none. Face and justification stay.
    case kPreferencesClosedMessage:
        // The user's new default font and size, for the texts made next.
        if (!EditedText()) ApplyDefaults(true);
        return;
    case kRemoveEmptyTextMessage:
        if (Editor* editor = EditedEditor(); editor && editor->GetTextLength() == 0)
            RemoveTextObject(true, message.value != 0);
        return;
    case kFirstTextStepMessage:
        // The message hands over the ownership of the record. It must not be sent twice with the
        // same one, nor may the sender keep using it.
        TakeFirstTextStep(std::unique_ptr<UndoRecord>(static_cast<UndoRecord*>(message.data)));
        return;
    case kPronounceMessage:
        return OpenPronounceDialog();
    case kPronounceClosedMessage:
        pronounceDlg_.reset();
        if (RButton* say = Button(kPronounceButtonPosition)) {
            say->OnHotSpotEvent(RButton::kEventReset, 1);
            say->SetHotSpotActive(true);
        }
        return;
    case kPronounceReadMessage:
    case kPronounceReadAsWrittenMessage:
        // The dialog's read command also works as a stop while something is being read.
        if (speaking_) {
            StopSpeaking();
        } else if (message.data) {
            Speak(static_cast<const char*>(message.data), message.value,
                  message.messageId == kPronounceReadAsWrittenMessage, false);
        }
        // The text belongs to this handler and is freed whether it was read or not, so the sender
        // must pass a block that memFreePtr accepts and must not touch it afterwards.
        if (message.data) memFreePtr(message.data);
        return;
    case kPronounceStopMessage:
        if (speaking_) StopSpeaking();
        return;
    case UndoManager::kWillUndoMessage:
    case UndoManager::kWillRedoMessage:
        // Only remembered here, because the text has not changed yet. The refresh waits for the
        // retitle message that follows the step.
        stepping_ = true;
        return;
    case UndoManager::kWillRetitleMessage:
        // After the step: the text drawn anew where it stands, the
        // controls following it.
        if (std::exchange(stepping_, false)) {
            if (RTextEditFrame* frame = editFrame()) frame->AfterAttach();
            RefreshFromEditor();
        }
        return;
    case UndoManager::kWillGoMessage:
        // Forgets the manager that is going, so that the destructor does not call it.
        if (message.data == undo_ || !message.data) undo_ = nullptr;
        return;
    case kFontChosenMessage:
        // The sender is compared as an RPopup pointer, the type the message carries; a pointer to
        // the derived class could differ in value.
        if (fontPopup_ && message.data == static_cast<RPopup*>(fontPopup_.get())) {
            // The menu may have lost a font while it was open.
            FollowLoadersFonts();
            ChooseFont(message.value);
        }
        return;
    case kSizeChosenMessage:
        if (sizePopup_ && message.data == static_cast<RPopup*>(sizePopup_.get()))
            ChooseSize(message.value);
        return;
    case kVoiceChosenMessage:
        if (voicePopup_ && message.data == static_cast<RPopup*>(voicePopup_.get()))
            ChooseVoice(message.value);
        return;
    default:
        break;
    }
    RPanel::ListenToMessage(message, value);
}

// ---- input ----

int16_t RTextPanel::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                     int32_t tripleClick) {
    // Kept in members because a press on bare canvas returns later as a tool message that carries
    // only the point. Returning 1 keeps the press, and 0 passes it on.
    doubleClick_ = button == 0 ? doubleClick : 0;
    tripleClick_ = button == 0 ? tripleClick : 0;
    dragging_ = false;
    if (speaking_ && rectContainsPoint(canvasRect(), unpackStagePoint(point))) {
        // While reading, a press on the canvas only stops the reading.
        StopSpeaking();
        return 1;
    }
    // A press on a text is the panel's before the text's hot spot takes
    // it; the frame's corner handles stay the frame's. Elsewhere the press
    // goes on to the text tool, which reports it (235).
    const dcPoint p = unpackStagePoint(point);
    if (!rectContainsPoint(canvasRect(), p) || !textAt(p)) return 0;
    if (button != 0) {
        // A right-click on a text: its spelling menu.
        if (RTextPageObject* text = textAt(p); text && text != EditedText()) edit(text);
        if (Editor* editor = EditedEditor()) editor->ContextClick(p);
        return 1;
    }
    // A press near a corner of the edited text, within kHandleReach both across and down, is left
    // to the frame so that its handles can be dragged. Texts not being edited have no such
    // exception.
    if (RTextPageObject* edited = EditedText(); edited && edited->GetEditor()) {
        const dcRect r = edited->GetEditor()->GetTextRect();
        for (dcPoint corner : {dcPoint{r.left, r.top}, dcPoint{r.right, r.top},
                               dcPoint{r.left, r.bottom}, dcPoint{r.right, r.bottom}})
            if (std::abs(p.x - corner.x) <= kHandleReach && std::abs(p.y - corner.y) <= kHandleReach)
                return 0;
    }
    PressAt(p);
    return 1;
}

int16_t RTextPanel::MouseUp(int16_t, int32_t) {
    if (dragging_)
        if (Editor* editor = EditedEditor()) {
            // The selection is final only now, so the face buttons are set from here on.
            editor->MouseUp();
            showFaceButtons();
        }
    dragging_ = false;
    return 0;
}

int16_t RTextPanel::MouseMoved(int16_t, int32_t point) {
    if (dragging_)
        if (Editor* editor = EditedEditor()) editor->MouseDrag(unpackStagePoint(point));
    return 0;
}

// Returns 1 for keys it has used and 0 for those that others may take. Without an edited text it
// takes none.
int16_t RTextPanel::KeyDown(wkxKeyWord key) {
    Editor* editor = EditedEditor();
    if (!editor) return 0;
    const uint8_t code = KeyWordCode(key), mods = KeyWordModifiers(key);
    if (mods & kwkxModCommand) {
        // Command together with another modifier belongs to someone else's shortcuts.
        if (mods & (kwkxModShift | kwkxModOption | kwkxModControl)) return 0;
        switch (code) {
        case 'B':
            ToggleFace(1);
            return 1;
        case 'I':
            ToggleFace(2);
            return 1;
        case 'U':
            ToggleFace(4);
            return 1;
        case kwkxKeyBackspace:
            // The edited text goes with a puff, undoably; none is edited
            // after it.
            RemoveTextObject(false, true);
            return 1;
        case kwkxKeyLeft:
        case kwkxKeyRight:
        case kwkxKeyUp:
        case kwkxKeyDown:
            // To the line's or the text's ends.
            editor->InsertChar(key);
            showFaceButtons();
            return 1;
        default:
            return 0;
        }
    }
    // Cleared for each key, so that TextInput compares only with the key just pressed.
    keyTyped_ = 0;
    switch (code) {
    case kwkxKeyBackspace:
    case kwkxKeyDelete:
    case kwkxKeyLeft:
    case kwkxKeyRight:
    case kwkxKeyUp:
    case kwkxKeyDown:
    case kwkxKeyHome:
    case kwkxKeyEnd:
    case kwkxKeyReturn:
        editor->InsertChar(key);
        followGrowth();
        return 1;
    default:
        break;
    }
    // A key of a plain character types it; other characters come as text.
    const uint8_t character = KeyWordCharacter(key);
    // Only 32 to 126 are typed here. For "é" this returns 0 and the letter arrives through
    // TextInput; an "a" is typed here and noted, so that its copy arriving there is dropped.
    if (character < 32 || character >= 127) return 0;
    editor->InsertChar(key);
    keyTyped_ = character;
    followGrowth();
    return 1;
}

// Takes the characters that KeyDown did not type, such as accented letters. It returns 1 even for
// text it drops, so that the text goes no further.
int16_t RTextPanel::TextInput(int8_t, const uint16_t* text, uint8_t count) {
    Editor* editor = EditedEditor();
    if (!editor || !text || count == 0) return 0;
    // Taken out and cleared together, so a noted key can suppress one input only. Otherwise the
    // same letter arriving later from another source would be lost.
    const uint16_t typed = std::exchange(keyTyped_, uint16_t(0));
    // Control characters are the editing keys', which KeyDown took; the
    // text of a key KeyDown typed is there already.
    if (text[0] < 32 || text[0] == 127 || (text[0] >= 0xF700 && text[0] <= 0xF8FF)) return 1;
    if (count == 1 && text[0] == typed) return 1;
    editor->KeyDown(reinterpret_cast<const char16_t*>(text), count);
    followGrowth();
    return 1;
}

void RTextPanel::Idle(uint32_t) {
    if (Editor* editor = EditedEditor()) editor->Idle();
}

void RTextPanel::Activate(int16_t active) {
    if (!active) {
        // Reading does not go on once the panel is no longer active.
        if (speaking_) StopSpeaking();
        return;
    }
    if (Editor* editor = EditedEditor()) {
        editor->Activate();
        editor->UpdateTextPanel();
    }
}

// ---- the clip node ----

void RTextPanel::Copy() {
    if (Editor* editor = EditedEditor()) editor->Copy();
}

void RTextPanel::Cut() {
    if (Editor* editor = EditedEditor()) {
        // Cutting and pasting change the amount of text, so the frame may have to follow.
        editor->Cut();
        followGrowth();
    }
}

void RTextPanel::Paste() {
    if (Editor* editor = EditedEditor()) {
        editor->Paste();
        followGrowth();
    }
}

int16_t RTextPanel::CanPaste() {
    // Nothing is pasted while automatic help explains the screen.
    RPaintZoneServices* services = GetPaintZoneServices();
    if (services && services->IsAutoHelpActive()) return 0;
    return EditedEditor() ? 1 : 0;
}

void RTextPanel::SelectAll() {
    if (Editor* editor = EditedEditor()) {
        editor->SelectAll();
        showFaceButtons();
    }
}

} // namespace Pictorion

namespace Pictorion {

// ---- removing a text ----

void RTextPanel::RemoveTextObject(bool noUndoStep, bool puff) {
    // Takes the edited text off the page along with its frame. noUndoStep is for callers that
    // record the removal themselves or want none. Afterwards nothing is edited.
    RTextPageObject* text = EditedText();
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    RPageData* data = currentPageData();
    if (!text || !maker || !data) return;
    // Read before the removal, as the puff plays where the text stood. The editor's rectangle is
    // preferred to the object's stored bounds.
    const dcRect bounds = text->GetEditor() ? text->GetEditor()->GetTextRect() : text->GetBounds();
    if (puff) RPuffEffect::Get()->Play(bounds);
    maker->RemoveCurrent();
    data->RemoveObject(kTextObjectType, text, noUndoStep ? 1 : 0);
    // The page must not go on naming the removed text as selected or edited; newText_ is dropped
    // for the same reason.
    if (data->GetSelectedObject() == text) data->SetSelectedObject(nullptr);
    if (data->GetEditedTextObject() == text) data->SetEditedTextObject(nullptr);
    if (newText_ == text) newText_ = nullptr;
    plat::logf(plat::LogLevel::Info, "text panel: text removed%s", puff ? " with a puff" : "");
}

// Writes the editor's words into the page object, or removes the text if it is empty. Returns 0
// only in that second case; having nothing to commit also gives 1.
int16_t RTextPanel::CommitTextObject() {
    RTextPageObject* text = EditedText();
    RPageTextEditor* editor = text ? text->GetEditor() : nullptr;
    if (!editor) return 1;
    if (editor->GetTextLength() == 0) {
        RemoveTextObject(true, true);
        return 0;
    }
    text->SyncFromEditor();
    return 1;
}

// ---- help mode and flattening ----

void RTextPanel::helpBegins() {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!maker) return;
    // Text and selection are noted before editing ends, as neither can be asked for afterwards. An
    // empty text is removed and not remembered.
    helpText_ = EditedText();
    if (Editor* editor = EditedEditor()) {
        helpSelection_[0] = editor->SelectionStart();
        helpSelection_[1] = editor->SelectionEnd();
        if (editor->GetTextLength() == 0) {
            RemoveTextObject(true, true);
            helpText_ = nullptr;
        }
    }
    endEditing();
    maker->EndEdit();
    maker->HideOtherFrames();
    plat::logf(plat::LogLevel::Info, "text panel: help mode, editing put aside");
}

void RTextPanel::helpEnds() {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!maker) return;
    maker->ShowOtherFrames();
    RTextPageObject* text = std::exchange(helpText_, nullptr);
    RPageData* data = currentPageData();
    bool listed = false;
    // The remembered text may have left the page during help, so its pointer is only compared with
    // the page's objects until it has been found among them.
    for (size_t i = 0; data && text && i < data->ObjectCount(); ++i)
        listed = listed || data->ObjectAt(i) == text;
    if (listed && !text->IsRemoved()) {
        // Editing goes on where it was.
        edit(text);
        if (Editor* editor = EditedEditor()) {
            editor->SetSelection(helpSelection_[0], helpSelection_[1]);
            if (RTextEditFrame* frame = editFrame()) frame->AfterAttach();
        }
        plat::logf(plat::LogLevel::Info, "text panel: help mode over, editing again");
    }
    CommitTextObject();
}

void RTextPanel::flatten(RMessage& message, int value) {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    plat::logf(plat::LogLevel::Info, "text panel: painting into the picture (%u)",
               unsigned(message.messageId));
    // Must come first: it removes an empty text and brings the page object up to date, so that
    // what is painted matches what was on the screen.
    CommitTextObject();
    if (!maker) return;
    // Asked for after the commit, so a text removed there is not picked up again.
    RTextPageObject* text = EditedText();
    endEditing();
    maker->EndEdit();
    // The maker stamps the edited text: it is edited again for it. Without
    // texts on the page the maker still stamps the other kinds asked for.
    if (text && !text->IsRemoved())
        for (size_t i = 0; i < maker->FrameCount(); ++i)
            if (maker->FrameAt(i)->Object() == text) maker->BeginEdit(int32_t(i));
    maker->ListenToMessage(message, value);
    RPageData* data = currentPageData();
    if (RTextPageObject* now = EditedText(); now && data && !data->GetSelectedObject())
        data->SetSelectedObject(now);
}

// ---- the font list as the text engine reads it ----

uint32_t RTextPanel::FontIdForName(const char* name, int16_t* index) const {
    // Takes an exact match first, then the system font, and last the fallback FindFontIndex gave.
    // The result is 0 if the list has no font at that index.
    bool exact = false;
    int16_t at = FindFontIndex(name, &exact);
    if (!exact) {
        // The system font stands in for a font the list lacks.
        const auto system = SystemFontID();
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i].fontID == system) {
                at = int16_t(i);
                break;
            }
    }
    if (index) *index = at;
    return at >= 0 && size_t(at) < fonts_.size() ? uint32_t(fonts_[size_t(at)].fontID) : 0;
}

// Returns 0 and fills in what was asked for when the id is in the list, and -1 when it is not. A
// failure of the font loader is passed on before the search.
int32_t RTextPanel::FindFontById(uint32_t fontId, std::string* name, int16_t* index) const {
    if (const int32_t status = FontMenuLoader::SharedInstance().LastStatus(); status != 0)
        return status;
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (uint32_t(fonts_[i].fontID) == fontId) {
            if (name) *name = fonts_[i].name;
            if (index) *index = int16_t(i);
            return 0;
        }
    return -1;
}

// Changes the id in the panel's own copy of the list. It is lost when FollowLoadersFonts takes
// over a new list.
void RTextPanel::SetFontIdAt(int16_t index, uint32_t fontId) {
    if (FontMenuLoader::SharedInstance().LastStatus() != 0) return;
    if (index < 0 || size_t(index) >= fonts_.size()) return;
    fonts_[size_t(index)].fontID = decltype(fonts_[0].fontID)(fontId);
}

// ---- the spelling walk ----

namespace {

Editor* editorOf(RTextPageObject* text) {
    return text ? dynamic_cast<Editor*>(text->GetEditor()) : nullptr;
}

bool onPage(RPageData* data, RTextPageObject* text) {
    if (!data || !text) return false;
    for (size_t i = 0; i < data->ObjectCount(); ++i)
        if (data->ObjectAt(i) == text) return !text->IsRemoved();
    return false;
}

} // namespace

// Gives the edited text first and then the others in page order, skipping the one it began with.
// With texts A, B and C and B under edit, the order is B, A, C. Null ends the walk, which starts
// afresh once spell_ is reset.
RTextPageObject* RTextPanel::nextTextForSpelling() {
    spell_.current = nullptr;
    RPageData* data = currentPageData();
    if (!data) return nullptr;
    auto* selected = dynamic_cast<RTextPageObject*>(data->GetEditedTextObject());
    if (!selected) selected = EditedText();
    if (selected && !spell_.first && editorOf(selected)) {
        spell_.first = spell_.current = selected;
        return selected;
    }
    while (spell_.next < data->ObjectCount()) {
        // The position moves on even for objects that are skipped, so each call continues behind
        // the last object looked at.
        auto* text = dynamic_cast<RTextPageObject*>(data->ObjectAt(spell_.next++));
        if (!text || text->IsRemoved() || !editorOf(text) || text == spell_.first) continue;
        spell_.current = text;
        if (!spell_.first) spell_.first = text;
        return text;
    }
    return nullptr;
}

void RTextPanel::editTextObject(RTextPageObject* text) {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!maker) return;
    if (!text) {
        endEditing();
        maker->EndEdit();
        return;
    }
    edit(text);
}

// Hands the dialog the next text as UTF-16, so the dialog's positions can be used as editor
// positions. False tells it that the walk is over.
bool RTextPanel::SpellingNextText(std::u16string* out) {
    RTextPageObject* text = nextTextForSpelling();
    Editor* editor = editorOf(text);
    if (!editor || !out) return false;
    *out = plat::String::fromUTF8(editor->TextUTF8()).units();
    return true;
}

void RTextPanel::SpellingShowWord(int32_t position, int32_t length) {
    if (!spell_.current) return;
    // The frame changes only when the first word of a text is shown, so texts without a word to
    // show are passed over without being opened.
    if (spell_.current != spell_.shown) {
        spell_.shown = spell_.current;
        editTextObject(spell_.current);
    }
    if (Editor* editor = editorOf(spell_.current)) {
        editor->SetSelection(uint16_t(position), uint16_t(position + length));
        if (RTextEditFrame* frame = editFrame()) frame->AfterAttach();
    }
}

// Replaces one word and returns 0, or returns -1 with the text unchanged. The text may grow
// downwards to make room, but not beyond the editor's bounds.
int32_t RTextPanel::SpellingChange(const std::u16string& newText, const std::u16string& replacement,
                                   int32_t position, int32_t length) {
    // Nothing to change is no change made.
    Editor* editor = editorOf(spell_.current);
    if (newText.empty() || !editor) return -1;
    if (replacement.empty()) return -1;
    // Words, selection and styles are kept from before the change so that a refusal can put them
    // all back.
    const std::string oldText = editor->TextUTF8();
    const uint16_t oldStart = editor->SelectionStart(), oldEnd = editor->SelectionEnd();
    std::unique_ptr<RTextStyleRuns> runs = editor->CopyStyles();
    editor->SetSelection(uint16_t(position), uint16_t(position + length));
    editor->ReplaceSelection(reinterpret_cast<const uint16_t*>(replacement.data()),
                             uint16_t(replacement.size()), true);
    // The lines are laid out again before measuring, as a longer word can push the text onto
    // another line.
    editor->Relayout();
    const dcRect rect = editor->GetTextRect();
    const int16_t height = editor->TextHeight(rect);
    if (height > rect.bottom - rect.top) {
        dcRect taller = rect;
        taller.bottom = int16_t(rect.top + height);
        // With a top of 100, a height of 90 gives a bottom of 190; if the bounds end at 180, the
        // change is refused.
        if (taller.bottom > editor->BoundsRect().bottom) {
            // Too tall for the canvas: the text stays as it was.
            editor->SetTextUTF8(oldText.data(), oldText.size(), true, false);
            editor->SetSelection(oldStart, oldEnd);
            // The styles go on after the old words are back, since the runs were copied for that
            // text.
            if (runs) editor->SetStyles(runs.get(), true, false, false);
            Editor::Refuse();
            plat::logf(plat::LogLevel::Info, "text panel: the spelling change is refused");
            return -1;
        }
        editor->SetViewRect(taller, true);
    }
    if (RTextEditFrame* frame = editFrame()) frame->AfterAttach();
    spell_.current->SyncFromEditor();
    plat::logf(plat::LogLevel::Info, "text panel: spelling change at %d", int(position));
    return 0;
}

// Walks through the page's texts in a dialog and afterwards returns to the text that was being
// edited. The walk's state is in spell_, which is emptied at both ends.
void RTextPanel::CheckSpelling() {
    RTextPageObject* returnTo = EditedText();
    spell_ = {};
    RTextPageObject* first = nextTextForSpelling();
    if (!first) {
        plat::logf(plat::LogLevel::Info, "text panel: no text to check");
        return;
    }
    SpellCheckDialog dialog;
    // The dialog works through these three callbacks, which use the panel and spell_; both must
    // last until the dialog has finished.
    dialog.Create([this](const std::u16string& text, const std::u16string& replacement, int32_t at,
                         int32_t length) { return SpellingChange(text, replacement, at, length); },
                  [this](int32_t at, int32_t length) { SpellingShowWord(at, length); },
                  [this](std::u16string* text) { return SpellingNextText(text); });
    Editor* editor = editorOf(first);
    const std::u16string text = plat::String::fromUTF8(editor ? editor->TextUTF8() : "").units();
    plat::logf(plat::LogLevel::Info, "text panel: checking the spelling of %zu texts",
               currentPageData() ? currentPageData()->ObjectCount() : size_t(0));
    if (dialog.SetText(text) == 0) {
        // An empty first text goes before the dialog shows.
        if (text.empty() && first == EditedText()) {
            RemoveTextObject(true, false);
            if (returnTo == first) returnTo = nullptr;
            // The walk goes on with the page's other texts.
            spell_.first = first;
            std::u16string next;
            if (SpellingNextText(&next)) {
                dialog.SetText(next);
                dialog.Run();
            }
        } else {
            dialog.Run();
        }
    }
    // The text to return to may have been removed on the way, so it is looked for on the page
    // first. With null, editTextObject just ends the editing.
    if (!onPage(currentPageData(), returnTo)) returnTo = nullptr;
    editTextObject(returnTo);
    spell_ = {};
    dialog.Destroy();
}

} // namespace Pictorion
