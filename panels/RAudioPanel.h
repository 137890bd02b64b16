#pragma once
// Pictorion::RAudioPanel: the sound button's library panel. Two tabs show
// the sound libraries or the movie libraries; a clicked sound plays, and a
// sound or movie dragged onto the picture becomes its object. The tab shown
// last is shown again the next time.

#include "panels/RLibPanel.h"
#include "paintzone/easel/REaselPictures.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Pictorion {

class RRecord;
class RSound;

class RAudioPanel : public RLibPanel {
  public:
    static constexpr uint32_t kSenderId = fourCC("AUDI");
    static constexpr const char* kSection = "1096107081";
    static constexpr uint32_t kMsgShowSounds = 304;
    static constexpr uint32_t kMsgShowMovies = 305;
    // The tabs: sounds, then movies.
    static constexpr int16_t kTabButtons = 678;
    // The recorder: record, stop, play.
    static constexpr int16_t kRecorderButtons = 679;
    static constexpr uint32_t kMsgRecord = 201;
    static constexpr uint32_t kMsgStop = 202;
    static constexpr uint32_t kMsgPlay = 203;
    static constexpr uint32_t kMsgDeleteSound = 208;
    static constexpr uint32_t kMsgNameGiven = 209;
    // The save button: the name dialog for the recording.
    static constexpr uint32_t kMsgSaveRecording = 206;
    static constexpr int16_t kNameAccepted = 1396;
    static constexpr int32_t kSeconds = 90;
    static constexpr int32_t kRate = 44100;
    static constexpr int16_t kBits = 16;
    static constexpr int16_t kChannels = 1;
    using RecorderMaker = std::function<std::unique_ptr<RRecord>()>;
    // Where the panel's recorders come from (tests: a fake); an empty
    // maker puts the capture service's back.
    static void SetRecorderMaker(RecorderMaker maker);
    // The recording's name dialog, which the program installs (the shell's
    // sound-name dialog); without one the recording cannot be saved.
    static void SetSoundNameDialogMaker(REaselNameDialogMaker maker);

    struct tSoundsAndMoviesSaveData {
        int16_t kind;   // 0 sounds, 1 movies
        int16_t upper;  // always 0
        int16_t second; // kept as read
    };

    RAudioPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries,
                bool smallKids = false);
    ~RAudioPanel() override;

    // The sounds' library panel with its tabs.
    int16_t Open() override;
    void ListenToMessage(RMessage& message, int value) override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;

    // The recorder's end is polled.
    void Idle(uint32_t now) override;
    // While recording: the easel's tool switches and the like wait for
    // the recording's end.
    bool IsRecordingOrPending() override;
    void DeferMessage(RMessage& message) override;
    void FinishRecording() override;

    // 0 sounds, 1 movies.
    int16_t ShownKind() const { return kind_; }
    // The recording's sound container, empty when none.
    const std::vector<uint8_t>& Recording() const { return recording_; }
    bool IsRecording() const;
    bool IsPlayingRecording() const;

  private:
    void showKind(int16_t kind);
    void pressTabs();
    void record();
    void stop();
    void play();
    void askName();
    // The recording goes into the child's own sound library under `name`,
    // which then shows with the new sound chosen.
    void save(const std::string& name);
    void deleteSound();
    bool SmallKids() const { return smallKids_; }
    void releaseButton(int16_t n);

    RButtonArray tabs_;
    int16_t tabCount_ = 0;
    int16_t kind_ = 0;
    int16_t second_ = 0;
    bool firstOpen_ = true;
    bool smallKids_ = false;
    RButtonArray recorderButtons_;
    int16_t recorderCount_ = 0;
    std::unique_ptr<RRecord> recorder_;
    std::unique_ptr<RSound> playback_;
    std::vector<uint8_t> recording_;
    bool unsaved_ = false;
    bool playing_ = false;
    std::unique_ptr<REaselNameDialog> nameDialog_;
};

} // namespace Pictorion
