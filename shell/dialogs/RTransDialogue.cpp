/*
 * Draws the two picture rows of the slide-transition dialog, keeps the chosen effect and sound,
 * and turns messages and clicks on cells into picks. Open must succeed first: it copies the
 * slide's settings, loads names and pictures, and registers the rows' sprite so that the static
 * draw callback can find its dialog. A click on a cell is rebuilt as a pick message, so both ways
 * run through ListenToMessage to SelectEffect or SelectSound, which change the state and redraw.
 * Effects are counted by number, sounds by row, and SoundOfRow and RowOfSound convert between row
 * and number.
 */
#include "shell/dialogs/RTransDialogue.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "interface/buttons/RButton.h"
#include "interface/text/StringList.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include "platform/core/PropertyList.h"
#include "platform/fs/BundlePaths.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace Pictorion {

namespace {

constexpr uint32_t kRowsFlags = 0xC00000;
constexpr uint16_t kBlendMode = 8;
constexpr uint16_t kCentred = 34;
constexpr int16_t kLabelSize = 14;
constexpr int16_t kFrameWidth = 4;
// The labels' colour, and the frame round the chosen pictures.
constexpr dcColor kLabelColour = dcColorFromRGB(28, 49, 94, 2);
constexpr dcColor kChosenColour = dcColorFromRGB(255, 140, 66, 2);
constexpr int16_t kSurprise = 31;

// Sprite id to the dialog that owns it, because the draw callback is handed a sprite and no dialog
// pointer.
std::map<int16_t, RTransDialogue*>& dialogs() {
    static std::map<int16_t, RTransDialogue*> owners;
    return owners;
}

// One previewer shared by all dialogs, built on first use. Until SetPreviewer fills it, the
// preview message does nothing.
RTransDialogue::Previewer& previewer() {
    static RTransDialogue::Previewer p;
    return p;
}

// The bundle's names of the transitions and their sounds, by number.
std::vector<std::string> transitionNames(const char* list) {
    std::vector<std::string> names;
    const std::optional<std::string> resources = plat::mainBundleResourcesPath();
    if (!resources) return names;
    const plat::ValueRef plist =
        plat::readPropertyListFile(std::filesystem::path(*resources) / "Transitions.plist").value;
    const plat::ValueRef array = plist ? plist->get(list) : nullptr;
    const plat::Array* items = array ? array->asArray() : nullptr;
    if (!items) return names;
    for (const plat::ValueRef& item : *items) {
        const plat::StringRef* text = item ? item->asString() : nullptr;
        // An item that is not a string still takes a slot with an empty name, so the names after
        // it keep their numbers.
        names.push_back(text && *text ? (*text)->utf8() : std::string());
    }
    return names;
}

void frame(dcPort& port, const dcRect& r, dcColor colour) {
    const int16_t w = kFrameWidth;
    port.fillRect({r.left, r.top, r.right, int16_t(r.top + w)}, colour, 0);
    port.fillRect({r.left, int16_t(r.bottom - w), r.right, r.bottom}, colour, 0);
    port.fillRect({r.left, r.top, int16_t(r.left + w), r.bottom}, colour, 0);
    port.fillRect({int16_t(r.right - w), r.top, r.right, r.bottom}, colour, 0);
}

// A picture inside its cell, a little in from its edges.
dcRect inset(const dcRect& r) {
    // 4 + 2 = 6 pixels off each side keeps the picture clear of the frame: a cell from 0 to 100
    // holds its picture from 6 to 94.
    const int16_t d = kFrameWidth + 2;
    return {int16_t(r.left + d), int16_t(r.top + d), int16_t(r.right - d), int16_t(r.bottom - d)};
}

} // namespace

RTransDialogue::Previewer RTransDialogue::SetPreviewer(Previewer p) {
    return std::exchange(previewer(), std::move(p));
}

RTransDialogue::RTransDialogue(CListener* owner, uint32_t replyId)
    : RDlgBase(owner, replyId, "TransDialog") {}

RTransDialogue::~RTransDialogue() {
    for (void* p : effectPictures_)
        if (p) DisposeBitmapData(p);
    for (void* p : soundPictures_)
        if (p) DisposeBitmapData(p);
    if (font_) dcDisposeFont(font_);
    if (!IsLayoutOpen() || !rows_) return;
    // The entry goes before the sprite, so a draw callback during the deletion finds no dialog.
    dialogs().erase(rows_);
    voDelete(&rows_);
}

// Numbers up to 30 pass unchanged, 30 itself included; a higher one becomes 0 to 29. The effect is
// drawn in a statement of its own, ahead of the sound, which fixes the order of the rand() calls.
std::pair<int16_t, int16_t> RTransDialogue::PreviewChoice() const {
    const auto drawn = [](int16_t n) {
        return n > kNone ? int16_t(std::rand() % kNone) : n;
    };
    const int16_t effect = drawn(effect_);
    return {effect, drawn(sound_)};
}

// Row 0 is sound 30 (none), which pushes sounds 0 to 29 one row down: row 1 is sound 0, row 30 is
// sound 29. From 31 on, row and number agree again.
int16_t RTransDialogue::SoundOfRow(int16_t row) {
    if (row == 0) return kNone;
    return row <= kNone ? int16_t(row - 1) : row;
}

int16_t RTransDialogue::RowOfSound(int16_t sound) {
    if (sound == kNone) return 0;
    return sound < kNone ? int16_t(sound + 1) : sound;
}

int16_t RTransDialogue::Open(const SlideSettings* slide, int16_t slideNumber) {
    if (!slide) return 1;
    if (RDlgBase::Open("TransSound", kDialogImage) != 0) return 1;
    slide_ = *slide;
    slideNumber_ = slideNumber;
    effect_ = slide->transitionEffect;
    sound_ = slide->transitionSound;
    font_ = dcNewFont("Andika", kLabelSize, 0);

    // The names, and the rows' pictures: one a name.
    effectNames_ = transitionNames("GraphicsTransitions");
    soundNames_ = transitionNames("SoundTransitions");
    // One slot a name, null or not, so a picture's index equals its effect number and draw can
    // index by it.
    for (size_t r = 0; r < effectNames_.size(); ++r)
        effectPictures_.push_back(LoadBitmapResource(uint16_t(kEffectPictures + r)));
    StringList soundList;
    soundRowCount_ = soundList.Load(kSoundNamesList) == 0 ? int16_t(soundList.Count()) : 0;
    for (int16_t r = 0; r < soundRowCount_; ++r) {
        const auto row = int16_t(r);
        // Row 30 gets 12061 and row 31 gets 12063; the extra one steps over 12062, which row 0
        // uses.
        const int id = row == 0 ? kNoSoundPicture : 12031 + row + (row > kNone ? 1 : 0);
        soundPictures_.push_back(LoadBitmapResource(uint16_t(id)));
    }
    effectCellCount_ = int16_t(std::max(0, int(vdGetImageRects(kEffectCells, effectCells_, kMaxParts))));
    soundCellCount_ = int16_t(std::max(0, int(vdGetImageRects(kSoundCells, soundCells_, kMaxParts))));
    vdGetImageRects(kLabelPlaces, labels_, kMaxParts);
    rows_ = voCreateWithCallback(kRowsFlags, kRowsImage, nullptr, nullptr, nullptr,
                                 &RTransDialogue::drawRows);
    if (rows_ < 0) rows_ = 0;
    if (rows_) {
        dialogs()[rows_] = this;
        if (SpriteId()) voMoveRelativeById(rows_, true, SpriteId());
    }

    // The slide's choice in view.
    if (effect_ >= 0 && effect_ < EffectCount()) {
        // Start of the page that holds the choice: effect 16 gives 16 - 2 = 14, showing 14 to 20.
        effectTop_ = int16_t(effect_ - effect_ % kEffectsPerPage);
        effectLabel_ = effectName(effect_);
    }
    const int16_t soundRow = RowOfSound(sound_);
    if (soundRow >= 0 && soundRow < SoundRowCount()) {
        soundTop_ = int16_t(soundRow - soundRow % kSoundsPerPage);
        soundLabel_ = soundName(sound_);
    }
    // Effects below 30 and the surprise (31) can be previewed; 30 leaves the button spent.
    setPreviewActive(effect_ < kNone || effect_ == kSurprise);
    DlgHost().PlaySound(kPickSound);
    redraw();
    return 0;
}

std::string RTransDialogue::effectName(int16_t n) const {
    return n >= 0 && n < EffectCount() ? effectNames_[size_t(n)] : std::string();
}

std::string RTransDialogue::soundName(int16_t n) const {
    return n >= 0 && size_t(n) < soundNames_.size() ? soundNames_[size_t(n)] : std::string();
}

bool RTransDialogue::PreviewActive() const {
    const int16_t n = FindButtonIndex(kPreviewButton);
    if (n < 0 || n >= ButtonCount()) return false;
    return Buttons()[size_t(n)]->State() != RButton::kSpent;
}

void RTransDialogue::setPreviewActive(bool on) {
    const int16_t n = FindButtonIndex(kPreviewButton);
    if (n < 0 || n >= ButtonCount()) return;
    RButton* b = Buttons()[size_t(n)].get();
    if (on && b->State() == RButton::kSpent) b->OnHotSpotEvent(RButton::kEventClear, 1);
    if (!on && b->State() != RButton::kSpent) b->OnHotSpotEvent(RButton::kEventSpend, 1);
}

// Effect 9 shows the page from 7, then asks for sound row 10, which is sound 9 on the page from 8.
// Effect 30 asks for row 0, no sound. If that row has no name or lies past the list, the earlier
// sound stays.
void RTransDialogue::SelectEffect(int16_t row) {
    const std::string name = effectName(row);
    if (name.empty()) return;
    effectLabel_ = name;
    effect_ = row;
    setPreviewActive(row < kNone || row == kSurprise);
    effectTop_ = int16_t(row - row % kEffectsPerPage);
    // The transition's own sound goes with it.
    SelectSound(RowOfSound(row));
    // SelectSound returns without drawing when it refuses the row, so the new effect is drawn
    // here.
    redraw();
}

void RTransDialogue::SelectSound(int16_t row) {
    const int16_t n = SoundOfRow(row);
    const std::string name = soundName(n);
    // The tests come before the first change, so a refused row leaves choice, label and page as
    // they were. Names and row count come from different lists, so both are checked.
    if (name.empty() || row < 0 || row >= SoundRowCount()) return;
    soundTop_ = int16_t(row - row % kSoundsPerPage);
    soundLabel_ = name;
    sound_ = n;
    redraw();
}

// ---- drawing ---------------------------------------------------------------------------

void RTransDialogue::drawRows(vObject* sprite) {
    auto it = dialogs().find(sprite->id);
    if (it != dialogs().end() && !sprite->hidden) it->second->draw();
}

void RTransDialogue::draw() const {
    const vdState* state = vdGetState();
    dcPort* port = state && state->stagePort ? dcPortAt(state->stagePort) : dcCurrentPort();
    if (!port) return;
    for (int16_t c = 0; c < effectCellCount_ && c < kEffectsPerPage; ++c) {
        const int16_t r = int16_t(effectTop_ + c);
        if (r >= EffectCount()) break;
        if (void* p = effectPictures_[size_t(r)]) dcDrawBitmapInRect(p, inset(effectCells_[c]), kBlendMode, 0);
        if (r == effect_) frame(*port, effectCells_[c], kChosenColour);
    }
    const int16_t soundRow = RowOfSound(sound_);
    for (int16_t c = 0; c < soundCellCount_ && c < kSoundsPerPage; ++c) {
        const int16_t r = int16_t(soundTop_ + c);
        if (r >= SoundRowCount()) break;
        if (void* p = soundPictures_[size_t(r)]) dcDrawBitmapInRect(p, inset(soundCells_[c]), kBlendMode, 0);
        if (r == soundRow) frame(*port, soundCells_[c], kChosenColour);
    }
    const dcColor previous = port->setForeColor(kLabelColour);
    // -1 marks that no font was set, so the restore below is skipped. Font and colour are put back
    // for whatever is drawn on the port next.
    const int32_t previousFont = font_ ? dcSetFont(font_) : -1;
    if (!effectLabel_.empty()) dcDrawText(labels_[0], kCentred, effectLabel_.c_str(), -1, 1);
    if (!soundLabel_.empty()) dcDrawText(labels_[1], kCentred, soundLabel_.c_str(), -1, 1);
    if (previousFont >= 0) dcSetFont(uint32_t(previousFont));
    port->setForeColor(previous);
}

void RTransDialogue::redraw() {
    if (vObject* o = rows_ ? voFindById(rows_) : nullptr) {
        o->restartPending = 1;
        o->needsDrawing = 1;
    }
    vdInvalidateStage();
    vdScreenUpdate(true);
}

// ---- messages and input ----------------------------------------------------------------

void RTransDialogue::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId & 0x7FFFFFFF;
    switch (id) {
    case kMsgEffect:
        SelectEffect(int16_t(message.value));
        DlgHost().PlaySound(kPickSound);
        return;
    case kMsgSound:
        SelectSound(int16_t(message.value));
        DlgHost().PlaySound(kPickSound);
        return;
    case kMsgEffectsBack:
    case kMsgEffectsOn: {
        const int step = id == kMsgEffectsOn ? kEffectsPerPage : -kEffectsPerPage;
        const int top = effectTop_ + step;
        // A step before 0 or past the end leaves the page as it is. Steps are whole pages, so the
        // top stays a multiple of 7, and paging does not touch the choice.
        if (top >= 0 && top < EffectCount()) effectTop_ = int16_t(top);
        redraw();
        return;
    }
    case kMsgSoundsBack:
    case kMsgSoundsOn: {
        const int step = id == kMsgSoundsOn ? kSoundsPerPage : -kSoundsPerPage;
        const int top = soundTop_ + step;
        if (top >= 0 && top < SoundRowCount()) soundTop_ = int16_t(top);
        redraw();
        return;
    }
    case kMsgPreview:
        if (!previewer()) return;
        previewer()(*this);
        redraw();
        return;
    case kMsgApplyToAll:
        applyToAll_ = applyToAll_ ? 0 : 1;
        return;
    default:
        // Numbers the dialog does not know are offered to PostAnswer first; the base class gets
        // what it turns down.
        if (!PostAnswer(message.messageId & 0x7FFFFFFF)) RDlgBase::ListenToMessage(message, value);
    }
}

int16_t RTransDialogue::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                  int32_t tripleClick) {
    const dcPoint p{PackedX(point), PackedY(point)};
    for (int16_t c = 0; c < effectCellCount_ && c < kEffectsPerPage; ++c)
        if (rectContainsPoint(effectCells_[c], p) && effectTop_ + c < EffectCount()) {
            // The page's top plus the cell's place gives the row: the third cell with top 7 is
            // effect 9. A click on a cell past the last effect is not taken here.
            RMessage pick(kMsgEffect, nullptr, int16_t(effectTop_ + c));
            ListenToMessage(pick, 0);
            return 1;
        }
    for (int16_t c = 0; c < soundCellCount_ && c < kSoundsPerPage; ++c)
        if (rectContainsPoint(soundCells_[c], p) && soundTop_ + c < SoundRowCount()) {
            RMessage pick(kMsgSound, nullptr, int16_t(soundTop_ + c));
            ListenToMessage(pick, 0);
            return 1;
        }
    return RDlgBase::MouseDown(button, point, doubleClick, tripleClick);
}

int16_t RTransDialogue::KeyDown(wkxKeyWord key) {
    return PressAnswerKey(KeyWordCode(key));
}

int16_t RTransDialogue::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    // Takes the first UTF-16 unit when there is text. Otherwise the cast to uint8_t keeps a
    // negative character from being widened with its sign: -23 becomes 233.
    return PressAnswerKey(text && count ? text[0] : uint8_t(character));
}

} // namespace Pictorion
