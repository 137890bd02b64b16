#include "panels/RAudioPanel.h"

#include "audio/RRecord.h"
#include "audio/RSound.h"
#include "documents/library/RLibrary.h"
#include "documents/library/RLibraryMgr.h"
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

#include <filesystem>
#include <string>

namespace Pictorion {

namespace {

constexpr uint32_t kSounds = fourCC("tWAV");
constexpr uint32_t kMovies = fourCC("tMOV");
using Prefs = RPanelPrefsTmpl<RAudioPanel::tSoundsAndMoviesSaveData>;
static_assert(sizeof(RAudioPanel::tSoundsAndMoviesSaveData) == 3 * sizeof(int16_t));
constexpr int16_t kRecordButton = 0, kStopButton = 1, kPlayButton = 2;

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

void RAudioPanel::SetRecorderMaker(RecorderMaker maker) {
    recorderMaker() = std::move(maker);
}

RAudioPanel::RAudioPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries,
                         bool smallKids)
    : RLibPanel(easel, canvas, libraries, kSenderId, RToolPanelKind::Sound), smallKids_(smallKids) {
    SetLibraryButtons(18901);
    SetContentType(kSounds);
}

RAudioPanel::~RAudioPanel() {
    SaveSettings();
    playback_.reset();
    recorder_.reset();
}

int16_t RAudioPanel::Open() {
    RLibPanel::Open();
    LoadButtonsInto(kTabButtons, &tabs_, &tabCount_);
    LoadButtonsInto(kRecorderButtons, &recorderButtons_, &recorderCount_);
    Register(EventMask() | kInputIdle);
    // The tab shown last; the easel's first library follows (5568).
    Prefs prefs(kSection);
    const int16_t* values = prefs.GetValues();
    kind_ = values && values[0] == 1 ? 1 : 0;
    second_ = values && values[0] >= 0 && values[2] >= 0 ? values[2] : 0;
    pressTabs();
    return 0;
}

void RAudioPanel::pressTabs() {
    for (int16_t n = 0; n < tabCount_ && size_t(n) < tabs_.size(); ++n)
        if (RButton* tab = tabs_[size_t(n)].get())
            tab->OnHotSpotEvent(n == kind_ ? RButton::kEventSelect : RButton::kEventReset, 1);
}

int16_t RAudioPanel::RestoreSettings() {
    return RLibPanel::RestoreSettings();
}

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
        return;
    }
    RMessage open(kMsgOpenLibrary, const_cast<char*>(path.c_str()), int16_t(location));
    RLibPanel::ListenToMessage(open, int(type));
    plat::logf(plat::LogLevel::Info, "sound panel: %s shown", kind == 1 ? "movies" : "sounds");
}

// ---- the recorder --------------------------------------------------------------------

bool RAudioPanel::IsRecording() const {
    return recorder_ && recorder_->recording();
}

bool RAudioPanel::IsPlayingRecording() const {
    return playback_ && playback_->playing();
}

bool RAudioPanel::IsRecordingOrPending() {
    return IsRecording();
}

void RAudioPanel::DeferMessage(RMessage& message) {
    // The recording ends first; the message then goes on through the queue,
    // once this panel's part in the easel's handling is over.
    FinishRecording();
    if (message.target) PostToListener(message.target, message.messageId, message.data, message.value);
}

void RAudioPanel::FinishRecording() {
    if (IsRecording()) stop();
}

void RAudioPanel::releaseButton(int16_t n) {
    if (n < recorderCount_ && size_t(n) < recorderButtons_.size())
        if (RButton* button = recorderButtons_[size_t(n)].get())
            button->OnHotSpotEvent(RButton::kEventReset, 1);
}

void RAudioPanel::record() {
    if (IsRecording()) return;
    if (playback_) playback_->Stop();
    DeletePreviewSound();
    recorder_ = recorderMaker() ? recorderMaker()() : std::make_unique<RRecord>();
    const int32_t status = recorder_ ? recorder_->SetFormat(kSeconds, kRate, kRate, kBits, kChannels) : -1;
    if (status != 0 || recorder_->Record() != 0) {
        // No microphone: nothing records and the button comes back up.
        plat::logf(plat::LogLevel::Info, "sound panel: no recording (%d)", int(status));
        recorder_.reset();
        releaseButton(kRecordButton);
        return;
    }
    plat::logf(plat::LogLevel::Info, "sound panel: recording");
}

void RAudioPanel::stop() {
    if (IsPlayingRecording()) {
        playback_->Stop();
        releaseButton(kPlayButton);
    }
    releaseButton(kStopButton);
    if (!recorder_) return;
    if (recorder_->recording()) recorder_->Stop();
    releaseButton(kRecordButton);
    const std::vector<int16_t> kept =
        KeptPartOfRecording(recorder_->TakeRecording(), recorder_->Rate(), recorder_->Channels());
    recording_.clear();
    uint32_t size = 0;
    uint16_t code = 0;
    void* container = kept.empty() ? nullptr
                                   : vdSoundImportSamples(kept.data(), uint32_t(kept.size() * 2),
                                                          kBits, recorder_->Channels(),
                                                          uint32_t(recorder_->Rate()),
                                                          kvdImportConvert, &size, &code);
    if (container) {
        const auto* bytes = static_cast<const uint8_t*>(container);
        recording_.assign(bytes, bytes + size);
        memFreePtr(container);
    }
    unsaved_ = !recording_.empty();
    plat::logf(plat::LogLevel::Info, "sound panel: recorded %zu samples", kept.size());
    recorder_.reset();
}

void RAudioPanel::play() {
    if (recording_.empty() || IsRecording()) return;
    if (!playback_) playback_ = std::make_unique<RSound>(0, 0, nullptr);
    playback_->LoadFromMemory(recording_.data(), uint32_t(recording_.size()));
    playback_->SetVolume(0x10000);
    const int32_t status = playback_->Play();
    playing_ = status == 0;
    plat::logf(plat::LogLevel::Info, "sound panel: the recording plays (%d)", int(status));
}

void RAudioPanel::askName() {
    if (recording_.empty() || IsRecording() || !nameDialogMaker()) return;
    nameDialog_ = nameDialogMaker()(this, kMsgNameGiven);
    if (!nameDialog_) return;
    tString initial;
    GetLocalizedString(initial, "NavigationStrings", "defaultFileName");
    nameDialog_->Open(0, initial.cString() ? initial.cString() : "", nullptr, 0);
}

void RAudioPanel::save(const std::string& name) {
    auto* portfolio = dynamic_cast<RPortfolio*>(GetCurrentUser());
    if (!portfolio || recording_.empty()) return;
    portfolio->OpenLibrary(kSounds);
    const fileSpec file = portfolio->GetLibraryFile(kSounds);
    const std::string path = file.path() ? file.path() : "";
    if (path.empty()) return;
    int32_t code = 0;
    {
        // The library is written through its full path: no change of the
        // current folder, which other threads share.
        RLibrary library(file, kSounds, false, true);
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
        TellChild("FileStrings", code == 10311                  ? "CantFindLibrary"
                                 : code == 10407 || code == 10300 ? "CantSaveLibraryChanges_Locked"
                                                                  : "CantSaveSound_NotEnoughDiskSpace");
        return;
    }
    recording_.clear();
    unsaved_ = false;
    // The child's library shows, its new sound (the last) chosen.
    InvalidateLibraryList();
    BuildLibraryList();
    const std::string stem = std::filesystem::path(path).stem().string();
    const int16_t index = IndexOfName(stem);
    if (index >= 0) SwitchLibrary(index);
    if (Scroller() && !Entries().empty()) {
        const int16_t last = int16_t(Entries().size() - 1);
        Scroller()->ScrollToItem(last);
        Scroller()->SelectItem(last, false);
        ShowItemCaption(Entries().back().itemId);
    }
}

void RAudioPanel::deleteSound() {
    if (!Library() || !LibraryIsUsers() || CurrentItem() < 0 || SmallKids()) return;
    if (Ask("ContentStrings", "DeleteSound", 4099) != 1) return;
    const int32_t code = Library()->RemoveItem(CurrentItem());
    plat::logf(plat::LogLevel::Info, "sound panel: sound %d deleted (%d)", int(CurrentItem()),
               int(code));
    if (code == 10300 || code == 10407) {
        RParamText param("library-file",
                         std::filesystem::path(LibraryPath()).filename().string().c_str());
        TellChild("FileStrings", "CantSaveLibraryChanges_Locked");
    }
    ReloadLibrary();
    if (CurrentItem() >= 0) ShowItemCaption(CurrentItem());
}

void RAudioPanel::Idle(uint32_t now) {
    RLibPanel::Idle(now);
    // The longest recording reached: as if stop were pressed.
    if (recorder_ && recorder_->recordingFinished()) stop();
    if (playing_ && !IsPlayingRecording()) {
        playing_ = false;
        releaseButton(kPlayButton);
    }
}

void RAudioPanel::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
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
    case kMsgNameGiven:
        if (nameDialog_ && message.data == nameDialog_->Identity()) {
            const bool accepted = nameDialog_->Answer() == kNameAccepted;
            const std::string name = nameDialog_->Name();
            nameDialog_.reset();
            if (accepted) save(name);
        }
        return;
    case kMsgDeleteSound:
        deleteSound();
        return;
    case kMsgShowSounds:
        showKind(0);
        return;
    case kMsgShowMovies:
        showKind(1);
        return;
    case kMsgOpenLibrary:
        if (firstOpen_) {
            firstOpen_ = false;
            if (kind_ == 1) {
                showKind(1);
                return;
            }
        }
        RLibPanel::ListenToMessage(message, int(ContentType()));
        return;
    default:
        RLibPanel::ListenToMessage(message, value);
        return;
    }
}

} // namespace Pictorion
