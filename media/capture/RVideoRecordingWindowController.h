#pragma once
// The video recording window: the child sees herself in the camera's live
// picture, presses Record (a 3-2-1 first), Stop, watches the recording and
// puts it on her picture as a movie. The camera and microphone popups come
// from two shared device lists; a dashed oval shows where to stand. The
// controller holds the window's state and behaviour; RVideoRecordingWindow
// draws it and turns clicks into its actions.

#include "framework/bridges/RCocoaWindowController.h"
#include "media/capture/CaptureRecording.h"
#include "media/capture/QTECaptureDeviceList.h"
#include "media/capture/RCountDownViewController.h"

#include "platform/core/notify/NotificationCenter.h"
#include "platform/gfx/Surface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class CameraStream;
class CaptureDevice;
class CaptureStream;
class Movie;
class RunLoopTimer;
} // namespace plat

namespace Pictorion {

class RVideoRecordingWindow;

class RVideoRecordingWindowController final : public RCocoaWindowController,
                                              public RCountDownDelegate,
                                              public RCountDownView {
  public:
    static constexpr const char* kClassName = "RVideoRecordingWindowController";
    static const char* nibName() { return "VideoRecordingWindow"; }
    static void registerByName();

    static constexpr int64_t kMaxRecordedMs = 90000;
    static constexpr int64_t kFrameIntervalMs = 40;
    static constexpr int64_t kDeviceCheckMs = 1000;
    static constexpr int kPreviewFramesPerSecond = 25;

    // Puts the finished movie file on the current page; true when it is
    // there. The program's: through the media import job (placement 10,
    // no library, not looping).
    using Importer = std::function<bool(const std::string& moviePath)>;
    static Importer SetImporter(Importer importer);

    RVideoRecordingWindowController();
    ~RVideoRecordingWindowController() override;

    int32_t performRunModal() override;
    wkxWindow* window() const override;

    // ---- the window's life ----
    void windowDidLoad();
    void windowDidBecomeKey();

    // ---- actions ----
    void toggleRecord();
    void togglePlayback();
    void toggleCostumeFrameGuideline();
    // The popups' choice of the item at the index.
    void videoCaptureDeviceDidChange(int index);
    void audioCaptureDeviceDidChange(int index);
    void import();
    void cancel();

    // ---- the countdown ----
    void countDownDidEnd(RCountDownViewController& countDown) override;
    void countDownChanged() override;

    // One turn of the window's clock: the camera's picture, the
    // recording, the playback, the device check.
    void tick();

    // ---- what shows ----
    enum class Box { placeholder, preview, playback };
    Box boxContent() const { return box_; }
    // The picture of the preview box (null on the placeholder).
    plat::SurfaceRef boxPicture() const;
    std::string placeholderText() const;
    bool recordEnabled() const { return recordEnabled_; }
    bool recordShowsStop() const { return recordShowsStop_; }
    bool playbackEnabled() const { return playbackEnabled_; }
    bool playbackShowsStop() const { return box_ == Box::playback; }
    bool importEnabled() const { return importEnabled_; }
    bool videoPopupEnabled() const { return videoPopupEnabled_; }
    bool audioPopupEnabled() const { return audioPopupEnabled_; }
    bool guidelineEnabled() const { return guidelineEnabled_; }
    bool guidelineOn() const { return guidelineOn_; }
    bool guidelineShown() const { return guidelineEnabled_ && guidelineOn_ && box_ != Box::placeholder; }
    // Whole seconds of the two time labels; the played label shows only
    // during playback.
    int64_t recordedSeconds() const { return recordedLabelMs_ / 1000; }
    int64_t playedSeconds() const { return playedLabelMs_ / 1000; }
    const CaptureMenu& videoMenu() const { return videoMenu_; }
    const CaptureMenu& audioMenu() const { return audioMenu_; }
    const RCountDownViewController* countDown() const { return countDown_.get(); }

    // ---- state ----
    bool isRecording() const { return isRecording_; }
    bool isFileRecording() const { return recording_.recording(); }
    const std::string& movieURL() const { return movieURL_; }
    // The length of the last recording as kept, in milliseconds.
    int64_t recordedMs() const { return recordedMs_; }
    bool hasMovie() const { return movie_ != nullptr; }
    CaptureDeviceRef videoCaptureDevice() const { return videoDevice_; }
    CaptureDeviceRef audioCaptureDevice() const { return audioDevice_; }
    bool captureSessionRunning() const;
    // The result the modal run ended with (-1 while it runs).
    int32_t finishedCode() const { return finished_; }

    // The process-wide guideline choice (-1 before the first window).
    static int GuidelineState();
    static void ResetGuidelineState();

  private:
    void setVideoCaptureDevice(const CaptureDeviceRef& device);
    void setAudioCaptureDevice(const CaptureDeviceRef& device);
    void selectDefaultDevice(CaptureMediaType type);
    void startPreview();
    void stopPreview();
    void showPlaceholder();
    void finishRecord();
    void stopPlayback(bool restartPreview);
    void finishWindowWithCode(int32_t code);
    void validateRecordButton();
    void validatePopups();
    void validateGuideline();
    void listDidUpdate(CaptureMediaType type);
    void listElementDidUpdate(CaptureMediaType type, size_t index);
    void checkDevices();
    void readSound();
    void presentError(const char* key);
    void redraw();
    bool makeMovieURL();
    int64_t nowMs() const;

    std::unique_ptr<RVideoRecordingWindow> window_;
    Box box_ = Box::placeholder;
    std::shared_ptr<QTECaptureDeviceList> videoList_, audioList_;
    CaptureMenu videoMenu_, audioMenu_;
    std::vector<plat::ObserverRegistration> observers_;
    CaptureDeviceRef videoDevice_, audioDevice_;
    std::unique_ptr<plat::CameraStream> camera_; // the session's video input
    bool sessionRunning_ = false;
    plat::SurfaceRef picture_; // the camera's last picture
    plat::SurfaceRef played_;  // the playback's picture
    std::unique_ptr<RCountDownViewController> countDown_;
    std::string movieURL_;
    CaptureRecording recording_;
    std::unique_ptr<plat::CaptureDevice> microphone_;
    std::unique_ptr<plat::CaptureStream> sound_;
    std::unique_ptr<plat::Movie> movie_;
    std::shared_ptr<plat::RunLoopTimer> timer_;
    int64_t startRecordMs_ = 0;
    int64_t playStartMs_ = 0;
    int64_t lastDeviceCheckMs_ = 0;
    int64_t recordedMs_ = 0;
    int64_t recordedLabelMs_ = 0;
    int64_t playedLabelMs_ = 0;
    std::string errorKey_;
    std::vector<std::string> lastDeviceIds_;
    int32_t finished_ = -1;
    bool loaded_ = false;
    bool recordEnabled_ = false;
    bool recordShowsStop_ = false;
    bool playbackEnabled_ = false;
    bool importEnabled_ = false;
    bool videoPopupEnabled_ = false;
    bool audioPopupEnabled_ = false;
    bool guidelineEnabled_ = false;
    bool guidelineOn_ = false;
    bool isRecording_ = false;
};

// The recording window's friendly text of the key ("VideoRecording" table).
std::string VideoRecordingText(const char* key);

} // namespace Pictorion
