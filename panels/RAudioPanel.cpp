#include "panels/RAudioPanel.h"

#include "audio/RRecord.h"
#include "audio/RSound.h"
#include "documents/library/RLibraryMgr.h"
#include "framework/memory/memPtr.h"
#include "vdriver/sound/vdSoundImport.h"
#include "documents/prefs/RPanelPrefs.h"
#include "interface/buttons/RButton.h"
#include "platform/core/Log.h"

#include <string>

namespace Pictorion {

namespace {

constexpr uint32_t kSounds = fourCC("tWAV");
constexpr uint32_t kMovies = fourCC("tMOV");
using Prefs = RPanelPrefsTmpl<RAudioPanel::tSoundsAndMoviesSaveData>;
static_assert(sizeof(RAudioPanel::tSoundsAndMoviesSaveData) == 3 * sizeof(int16_t));
constexpr int16_t kRecordButton = 0, kStopButton = 1, kPlayButton = 2;

RAudioPanel::RecorderMaker& recorderMaker() {
    static RAudioPanel::RecorderMaker maker;
    return maker;
}

} // namespace

void RAudioPanel::SetRecorderMaker(RecorderMaker maker) {
    recorderMaker() = std::move(maker);
}

RAudioPanel::RAudioPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries)
    : RLibPanel(easel, canvas, libraries, kSenderId, RToolPanelKind::Sound) {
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
