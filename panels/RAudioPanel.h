#pragma once
// Pictorion::RAudioPanel: the sound button's library panel. Two tabs show
// the sound libraries or the movie libraries; a clicked sound plays, and a
// sound or movie dragged onto the picture becomes its object. The tab shown
// last is shown again the next time.
//
// The recorder: record puts the panel in recorder mode (the strip still,
// a level meter while the microphone is heard), stop keeps the take, play
// plays it, save keeps it under a name in the child's own sounds. Whatever
// would lose an unsaved take (another tab or library, another tool, a quit)
// first asks the easel's question 7549: save it, drop it, or stay.

#include "panels/RLibPanel.h"
#include "paintzone/easel/REaselPictures.h"
#include "paintzone/easel/REaselWarning.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Pictorion {

class RPageObject;
class RRecord;
class RSound;
class RSoundPageObject;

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
    static constexpr uint32_t kMsgToggleRecorder = 200;
    static constexpr uint32_t kMsgWarningAnswer = 207;
    static constexpr uint32_t kMsgNameGivenThenLeave = 210;
    static constexpr uint32_t kMsgAskUnsaved = 214;
    static constexpr uint32_t kMsgDeliverHeld = 215;
    static constexpr uint32_t kMsgFileCommand = 6660;
    static constexpr int16_t kUnsavedWarning = 7549;
    static constexpr int16_t kAnswerSave = 1702;
    static constexpr int16_t kAnswerDontSave = 1703;
    static constexpr int16_t kMeterImage = 18274;
    static constexpr int16_t kMeterHelp = 48;
    // The hints: the name button's with sounds and with movies, and the
    // caption's and the items' while the library shows.
    static constexpr int16_t kSoundsNameHelp = 41, kMoviesNameHelp = 216;
    static constexpr int16_t kCaptionHelp = 201, kItemHelp = 47;
    // The cover over the strip while the recorder is shown.
    static constexpr int16_t kRecorderCover = 18043;
    // The boards under the sounds' and the movies' strips.
    static constexpr int16_t kSoundsBoard = 18042;
    static constexpr int16_t kMoviesBoard = 18356;
    // The tools: the page's sound off the page, a sound from a file, a
    // song from the music folder; a movie from a file, film it, the chosen
    // movie plays, its frame.
    static constexpr int16_t kToolButtons = 680;
    enum Tool : int16_t {
        kToolUnpage,
        kToolSoundFile,
        kToolSong,
        kToolMovieFile,
        kToolFilm,
        kToolPlayMovie,
        kToolMovieFrame,
        kToolCount
    };
    static constexpr uint32_t kMsgRemovePageSound = 211;
    static constexpr uint32_t kMsgSoundFromFile = 212;
    static constexpr uint32_t kMsgSongFromMusic = 213;
    static constexpr uint32_t kMsgPlayMovie = 307;
    static constexpr uint32_t kMsgMovieFromFile = 308;
    static constexpr uint32_t kMsgFilm = 309;
    static constexpr uint32_t kMsgMovieFrame = 310;
    // The button ranges the layouts show, hide and rest: the take's
    // buttons (stop, play, keep), shown only with the recorder; what rests
    // while the recorder is shown (delete); the tools, away while it is.
    static constexpr int16_t kTakeRange = 1, kLibraryRange = 2, kToolRange = 3;
    static constexpr int16_t kLibraryMode = 'X';
    static constexpr int16_t kRecorderMode = 'Y';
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
    // A file command (6660) waits for the unsaved question.
    void TellListener(RMessage& message, CListener* other) override;

    // 0 sounds, 1 movies.
    int16_t ShownKind() const { return kind_; }
    // The recording's sound container, empty when none.
    const std::vector<uint8_t>& Recording() const { return recording_; }
    bool IsRecording() const;
    bool IsPlayingRecording() const;
    bool IsUnsaved() const { return unsaved_; }
    int16_t Mode() const { return mode_; }
    // The level meter's stage object while recording, else 0.
    int16_t Meter() const { return meter_; }
    // The strip's cover's stage object in recorder mode, else 0.
    int16_t Cover() const { return cover_; }
    void SetEnabled(int16_t value) override;
    // The tool button, the recorder's (record, stop, play, keep, delete).
    RButton* ToolButton(int16_t n) const;
    RButton* RecorderButton(int16_t n) const;
    // Whether a tool can be pressed now: shown, and not spent.
    bool ToolLive(int16_t n) const;
    // The page's sound of the open library's kind, or none.
    RSoundPageObject* PageSound() const;
    // The movie chosen on the page, or none.
    RPageObject* EditedMovie() const;
    // The tools follow the page and the edited object (also on idle).
    void UpdateTools();
    // The meter's length in 0..kMeterSteps, from the recorder's level.
    static constexpr int kMeterSteps = 20;
    static int MeterLength(int32_t level);

  private:
    void showKind(int16_t kind);
    // The layout of the mode and kind: board, ranges, the kind's tools.
    void layOut();
    void removePageSound();
    void toEasel(uint32_t id, int16_t value);
    void pressTabs();
    void record();
    void stop();
    void play();
    void askName(uint32_t reply = kMsgNameGiven);
    // Whether an action would lose a take: recording, or unsaved in
    // recorder mode.
    bool needsQuestion() const;
    // Keeps the message (none for id 0), ends a running recording and asks
    // the unsaved question; a take that came out empty asks nothing and the
    // message goes on at once.
    void holdAndAsk(const RMessage& message);
    void ask();
    void answered(int16_t answer);
    void postHeld();
    void enterRecorderMode();
    void leaveRecorderMode();
    void showMeter(bool on);
    void updateRecorderButtons();
    static void drawMeterSprite(vObject* sprite);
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
    RButtonArray toolButtons_;
    int16_t toolCount_ = 0;
    // Each tool's last look: -1 unknown, 0 hidden, 1 spent, 2 live.
    int8_t toolLook_[kToolCount] = {-1, -1, -1, -1, -1, -1, -1};
    int16_t recorderCount_ = 0;
    std::unique_ptr<RRecord> recorder_;
    std::unique_ptr<RSound> playback_;
    std::vector<uint8_t> recording_;
    int32_t rate_ = kRate;
    int16_t bits_ = kBits;
    int16_t mode_ = kLibraryMode;
    int16_t meter_ = 0;
    int16_t cover_ = 0;
    int meterShown_ = -1;
    bool unsaved_ = false;
    // The message waiting for the unsaved question's answer, and a file
    // command with its listener (delivered by 215).
    bool holding_ = false;
    RMessage held_;
    bool holdingListener_ = false;
    RMessage heldListenerMessage_;
    CListener* heldListener_ = nullptr;
    std::unique_ptr<REaselWarning> warning_;
    std::unique_ptr<REaselWarning> answeredWarning_;
    bool playing_ = false;
    std::unique_ptr<REaselNameDialog> nameDialog_;
};

} // namespace Pictorion
