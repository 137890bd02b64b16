/*
 * Shows a strip of sounds or movies and, in a second mode, a recorder whose take can be played,
 * named and saved to the child's own library. Commands arrive as messages, while the idle call
 * moves the meter, notices the end of a recording or playback and refreshes the tools. A take runs
 * from the recorder object into a byte vector and from there into the library file. While a take
 * is running or unsaved, a command that would lose it is held, the child is asked, and the command
 * is sent on after the answer. One layout routine sets the buttons from the mode and the kind, so
 * both must be set before it runs.
 */
#include "panels/RAudioPanel.h"

#include "audio/RRecord.h"
#include "audio/RSound.h"
#include "documents/library/RLibrary.h"
#include "documents/library/RLibraryMgr.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RSoundPageObject.h"
#include "interface/hotspots/RHotSpotList.h"
#include "paintzone/PaintZoneServices.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/RPortfolio.h"
#include "framework/global/globals.h"
#include "framework/text/RParamText.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "framework/memory/memPtr.h"
#include "vdriver/sound/vdSoundImport.h"
#include "documents/prefs/RPanelPrefs.h"
#include "interface/buttons/RButton.h"
#include "platform/core/Log.h"
#include "framework/drawing/dcDraw.h"
#include "framework/memory/memory.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace Pictorion {

namespace {

constexpr uint32_t kSounds = fourCC("tWAV");
constexpr uint32_t kMovies = fourCC("tMOV");
using Prefs = RPanelPrefsTmpl<RAudioPanel::tSoundsAndMoviesSaveData>;
// The saved record is read and written as three 16-bit values by index, so its size must stay
// exactly that.
static_assert(sizeof(RAudioPanel::tSoundsAndMoviesSaveData) == 3 * sizeof(int16_t));
constexpr int16_t kRecordButton = 0, kStopButton = 1, kPlayButton = 2, kSaveButton = 3,
                  kDeleteButton = 4;
// The easel's menu commands the tools give (a sound, a song from the music
// folder, a movie), and what goes to the canvas: film it, a movie's frame.
constexpr uint32_t kMsgEaselMenuCommand = 6613;
constexpr int16_t kMenuSoundFromFile = 112, kMenuMovieFromFile = 113, kMenuSongFromMusic = 121;
constexpr uint32_t kMsgPlaySelected = 6608;
constexpr uint32_t kMsgRecordVideo = 6667;
constexpr uint32_t kMsgMovieFrameWindow = 6668;
// ApplyToRange's actions.
constexpr int16_t kShowRange = 0, kHideRange = 1, kActivateRange = 2, kDeactivateRange = 3;

// The number is checked against both the loaded count and the array's size. Anything outside gives
// null, which the callers test for.
RButton* buttonOf(const RButtonArray& buttons, int16_t count, int16_t n) {
    return n >= 0 && n < count && size_t(n) < buttons.size() ? buttons[size_t(n)].get() : nullptr;
}

// Hidden, and its hot spot asleep (a reset would wake a hidden one).
void conceal(RButton* button) {
    if (!button) return;
    button->Hide();
    button->SetHotSpotActive(false);
}

// A static inside the function is made on first use, so a maker can be set at any time, even while
// other statics are still being set up.
REaselNameDialogMaker& nameDialogMaker() {
    static REaselNameDialogMaker maker;
    return maker;
}

RAudioPanel::RecorderMaker& recorderMaker() {
    static RAudioPanel::RecorderMaker maker;
    return maker;
}

} // namespace

void RAudioPanel::SetSoundNameDialogMaker(REaselNameDialogMaker maker) {
    nameDialogMaker() = std::move(maker);
}

// With no maker set, or an empty one, record() makes a plain RRecord.
void RAudioPanel::SetRecorderMaker(RecorderMaker maker) {
    recorderMaker() = std::move(maker);
}

RAudioPanel::RAudioPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries,
                         bool smallKids)
    : RLibPanel(easel, canvas, libraries, kSenderId, RToolPanelKind::Sound), smallKids_(smallKids) {
    SetLibraryButtons(18901);
    SetNameButtonHelp(kSoundsNameHelp);
    SetSharedHelpIds(RAutoHelpItem::kNoHelp, RAutoHelpItem::kNoHelp);
    // The content type starts as sounds even if movies were shown last. Open only restores kind_,
    // and the first kMsgOpenLibrary then switches the type through showKind.
    SetContentType(kSounds);
}

// Settings are saved while the panel is still whole. Taking down a meter still shown also clears
// gMeterPanel, so the draw callback cannot reach a panel that is gone. The playback goes before
// recording_, whose bytes it was loaded from.
RAudioPanel::~RAudioPanel() {
    SaveSettings();
    showMeter(false);
    DeleteSprite(&cover_);
    warning_.reset();
    answeredWarning_.reset();
    playback_.reset();
    recorder_.reset();
}

int16_t RAudioPanel::Open() {
    RLibPanel::Open();
    LoadButtonsInto(kTabButtons, &tabs_, &tabCount_);
    LoadButtonsInto(kRecorderButtons, &recorderButtons_, &recorderCount_);
    LoadButtonsInto(kToolButtons, &toolButtons_, &toolCount_);
    LoadOwnPicture(kMoviesBoard);
    LoadOwnPicture(kMeterImage);
    // Idle is added to the events already asked for; without it a full recording, the end of
    // playback and the meter would go unnoticed.
    Register(EventMask() | kInputIdle);
    // The tab shown last; the easel's first library follows (5568).
    Prefs prefs(kSection);
    const int16_t* values = prefs.GetValues();
    // Only a saved 1 means movies; any other value, or no saved record, means sounds.
    kind_ = values && values[0] == 1 ? 1 : 0;
    second_ = values && values[0] >= 0 && values[2] >= 0 ? values[2] : 0;
    pressTabs();
    layOut();
    return 0;
}

// Tab numbers equal the values of kind_: tab 0 is sounds, tab 1 movies. A click may already have
// changed a tab's look, so this is also called when a switch is cancelled.
void RAudioPanel::pressTabs() {
    for (int16_t n = 0; n < tabCount_ && size_t(n) < tabs_.size(); ++n)
        if (RButton* tab = tabs_[size_t(n)].get())
            tab->OnHotSpotEvent(n == kind_ ? RButton::kEventSelect : RButton::kEventReset, 1);
}

int16_t RAudioPanel::RestoreSettings() {
    return RLibPanel::RestoreSettings();
}

// The answer is the base panel's. Of the three values written here Open reads back the first and
// the third.
int16_t RAudioPanel::SaveSettings() {
    const int16_t answer = RLibPanel::SaveSettings();
    Prefs prefs(kSection);
    if (int16_t* values = prefs.GetValues()) {
        values[0] = kind_;
        values[1] = 0;
        values[2] = second_;
        prefs.Save();
    }
    return answer;
}

// Saves first, while kind_ and the content type still name the kind being left. If no library of
// the new kind is found, the tabs and the board still change but no library is opened.
void RAudioPanel::showKind(int16_t kind) {
    SaveSettings();
    kind_ = kind;
    const uint32_t type = kind == 1 ? kMovies : kSounds;
    SetContentType(type);
    std::string path;
    int32_t location = 0;
    pressTabs();
    if (!Libraries() || Libraries()->GetFirstLibraryFile(type, &path, &location) != 0) {
        plat::logf(plat::LogLevel::Error, "sound panel: no %s library", kind == 1 ? "movie" : "sound");
        layOut();
        return;
    }
    // Goes straight to the base class, because this class's own kMsgOpenLibrary case could call
    // showKind again while firstOpen_ is set. The call is direct, not posted, so the local path
    // outlives it.
    RMessage open(kMsgOpenLibrary, const_cast<char*>(path.c_str()), int16_t(location));
    RLibPanel::ListenToMessage(open, int(type));
    layOut();
    plat::logf(plat::LogLevel::Info, "sound panel: %s shown", kind == 1 ? "movies" : "sounds");
}

// ---- the layouts and the tools ------------------------------------------------------------

RButton* RAudioPanel::ToolButton(int16_t n) const {
    return buttonOf(toolButtons_, toolCount_, n);
}

RButton* RAudioPanel::RecorderButton(int16_t n) const {
    return buttonOf(recorderButtons_, recorderCount_, n);
}

// toolLook_ holds 0 for hidden, 1 for shown but resting and 2 for shown and usable. Commands test
// for 2, so a resting or hidden tool does nothing however its message arrives.
bool RAudioPanel::ToolLive(int16_t n) const {
    return n >= 0 && n < kToolCount && toolLook_[n] == 2;
}

// Sets the buttons for the current mode_ and kind_. Whole ranges are switched first and single
// buttons corrected afterwards; the other way round the ranges would undo the corrections.
void RAudioPanel::layOut() {
    RHotSpotList* spots = HotSpotList();
    if (mode_ == kRecorderMode) {
        // The take's buttons come; the tools go; delete rests.
        if (spots) {
            spots->ApplyToRange(kToolRange, 0, kHideRange);
            spots->ApplyToRange(kTakeRange, 0, kShowRange);
            spots->ApplyToRange(kLibraryRange, 0, kDeactivateRange);
        }
        SetSharedHelpIds(RAutoHelpItem::kNoHelp, RAutoHelpItem::kNoHelp);
        ApplyHelpIds();
    } else {
        ShowBoard(kind_ == 1 ? kMoviesBoard : kSoundsBoard);
        SetNameButtonHelp(kind_ == 1 ? kMoviesNameHelp : kSoundsNameHelp);
        SetSharedHelpIds(kCaptionHelp, kItemHelp);
        ApplyHelpIds();
        if (spots) {
            spots->ApplyToRange(kLibraryRange, 0, kActivateRange);
            spots->ApplyToRange(kTakeRange, 0, kHideRange);
            spots->ApplyToRange(kToolRange, 0, kShowRange);
        }
        for (int16_t n : {kStopButton, kPlayButton, kSaveButton})
            conceal(RecorderButton(n));
        // Movies have no recorder and no sounds of the child's to delete:
        // record rests, delete goes (the movie's frame takes its place).
        if (RButton* record = RecorderButton(kRecordButton))
            record->OnHotSpotEvent(kind_ == 1 ? RButton::kEventSpend : RButton::kEventReset, 1);
        // Show is needed as well as conceal, since an earlier visit to the movies may have hidden
        // the delete button.
        if (RButton* remove = RecorderButton(kDeleteButton)) {
            if (kind_ == 1) conceal(remove);
            else remove->Show(1);
        }
    }
    // A tab pressed while the question was asked shows the kind shown.
    pressTabs();
    // UpdateTools never works out -1, so every tool button is set anew. The range calls above
    // changed the buttons behind toolLook_'s back, and without this a look that seems unchanged
    // would be skipped.
    std::fill(std::begin(toolLook_), std::end(toolLook_), int8_t(-1));
    UpdateTools();
    updateRecorderButtons();
}

// The result depends on the open library as well as on the page, so it is looked up each time and
// not kept.
RSoundPageObject* RAudioPanel::PageSound() const {
    if (kind_ != 0 || !Library()) return nullptr;
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    // The open library's kind: the child's own sounds are the page's
    // sound, the others an object's.
    return data ? data->FindSoundObject(LibraryIsUsers() ? 1 : 0) : nullptr;
}

RPageObject* RAudioPanel::EditedMovie() const {
    // The movie the child chose on the page (a placed one is chosen).
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    // A selected object counts only if it is a movie and has not been removed from the page.
    RPageObject* object = data ? data->GetSelectedObject() : nullptr;
    return object && !object->IsRemoved() && object->GetType() == kMoviePageObjectType ? object
                                                                                          : nullptr;
}

// Runs on each idle call, so a button is touched only when its look changes. For example, with
// sounds shown to a small child the file tool gets look 1, visible but resting; in recorder mode
// it gets 0 and is hidden.
void RAudioPanel::UpdateTools() {
    const bool recorder = mode_ == kRecorderMode;
    for (int16_t n = 0; n < kToolCount; ++n) {
        RButton* button = ToolButton(n);
        if (!button) continue;
        // This relies on the order of the tool numbers: those up to kToolSong belong to sounds,
        // the later ones to movies. A new tool must be numbered on the right side of kToolSong.
        const bool ofKind = n <= kToolSong ? kind_ == 0 : kind_ == 1;
        int8_t look = 0;
        if (!recorder && ofKind) {
            bool live = false;
            switch (n) {
            case kToolUnpage:
                live = PageSound() != nullptr;
                break;
            case kToolPlayMovie:
            case kToolMovieFrame:
                live = EditedMovie() != nullptr;
                break;
            default:
                // Files and the music folder are the grown-ups' way in.
                live = !SmallKids();
                break;
            }
            look = live ? 2 : 1;
        }
        if (look == toolLook_[n]) continue;
        toolLook_[n] = look;
        if (look == 0) {
            conceal(button);
        } else {
            button->Show(1);
            button->OnHotSpotEvent(look == 2 ? RButton::kEventReset : RButton::kEventSpend, 1);
        }
    }
}

void RAudioPanel::SetEnabled(int16_t value) {
    if (mode_ != kRecorderMode) return RLibPanel::SetEnabled(value);
    if (RHotSpotList* spots = HotSpotList())
        spots->ApplyToRange(kLibraryRange, 0, value ? kActivateRange : kDeactivateRange);
}

void RAudioPanel::removePageSound() {
    RSoundPageObject* sound = PageSound();
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    if (!sound || !data) return;
    const int32_t code = data->RemoveObject(kSoundObjectType, sound, 0);
    plat::logf(plat::LogLevel::Info, "sound panel: the page's sound removed (%d)", int(code));
    // Puts the tool to rest at once instead of at the next idle call.
    UpdateTools();
}

// The message is delivered directly, not queued. An easel that is not also a CListener gets
// nothing.
void RAudioPanel::toEasel(uint32_t id, int16_t value) {
    RMessage message(id, nullptr, value);
    if (CListener* easel = dynamic_cast<CListener*>(Easel())) easel->ListenToMessage(message, 0);
}

// ---- the recorder --------------------------------------------------------------------

bool RAudioPanel::IsRecording() const {
    // recorder_ exists only while a take runs: record() drops it when the start fails, stop() when
    // the take ends, and leaveRecorderMode() when the take is given up.
    return recorder_ != nullptr;
}

bool RAudioPanel::IsPlayingRecording() const {
    return playback_ && playback_->playing();
}

// True while a take is running, even before it has any bytes, and after it until the take is saved
// or dropped. Every command that would lose a take tests this first.
bool RAudioPanel::needsQuestion() const {
    return IsRecording() || (unsaved_ && mode_ == kRecorderMode);
}

bool RAudioPanel::IsRecordingOrPending() {
    return needsQuestion();
}

void RAudioPanel::DeferMessage(RMessage& message) {
    // The easel's message (a tool switch, a quit) goes on once the take is
    // saved or dropped.
    holdAndAsk(message);
}

void RAudioPanel::FinishRecording() {
    if (IsRecording()) stop();
}

// A file command is kept together with its listener, apart from held_, because it must later go
// through the base's TellListener and not through the message queue. The empty message passed on
// only starts the question; kMsgDeliverHeld sends the command on after the answer.
void RAudioPanel::TellListener(RMessage& message, CListener* other) {
    if (message.messageId == kMsgFileCommand && needsQuestion()) {
        heldListenerMessage_ = message;
        heldListener_ = other;
        holdingListener_ = true;
        holdAndAsk(RMessage());
        return;
    }
    RLibPanel::TellListener(message, other);
}

void RAudioPanel::holdAndAsk(const RMessage& message) {
    // An empty message, with id 0, means that there is nothing to post after the answer, only the
    // question to ask.
    holding_ = message.messageId != 0;
    if (holding_) {
        held_ = message;
        // A message without a target comes back to this panel, as kMsgRecord and the tab messages
        // do.
        if (!held_.target) held_.target = this;
    }
    // Stopping comes first, because only stop() fills recording_ and sets unsaved_, which decide
    // whether there is anything to ask about.
    FinishRecording();
    if (unsaved_ && !recording_.empty()) {
        ask();
        return;
    }
    // Nothing was kept: nothing to lose.
    postHeld();
    leaveRecorderMode();
}

void RAudioPanel::ask() {
    if (warning_) return; // asked already
    // The dialog answered last time is freed only now, since its reply may have come from inside
    // its own Open.
    answeredWarning_.reset();
    warning_ = NewEaselWarning(this, kMsgWarningAnswer);
    if (!warning_) {
        // No question can be asked (a program without the dialog): the
        // take stays and the held message waits.
        plat::logf(plat::LogLevel::Warning, "sound panel: no question for the unsaved recording");
        return;
    }
    plat::logf(plat::LogLevel::Info, "sound panel: asks about the unsaved recording");
    // warning_ is set before Open because the reply may arrive during the call and is matched
    // against it. By the time Open returns warning_ may have been moved away, so nothing here uses
    // it afterwards.
    warning_->Open(kUnsavedWarning);
}

// The held state is cleared and copied out before posting, so a new hold set off by the message is
// not wiped out.
void RAudioPanel::postHeld() {
    if (holding_) {
        holding_ = false;
        RMessage m = held_;
        held_ = RMessage();
        PostToListener(m.target, m.messageId, m.data, m.value);
    }
}

void RAudioPanel::answered(int16_t answer) {
    plat::logf(plat::LogLevel::Info, "sound panel: the question answered %d", int(answer));
    // The take may have gone by the time the answer comes; then there is nothing left to decide.
    if (recording_.empty()) return;
    if (answer == kAnswerSave) {
        // Held messages stay where they are until the name is given and the save has worked.
        askName(kMsgNameGivenThenLeave);
        return;
    }
    if (answer == kAnswerDontSave) {
        // Must come before the held message is posted, or the same command would find an unsaved
        // take and ask again.
        unsaved_ = false;
        if (holding_) {
            // The held message carries out what was asked (it leaves the
            // recorder, which drops the take, when it switches away).
            leaveRecorderMode();
            postHeld();
        } else {
            leaveRecorderMode();
        }
        // Sends on a file command held by TellListener; with none held the message does nothing.
        PostToListener(this, kMsgDeliverHeld, nullptr, 0);
        return;
    }
    // Cancel: the child stays with her recording (and the tabs with the
    // kind shown).
    pressTabs();
    // Everything that waited is forgotten, so the command that raised the question is not carried
    // out later.
    holding_ = false;
    held_ = RMessage();
    holdingListener_ = false;
    heldListener_ = nullptr;
}

// A hidden button is left alone, because a reset would wake its hot spot.
void RAudioPanel::releaseButton(int16_t n) {
    if (RButton* button = RecorderButton(n); button && button->IsVisible())
        button->OnHotSpotEvent(RButton::kEventReset, 1);
}

// Save is usable only with an unsaved take that is neither being recorded nor played; otherwise it
// rests.
void RAudioPanel::updateRecorderButtons() {
    const bool busy = IsRecording() || IsPlayingRecording();
    if (RButton* save = RecorderButton(kSaveButton); save && save->IsVisible())
        save->OnHotSpotEvent(unsaved_ && !busy ? RButton::kEventReset : RButton::kEventSpend, 1);
}

void RAudioPanel::enterRecorderMode() {
    if (mode_ == kRecorderMode) return;
    // Set before layOut, which chooses the buttons by mode_.
    mode_ = kRecorderMode;
    DeletePreviewSound();
    if (Scroller()) Scroller()->Disable();
    // The strip sleeps under its cover while the recorder is shown.
    DeleteSprite(&cover_);
    cover_ = voCreate(RStandInToolPanel::kCardFlags, kRecorderCover, nullptr);
    // A sprite that could not be made is recorded as 0, so later code does not take it for a
    // cover.
    if (!LiveSprite(cover_)) cover_ = 0;
    layOut();
    plat::logf(plat::LogLevel::Info, "sound panel: recorder mode");
}

// Drops the take whether it was saved or not, so callers first settle needsQuestion() or have the
// answer. It may also be called in library mode, where it skips the cover and the strip but still
// resets the buttons.
void RAudioPanel::leaveRecorderMode() {
    // Playback stops before recording_ is cleared, since it was loaded from those bytes.
    if (playback_) playback_->Stop();
    playing_ = false;
    if (recorder_) recorder_.reset();
    recording_.clear();
    unsaved_ = false;
    showMeter(false);
    if (mode_ == kRecorderMode) {
        mode_ = kLibraryMode;
        DeleteSprite(&cover_);
        if (Scroller()) Scroller()->Enable();
        plat::logf(plat::LogLevel::Info, "sound panel: library mode");
    }
    releaseButton(kRecordButton);
    releaseButton(kStopButton);
    releaseButton(kPlayButton);
    layOut();
}

// The level is limited to 0 to 32767 and the result to 0 to kMeterSteps. A level of 8192, a
// quarter of full scale, gives half the steps; 328, a hundredth, still gives a tenth.
int RAudioPanel::MeterLength(int32_t level) {
    // Loudness by ear: a square root keeps quiet singing visible.
    const double share = std::sqrt(std::clamp(level, 0, 32767) / 32767.0);
    return std::clamp(int(share * kMeterSteps + 0.5), 0, kMeterSteps);
}

namespace {
// The draw callback is given only the sprite, so it finds the panel that owns the meter here. It
// is null when no meter has been shown.
RAudioPanel* gMeterPanel = nullptr;
}

void RAudioPanel::drawMeterSprite(vObject* sprite) {
    voDrawImages(sprite);
    if (!gMeterPanel || !sprite) return;
    const dcRect area = sprite->bounds;
    const int inset = 3;
    const int width = area.right - area.left - 2 * inset;
    // In a sprite 100 wide the bar has 94 to fill, so half of kMeterSteps draws 47. A meterShown_
    // of 0 or -1 gives no length and only the picture is drawn.
    const int length = width * gMeterPanel->meterShown_ / kMeterSteps;
    if (length <= 0) return;
    // The colour follows the share of the full meter in percent: up to 60 green, 61 to 85 yellow,
    // above that red.
    const int loud = gMeterPanel->meterShown_ * 100 / kMeterSteps;
    const dcColor colour = loud > 85   ? dcColorFromRGB(0xFF, 0x4F, 0x79)
                           : loud > 60 ? dcColorFromRGB(0xFF, 0xD2, 0x3F)
                                       : dcColorFromRGB(0x6B, 0xCB, 0x3D);
    dcFillRect({int16_t(area.left + inset), int16_t(area.top + inset), int16_t(area.left + inset + length),
                int16_t(area.bottom - inset)},
               colour, 0);
}

// Asking for the state already in place does nothing, so callers need not check. meterShown_
// starts at 0 with the meter and goes to -1 without one.
void RAudioPanel::showMeter(bool on) {
    if (on && !meter_) {
        meter_ = voCreateWithCallback(RStandInToolPanel::kCardFlags | kvoAutoHelp | kvoExtendedHelp, kMeterImage, nullptr, nullptr, nullptr,
                                      drawMeterSprite);
        if (vObject* o = LiveSprite(meter_)) {
            voSetAutoHelpId(o, kMeterHelp);
            voSetExtendedHelpId(o, kMeterHelp);
        } else {
            meter_ = 0;
        }
        gMeterPanel = this;
        meterShown_ = 0;
    } else if (!on && meter_) {
        DeleteSprite(&meter_);
        meter_ = 0;
        meterShown_ = -1;
        if (gMeterPanel == this) gMeterPanel = nullptr;
    }
}

void RAudioPanel::record() {
    // Movies have no recorder.
    if (IsRecording() || kind_ == 1) return;
    // The record command itself is held, so it comes back to this panel and starts the new take
    // once the old one is saved or dropped.
    if (unsaved_ && mode_ == kRecorderMode) {
        // A new take would lose the one not saved yet.
        holdAndAsk(RMessage(kMsgRecord, nullptr, 0));
        return;
    }
    enterRecorderMode();
    // As in leaveRecorderMode, playback stops before the bytes it was loaded from are cleared.
    if (playback_) playback_->Stop();
    playing_ = false;
    recording_.clear();
    unsaved_ = false;
    // Cleared before the recorder starts, or an end signal left from an earlier take would stop
    // the new one at the first idle call.
    recordingFinished = 0;
    recorder_ = recorderMaker() ? recorderMaker()() : std::make_unique<RRecord>();
    rate_ = kRate;
    bits_ = kBits;
    // The recorder may fall back to another rate and size, which the take
    // then has.
    int32_t status = recorder_ ? recorder_->SetFormat(kSeconds, &rate_, &bits_, kChannels) : -1;
    // Recording starts only if the format was accepted; a failure of either step ends in the same
    // branch.
    if (status == 0) status = recorder_->Record();
    if (status != 0) {
        // No microphone: nothing records and the button comes back up.
        plat::logf(plat::LogLevel::Info, "sound panel: no recording (%d)", int(status));
        // With recorder_ gone IsRecording() is false again, so the panel is not stuck as busy. It
        // stays in recorder mode.
        recorder_.reset();
        releaseButton(kRecordButton);
        updateRecorderButtons();
        return;
    }
    showMeter(true);
    updateRecorderButtons();
    plat::logf(plat::LogLevel::Info, "sound panel: recording at %d Hz, %d bits", int(rate_), int(bits_));
}

// Serves both playback and recording: playback is stopped first, and without a recorder the work
// ends there. With one, the samples are turned into a sound file in memory and kept in recording_.
void RAudioPanel::stop() {
    if (IsPlayingRecording()) {
        playback_->Stop();
        releaseButton(kPlayButton);
    }
    playing_ = false;
    releaseButton(kStopButton);
    if (!recorder_) {
        updateRecorderButtons();
        return;
    }
    showMeter(false);
    releaseButton(kRecordButton);
    recordingFinished = 0;
    memObject* taken = recorder_->TakeRecording();
    const uint32_t bytes = recorder_->RecordedBytes();
    // Uses the rate and size the recorder settled on, which may differ from kRate and kBits.
    const uint32_t kept = KeptBytesOfRecording(bytes, rate_, kChannels, bits_);
    recording_.clear();
    uint32_t size = 0;
    uint16_t code = 0;
    // If there are no samples or none are to be kept, no container is made, recording_ stays empty
    // and unsaved_ ends up false, so no question is asked later.
    void* container = taken && kept > 0
                          ? vdSoundImportSamples(memDerefHandle(taken), kept, bits_, kChannels, uint32_t(rate_),
                                                 kvdImportConvert, &size, &code)
                          : nullptr;
    if (container) {
        const auto* b = static_cast<const uint8_t*>(container);
        // The bytes are copied, so the container can be freed at once.
        recording_.assign(b, b + size);
        memFreePtr(container);
    }
    unsaved_ = !recording_.empty();
    plat::logf(plat::LogLevel::Info, "sound panel: recorded %u bytes, kept %u", unsigned(bytes),
               unsigned(kept));
    recorder_.reset();
    // Comes after the reset, because while recorder_ exists the panel counts as busy and the save
    // button would be put to rest.
    updateRecorderButtons();
}

void RAudioPanel::play() {
    if (recording_.empty() || IsRecording()) return;
    // One playback object is kept and loaded again for each play.
    if (!playback_) playback_ = std::make_unique<RSound>(0, 0, nullptr);
    playback_->LoadFromMemory(recording_.data(), uint32_t(recording_.size()));
    playback_->SetVolume(0x10000);
    const int32_t status = playback_->Play();
    // Remembers that playback was started; Idle compares it with the real state to notice when the
    // sound has ended.
    playing_ = status == 0;
    plat::logf(plat::LogLevel::Info, "sound panel: the recording plays (%d)", int(status));
}

void RAudioPanel::askName(uint32_t reply) {
    if (recording_.empty() || IsRecording() || !nameDialogMaker()) return;
    // The reply id tells the dialog which message to send back. nameDialog_ is set before Open,
    // since the reply is matched against its identity.
    nameDialog_ = nameDialogMaker()(this, reply);
    if (!nameDialog_) return;
    tString initial;
    GetLocalizedString(initial, "NavigationStrings", "defaultFileName");
    nameDialog_->Open(0, initial.cString() ? initial.cString() : "", nullptr, 0);
}

// Gives no result: success shows in unsaved_ turning false, which the caller checks. Each early
// return and each failed write leaves the take as it was, so the child can try again.
void RAudioPanel::save(const std::string& name) {
    auto* portfolio = dynamic_cast<RPortfolio*>(GetCurrentUser());
    if (!portfolio || recording_.empty()) return;
    portfolio->OpenLibrary(kSounds);
    const fileSpec file = portfolio->GetLibraryFile(kSounds);
    const std::string path = file.path() ? file.path() : "";
    if (path.empty()) return;
    // Each step below runs only while this is 0, so it ends up holding the first failure. The
    // block closes the library object before the panel opens the same file again.
    int32_t code = 0;
    {
        // The library is written through its full path: no change of the
        // current folder, which other threads share.
        RLibrary library(file, kSounds, false, true);
        // A header that cannot be read leads to a new file, as with the child's first sound.
        if (library.ReadHeader() != 0) code = library.CreateFile();
        int16_t id = 0;
        if (code == 0)
            code = library.AddItem(0, kSounds, nullptr, recording_.data(), uint32_t(recording_.size()),
                                   {0, 0, 48, 48}, 0, name.c_str(), &id);
        if (code == 0) code = library.Flush();
    }
    plat::logf(plat::LogLevel::Info, "sound panel: saved \"%s\" (%d)", name.c_str(), int(code));
    if (code != 0) {
        RParamText param("library-file", std::filesystem::path(path).filename().string().c_str());
        // 10311 is told as a missing library, 10407 and 10300 as a locked one, and every other
        // code as a full disk.
        TellChild("FileStrings", code == 10311                  ? "CantFindLibrary"
                                 : code == 10407 || code == 10300 ? "CantSaveLibraryChanges_Locked"
                                                                  : "CantSaveSound_NotEnoughDiskSpace");
        return;
    }
    // The take is let go only here, after the flush has succeeded.
    recording_.clear();
    unsaved_ = false;
    // The child's library shows, its new sound (the last) chosen.
    InvalidateLibraryList();
    // The list is built anew before the name is looked up, because the first save may have created
    // the library file.
    BuildLibraryList();
    const std::string stem = std::filesystem::path(path).stem().string();
    const int16_t index = IndexOfName(stem);
    if (index >= 0) SwitchLibrary(index);
    // The strip and its entries are checked, since the switch above is skipped when the name is
    // not found.
    if (Scroller() && !Entries().empty()) {
        const int16_t last = int16_t(Entries().size() - 1);
        Scroller()->ScrollToItem(last);
        Scroller()->SelectItem(last, false);
        ShowItemCaption(Entries().back().itemId);
    }
}

// Needs the child's own library, a chosen sound and a panel not in small-kids mode; otherwise
// nothing happens, not even the question.
void RAudioPanel::deleteSound() {
    if (!Library() || !LibraryIsUsers() || CurrentItem() < 0 || SmallKids()) return;
    if (Ask("ContentStrings", "DeleteSound", 4099) != 1) return;
    const int32_t code = Library()->RemoveItem(CurrentItem());
    plat::logf(plat::LogLevel::Info, "sound panel: sound %d deleted (%d)", int(CurrentItem()),
               int(code));
    // Only a locked library is told to the child; other failures are just logged.
    if (code == 10300 || code == 10407) {
        RParamText param("library-file",
                         std::filesystem::path(LibraryPath()).filename().string().c_str());
        TellChild("FileStrings", "CantSaveLibraryChanges_Locked");
    }
    // Reloads after a failure too, so the strip shows what the file really holds. The chosen item
    // is then asked for again, as it may have changed.
    ReloadLibrary();
    if (CurrentItem() >= 0) ShowItemCaption(CurrentItem());
}

void RAudioPanel::Idle(uint32_t now) {
    RLibPanel::Idle(now);
    // The longest recording reached (every buffer came back): as if stop
    // were pressed.
    if (recorder_ && recordingFinished.exchange(0)) stop();
    if (meter_ && recorder_) {
        const int length = MeterLength(RRecord::Level());
        // The sprite is repainted only when the bar's length changes, not at each idle call.
        if (length != meterShown_) {
            meterShown_ = length;
            if (vObject* sprite = LiveSprite(meter_)) vdInvalidateRect(sprite->bounds);
        }
    }
    // playing_ is still set but the sound has stopped, so it ran to its end: the play button comes
    // up and save may be used again.
    if (playing_ && !IsPlayingRecording()) {
        playing_ = false;
        releaseButton(kPlayButton);
        updateRecorderButtons();
    }
    // The page's sound may come and go by undo, the edited movie by a click.
    UpdateTools();
}

void RAudioPanel::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
    case kMsgToggleRecorder:
        if (mode_ == kRecorderMode) {
            // Leaving the recorder by its own button also asks first, with no message to carry out
            // afterwards.
            if (needsQuestion()) holdAndAsk(RMessage());
            else leaveRecorderMode();
        } else {
            enterRecorderMode();
        }
        updateRecorderButtons();
        return;
    case kMsgRecord:
        record();
        return;
    case kMsgStop:
        stop();
        return;
    case kMsgPlay:
        play();
        return;
    case kMsgSaveRecording:
        askName();
        return;
    case kMsgAskUnsaved:
        ask();
        return;
    case kMsgWarningAnswer:
        // A reply from any dialog other than the open one is ignored.
        if (warning_ && message.data == warning_->Identity()) {
            const int16_t answer = warning_->Answer();
            // The reply may come from inside the dialog's Open: it goes
            // with the next question or the panel.
            answeredWarning_ = std::move(warning_);
            // Called after warning_ has been emptied, so that a new question can be asked from
            // here on.
            answered(answer);
        }
        return;
    case kMsgNameGiven:
    case kMsgNameGivenThenLeave:
        if (nameDialog_ && message.data == nameDialog_->Identity()) {
            // The answer and the name are copied out before the dialog is destroyed.
            const bool accepted = nameDialog_->Answer() == kNameAccepted;
            const std::string name = nameDialog_->Name();
            nameDialog_.reset();
            // Without a name nothing is saved or lost: the take and any held message stay.
            if (!accepted) return;
            save(name);
            if (unsaved_) return; // not saved: the take and what waits stay
            postHeld();
            // Kept: the recorder makes way for the child's sounds again.
            leaveRecorderMode();
            PostToListener(this, kMsgDeliverHeld, nullptr, 0);
        }
        return;
    case kMsgDeliverHeld:
        if (holdingListener_) {
            // Cleared before delivery, so the command goes out once. It goes to the base's
            // TellListener, past the check in this class that held it.
            holdingListener_ = false;
            RMessage m = heldListenerMessage_;
            CListener* listener = heldListener_;
            heldListener_ = nullptr;
            if (listener) RLibPanel::TellListener(m, listener);
        }
        return;
    case kMsgDeleteSound:
        deleteSound();
        return;
    case kMsgRemovePageSound:
        if (ToolLive(kToolUnpage)) removePageSound();
        return;
    case kMsgSoundFromFile:
    case kMsgSongFromMusic:
        // The button's look is tested again here, which also keeps small children from files and
        // the music folder.
        if (!ToolLive(message.messageId == kMsgSoundFromFile ? kToolSoundFile : kToolSong)) return;
        DeletePreviewSound();
        toEasel(kMsgEaselMenuCommand,
                message.messageId == kMsgSoundFromFile ? kMenuSoundFromFile : kMenuSongFromMusic);
        return;
    case kMsgMovieFromFile:
        if (ToolLive(kToolMovieFile)) toEasel(kMsgEaselMenuCommand, kMenuMovieFromFile);
        return;
    case kMsgFilm:
        if (ToolLive(kToolFilm)) toEasel(kMsgRecordVideo, 0);
        return;
    case kMsgPlayMovie:
        // Asks for the movie afresh instead of testing the tool's look, which may be as old as the
        // last idle call.
        if (EditedMovie()) toEasel(kMsgPlaySelected, 0);
        return;
    case kMsgMovieFrame:
        if (RPageObject* movie = EditedMovie(); movie && Canvas()) {
            ClearDoubleClickPlacement();
            RMessage frame(kMsgMovieFrameWindow, movie, 0);
            Canvas()->ListenToMessage(frame, 0);
        }
        return;
    case kMsgDrop:
        // The base handles the drop first; the tools are then brought up to date without waiting
        // for the next idle call.
        RLibPanel::ListenToMessage(message, value);
        UpdateTools();
        return;
    case kMsgShowSounds:
        // The tab message is held and comes back here after the answer. By then no take is left,
        // so the switch goes through.
        if (needsQuestion()) return holdAndAsk(message);
        leaveRecorderMode();
        showKind(0);
        return;
    case kMsgShowMovies:
        if (needsQuestion()) return holdAndAsk(message);
        leaveRecorderMode();
        showKind(1);
        return;
    case kMsgChooseLibrary:
    case kMsgNameButton:
    case kMsgPrevious:
    case kMsgNext:
        // Another library would lose the take.
        if (needsQuestion()) return holdAndAsk(message);
        // The recorder may be open without a take; it is closed before the strip changes.
        if (mode_ == kRecorderMode) leaveRecorderMode();
        RLibPanel::ListenToMessage(message, value);
        return;
    case kMsgOpenLibrary:
        // The first library opened is the easel's choice. If movies were shown last, that message
        // is dropped and the movie library opened instead; later ones pass through.
        if (firstOpen_) {
            firstOpen_ = false;
            if (kind_ == 1) {
                showKind(1);
                return;
            }
        }
        // Passes the panel's own content type in place of the value received.
        RLibPanel::ListenToMessage(message, int(ContentType()));
        return;
    default:
        RLibPanel::ListenToMessage(message, value);
        return;
    }
}

} // namespace Pictorion
