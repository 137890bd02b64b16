#pragma once
// The progress of one movie export: the program's progress dialog, driven
// through a stack of stages. Each stage owns a share of the stage around
// it; its own progress runs from 0 to 100 % of that share, so a slide's
// frames, its spoken text and its sounds each move the bar by their part.
// One instance exists at a time, made by Get and gone with ReleaseIfIdle.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pictorion {

// The dialog as the program shows it: stage 0 opens it, 1 sets the
// fraction done (16.16; a nonzero answer is the child's Cancel), 2 closes
// it. None by default; the program gives its progress dialog.
using MovieExportProgress = int16_t (*)(int16_t stage, int32_t fraction);
// The previous one.
MovieExportProgress SetMovieExportProgress(MovieExportProgress progress);

// The video editor's progress dialog, as its observer table calls it:
// notification 0 opens it, 1 (process 1) sets the fraction done (16.16;
// true is the child's Cancel), 4 closes it. The video-editor export gives
// it for the time it runs; none by default.
using VideoEditorExportProgress = bool (*)(void* info, int32_t processCode, const char* name,
                                           const char* description, int32_t notification,
                                           int32_t doneBy, int16_t* progressState);
// The previous one.
VideoEditorExportProgress SetVideoEditorExportProgress(VideoEditorExportProgress progress);

class ExportProgress {
  public:
    // The video editor's progress dialog (mode 0) and the movie export's
    // own dialog (mode 200). Get answers the instance there is whatever
    // mode is asked, so a movie made for the video editor reports into the
    // video editor's bar.
    static constexpr int16_t kVideoEditorMode = 0;
    static constexpr int16_t kMovieMode = 200;
    static constexpr int32_t kCancelled = -128;
    static constexpr int32_t kNoDialog = 1;

    // The instance, made (and its dialog opened) on first use.
    static ExportProgress* Get(int16_t mode);
    // The instance, or none.
    static ExportProgress* Current();
    // Destroys the instance (closing its dialog) when no stage is open.
    static void ReleaseIfIdle();

    // A stage of `share` percent of the current one begins where the bar
    // stands; PopStage ends it with the bar at its end.
    void PushStage(double share);
    void PopStage();
    // The innermost stage's progress set to, or moved on by, `percent`:
    // 0, -128 once Cancel was chosen, 1 without a dialog.
    int32_t SetStageProgress(double percent);
    int32_t Advance(double percent);

    // Where the bar stands, 0 ... 100.
    double Value() const;
    size_t Depth() const { return stages_.size(); }
    int16_t Mode() const { return mode_; }

  private:
    explicit ExportProgress(int16_t mode);
    ~ExportProgress();
    int32_t show();

    // What the stage around an open one had.
    struct Stage {
        double base, scale;
    };
    int16_t mode_;
    MovieExportProgress dialog_ = nullptr;
    VideoEditorExportProgress editorDialog_ = nullptr;
    std::vector<Stage> stages_;
    double scale_ = 1.0;  // the innermost stage's share of the whole bar
    double base_ = 0.0;   // the bar when the innermost stage began
    double progress_ = 0; // within the innermost stage, percent
    bool cancelled_ = false;
};

// The watch as the cursor while a movie is written, the arrow again after.
class WatchCursor {
  public:
    WatchCursor();
    ~WatchCursor();
    WatchCursor(const WatchCursor&) = delete;
    WatchCursor& operator=(const WatchCursor&) = delete;
};

} // namespace Pictorion
