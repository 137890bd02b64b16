/*
 * Runs the recording session from choosing devices to handing over the finished movie.
 * performRunModal() opens the window, windowDidLoad() connects the device lists and starts a
 * timer, and tick() then drives the camera, the recording and the playback. A take goes from
 * toggleRecord() through countDownDidEnd() to finishRecord(); isRecording_ is true from the
 * countdown on, recording_.recording() only once the file is being written. All takes use one
 * temporary file, which import() must pass on before finishWindowWithCode() deletes it. The
 * validate methods derive which controls are enabled and have to be called after the state they
 * read has changed.
 */
#include "media/capture/RVideoRecordingWindowController.h"
#include "media/capture/RVideoRecordingWindow.h"
#include "media/capture/CaptureWindows.h"

#include "documents/pages/RMoviePageObject.h"
#include "framework/files/filePath.h"
#include "media/import/RMediaImporter.h"
#include "paintzone/PaintZoneServices.h"

#include "platform/audio/AudioCapture.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/fs/UserFolders.h"
#include "platform/movie/Camera.h"
#include "platform/movie/Movie.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace Pictorion {

namespace fs = std::filesystem;

namespace {

// Minus one until a window has loaded, then 0 or 1. It outlives the controller, so the next window
// starts with the last choice.
int gGuideline = -1;
// The window's layout has the guideline on.
constexpr int kGuidelineFromLayout = 1;

// A copy of the recording that the page keeps (the window's own file goes
// when the window closes), in the child's application folder.
std::string keptCopy(const std::string& path) {
    int error = 0;
    const auto support = plat::findSpecialFolder(plat::SpecialFolder::ApplicationSupport, true, error);
    if (!support) return {};
    const fs::path folder = fs::path(*support) / "Recordings";
    std::error_code ec;
    // A folder that could not be made shows up as a failed copy below, which gives the empty path.
    fs::create_directories(folder, ec);
    // The first free number is taken, so gaps are filled: with Recording 1 and Recording 3 present
    // the copy becomes Recording 2.
    for (int n = 1; n < 100000; ++n) {
        const fs::path candidate = folder / ("Recording " + std::to_string(n) + ".mov");
        if (fs::exists(candidate, ec)) continue;
        // Without options copy_file refuses an existing target, so a file that appears after the
        // test above is not overwritten.
        if (!fs::copy_file(path, candidate, ec)) return {};
        return candidate.string();
    }
    return {};
}

void placeOnPage(const std::string& kept) {
    RMediaImporter importer(nullptr, StageCanvasPort());
    uint32_t type = fourCC("MooV");
    RPageObject* added = nullptr;
    const fileSpec file(kept.c_str(), fileEncodingPOSIX);
    const int16_t opened = importer.ImportFile(file, &type, 10, 0, nullptr, 1, {}, &added);
    // The cast gives null for no object and for one of another kind, so only a movie has its loop
    // flag cleared.
    if (auto* movie = dynamic_cast<RMoviePageObject*>(added)) movie->SetLoopFlag(0);
    // Nothing on the page refers to the copy in this case, so it is deleted instead of staying
    // behind in the folder.
    if (opened != 0 || !added) {
        std::error_code ec;
        fs::remove(kept, ec);
        return;
    }
    plat::logf(plat::LogLevel::Info, "recording: on the page from %s", kept.c_str());
}

// The recording is copied (the window's file goes with the window) and
// the copy put on the page.
bool importOnPage(const std::string& path) {
    const std::string kept = keptCopy(path);
    if (kept.empty()) return false;
    placeOnPage(kept);
    return true;
}

RVideoRecordingWindowController::Importer& importer() {
    // Made at the first call. SetImporter() replaces this same object through the returned
    // reference.
    static RVideoRecordingWindowController::Importer i = importOnPage;
    return i;
}

std::vector<std::string> idsOf(const std::vector<CaptureDeviceRef>& devices) {
    std::vector<std::string> ids;
    // The order is kept, so checkDevices() also takes the same cameras in another order as a
    // change.
    for (const CaptureDeviceRef& d : devices)
        if (d) ids.push_back(d->uniqueID());
    return ids;
}

} // namespace

std::string VideoRecordingText(const char* key) {
    // The key Heading is looked up as VideoRecording.Heading. Without a main bundle the bare key
    // is the text.
    if (std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main())
        return bundle->localizedString(std::string("VideoRecording.") + key, key);
    return key;
}

void RVideoRecordingWindowController::registerByName() {
    registerClass(kClassName, [] { return std::make_unique<RVideoRecordingWindowController>(); });
}

RVideoRecordingWindowController::Importer RVideoRecordingWindowController::SetImporter(Importer i) {
    // Null brings the page importer back. The previous importer is returned, so a caller can
    // restore it.
    if (!i) i = importOnPage;
    return std::exchange(importer(), std::move(i));
}

int RVideoRecordingWindowController::GuidelineState() { return gGuideline; }
void RVideoRecordingWindowController::ResetGuidelineState() { gGuideline = -1; }

RVideoRecordingWindowController::RVideoRecordingWindowController() = default;

RVideoRecordingWindowController::~RVideoRecordingWindowController() {
    // The timer, the countdown, the menus and the observers refer to this object or its members,
    // so each is cut off before the members go. The timer comes first, so that no tick finds the
    // controller half taken down.
    if (timer_) timer_->invalidate();
    if (countDown_) {
        // The delegate is cleared before the run is stopped, so that stopping cannot call back
        // into a controller being destroyed.
        countDown_->setDelegate(nullptr);
        countDown_->stopRun();
    }
    recording_.abandon();
    // The use of a device begins only after its camera has opened, so it is ended only while
    // camera_ is there.
    if (videoList_ && videoDevice_ && camera_) videoList_->endUsingCaptureDevice(videoDevice_);
    camera_.reset();
    if (videoList_) videoList_->detachMenu(&videoMenu_);
    if (audioList_) audioList_->detachMenu(&audioMenu_);
    observers_.clear();
    // Still set when the session did not end through finishWindowWithCode(), which empties it.
    if (!movieURL_.empty()) std::remove(movieURL_.c_str());
}

wkxWindow* RVideoRecordingWindowController::window() const { return window_.get(); }

int64_t RVideoRecordingWindowController::nowMs() const {
    // The run loop counts in microseconds; all times kept in this class are milliseconds of this
    // one clock.
    return plat::RunLoop::main().now().count() / 1000;
}

int32_t RVideoRecordingWindowController::performRunModal() {
    if (!window_) window_ = RVideoRecordingWindow::create(*this);
    // Tested before windowDidLoad(), so a first run without a window sets up no lists, camera or
    // timer.
    if (!window_) return kRCocoaModalNoWindow;
    if (!loaded_) windowDidLoad();
    const dcRect at = window_->globalContentRect();
    plat::logf(plat::LogLevel::Info, "recording: window at %d %d, camera %s", at.left, at.top,
               videoDevice_ ? videoDevice_->localizedDisplayName().c_str() : "none");
    windowDidBecomeKey();
    // Control stays in here until finishWindowWithCode() stops the session; ticks and clicks are
    // handled meanwhile.
    const int32_t code = runModalSession(window_.get());
    // The window goes at once, so that the program's own window is the
    // active one again.
    setWindow(nullptr);
    window_.reset();
    SelectFrontWindow();
    return code;
}

void RVideoRecordingWindowController::windowDidLoad() {
    loaded_ = true;
    // Only the first window takes the layout's setting; later ones keep the user's choice.
    if (gGuideline < 0) gGuideline = kGuidelineFromLayout;
    videoList_ = QTECaptureDeviceList::captureDeviceListForMediaType(CaptureMediaType::video);
    audioList_ = QTECaptureDeviceList::captureDeviceListForMediaType(CaptureMediaType::sound);
    auto& center = plat::NotificationCenter::defaultCenter();
    // Each list is observed by itself and its media type goes into the callback, so one pair of
    // handlers serves both.
    for (const auto& entry : {std::pair{videoList_.get(), CaptureMediaType::video},
                              std::pair{audioList_.get(), CaptureMediaType::sound}}) {
        const void* object = entry.first;
        const CaptureMediaType type = entry.second;
        observers_.emplace_back(center, center.addObserver(
                                            kCaptureDeviceListDidUpdate, object,
                                            [this, type](const plat::Notification&) { listDidUpdate(type); }));
        observers_.emplace_back(
            center, center.addObserver(kCaptureDeviceListDidUpdateElement, object,
                                       [this, type](const plat::Notification& n) {
                                           plat::ValueRef index =
                                               n.userInfo ? n.userInfo->get(kCaptureDeviceListUpdatedElementIndexKey)
                                                          : nullptr;
                                           // A notification without a usable index is dropped.
                                           if (index && index->asInteger())
                                               listElementDidUpdate(type, size_t(*index->asInteger()));
                                       }));
    }
    // The menus are members handed over by address; the destructor detaches them before they go.
    videoList_->attachMenu(&videoMenu_);
    audioList_->attachMenu(&audioMenu_);
    // A first look to compare with, so that cameras already present do not count as newly plugged
    // in.
    lastDeviceIds_ = idsOf(GetCaptureDeviceSource().inputDevices(CaptureMediaType::video));
    lastDeviceCheckMs_ = nowMs();
    selectDefaultDevice(CaptureMediaType::video);
    selectDefaultDevice(CaptureMediaType::sound);
    // These come after the choice of devices, because the record button depends on whether a
    // camera was opened.
    validatePopups();
    validateRecordButton();
    validateGuideline();
    // The window's clock: pictures, recording, playback and devices.
    plat::RunLoop& loop = plat::RunLoop::main();
    const auto step = plat::Clock::Micros{kFrameIntervalMs * 1000};
    timer_ = std::make_shared<plat::RunLoopTimer>(loop.now() + step, step,
                                                  [this](plat::RunLoopTimer&) { tick(); });
    loop.addTimer(timer_, plat::kCommonModes);
}

void RVideoRecordingWindowController::windowDidBecomeKey() { validateGuideline(); }

// ---- devices ----

void RVideoRecordingWindowController::selectDefaultDevice(CaptureMediaType type) {
    QTECaptureDeviceList& list = type == CaptureMediaType::video ? *videoList_ : *audioList_;
    CaptureMenu& menu = type == CaptureMediaType::video ? videoMenu_ : audioMenu_;
    CaptureDeviceRef device = GetCaptureDeviceSource().defaultInputDevice(type);
    // The default device may be missing from the list; the first entry is tried then.
    if (list.indexOfCaptureDevice(device) < 0) device = list.captureDeviceAtIndex(0);
    if (type == CaptureMediaType::video) setVideoCaptureDevice(device);
    else setAudioCaptureDevice(device);
    const int index = list.indexOfCaptureDevice(device);
    if (index >= 0) menu.selected = index;
}

void RVideoRecordingWindowController::videoCaptureDeviceDidChange(int index) {
    // nextChoice() passes -1 when nothing can be chosen. That, an index past the end and a
    // disabled item all change nothing.
    if (index < 0 || size_t(index) >= videoMenu_.items.size() || !videoMenu_.items[size_t(index)].enabled)
        return;
    videoMenu_.selected = index;
    setVideoCaptureDevice(videoMenu_.items[size_t(index)].device);
    redraw();
}

void RVideoRecordingWindowController::audioCaptureDeviceDidChange(int index) {
    if (index < 0 || size_t(index) >= audioMenu_.items.size() || !audioMenu_.items[size_t(index)].enabled)
        return;
    audioMenu_.selected = index;
    setAudioCaptureDevice(audioMenu_.items[size_t(index)].device);
    redraw();
}

void RVideoRecordingWindowController::setVideoCaptureDevice(const CaptureDeviceRef& device) {
    // There is nothing to do for the device whose camera is already open, nor for none after none.
    // The same device without a camera goes on, so choosing it again retries an opening that
    // failed.
    if (device == videoDevice_ && (camera_ || !device)) return;
    if (box_ == Box::preview) {
        // A recording is closed while its camera is still there. A countdown has no file to close
        // yet, but isRecording_ has been true since it began and is cleared by hand.
        if (recording_.recording()) finishRecord();
        else if (countDown_ && countDown_->isRunning()) {
            countDown_->stopRun();
            isRecording_ = false;
            validateRecordButton();
        }
    }
    stopPreview();
    if (camera_ && videoDevice_) videoList_->endUsingCaptureDevice(videoDevice_);
    // The old camera is let go before the new one is opened. Its last picture and error text go
    // too, or they would be shown for the new device.
    camera_.reset();
    picture_.reset();
    errorKey_.clear();
    videoDevice_ = device;
    if (device) {
        const plat::Status status =
            plat::CameraStream::open(device->uniqueID(), CaptureRecording::kWidth, CaptureRecording::kHeight,
                                     kPreviewFramesPerSecond, &camera_);
        if (status != plat::kStatusOK) {
            plat::logf(plat::LogLevel::Error, "recording: the camera %s did not open (%d)",
                       device->uniqueID().c_str(), int(status));
            // This sets the text that placeholderText() prefers; with camera_ empty the branch
            // below makes it visible.
            presentError(status == plat::kCameraBusy ? "CameraInUse" : "CameraDidNotOpen");
        } else {
            videoList_->beginUsingCaptureDevice(device);
            sessionRunning_ = true;
        }
    }
    if (camera_) startPreview();
    else showPlaceholder();
    validateRecordButton();
}

void RVideoRecordingWindowController::setAudioCaptureDevice(const CaptureDeviceRef& device) {
    if (device == audioDevice_) return;
    // A take is not carried on with another microphone: a recording ends here and a countdown is
    // called off.
    if (recording_.recording()) finishRecord();
    else if (countDown_ && countDown_->isRunning()) {
        countDown_->stopRun();
        isRecording_ = false;
        validateRecordButton();
        validatePopups();
    }
    // No microphone is opened here; countDownDidEnd() does that when a recording begins.
    audioDevice_ = device;
}

void RVideoRecordingWindowController::listDidUpdate(CaptureMediaType type) {
    validatePopups();
    const bool video = type == CaptureMediaType::video;
    if (video) validateGuideline();
    QTECaptureDeviceList& list = video ? *videoList_ : *audioList_;
    CaptureMenu& menu = video ? videoMenu_ : audioMenu_;
    const CaptureDeviceRef chosen = video ? videoDevice_ : audioDevice_;
    const int index = list.indexOfCaptureDevice(chosen);
    if (chosen && index >= 0) {
        // The entry may have moved: when one before it goes, index 2 becomes 1 and the selection
        // has to follow.
        menu.selected = index;
    } else {
        // The chosen one is gone: a recording with it ends.
        if (video && chosen) {
            if (recording_.recording()) finishRecord();
            // camera_ and videoDevice_ are emptied before a new default is chosen, so that
            // setVideoCaptureDevice() does not end the use of the same device a second time.
            camera_.reset();
            videoList_->endUsingCaptureDevice(chosen);
            videoDevice_.reset();
            sessionRunning_ = false;
            stopPlayback(false);
            showPlaceholder();
        }
        // Also reached when no device was chosen, so a camera plugged in later is taken up at
        // once.
        selectDefaultDevice(type);
    }
    validateRecordButton();
    redraw();
}

void RVideoRecordingWindowController::listElementDidUpdate(CaptureMediaType type, size_t index) {
    const bool video = type == CaptureMediaType::video;
    CaptureMenu& menu = video ? videoMenu_ : audioMenu_;
    // Changes to the other entries do not concern the device in use.
    if (int(index) != menu.selected) return;
    QTECaptureDeviceList& list = video ? *videoList_ : *audioList_;
    CaptureDeviceRef device = list.captureDeviceAtIndex(index);
    CaptureDeviceRef& chosen = video ? videoDevice_ : audioDevice_;
    if (!chosen) {
        if (video) setVideoCaptureDevice(device);
        else setAudioCaptureDevice(device);
        return;
    }
    if (chosen->isConnected() && !chosen->isSuspended()) {
        // The device can be used again. If camera_ was kept, the preview goes on without a new
        // opening; a running playback is not interrupted.
        if (video && box_ != Box::preview && box_ != Box::playback) startPreview();
        validateRecordButton();
        return;
    }
    if (recording_.recording()) finishRecord();
    else if (countDown_ && countDown_->isRunning()) {
        countDown_->stopRun();
        isRecording_ = false;
    }
    if (video) {
        stopPreview();
        showPlaceholder();
        // Set directly, because camera_ and sessionRunning_ are left as they are and
        // validateRecordButton() would enable the button again. For the same reason it must come
        // after finishRecord(), which calls that method.
        recordEnabled_ = false;
    }
    redraw();
}

// Plugging and unplugging: the cameras compared with the last look.
void RVideoRecordingWindowController::checkDevices() {
    std::vector<std::string> now = idsOf(GetCaptureDeviceSource().inputDevices(CaptureMediaType::video));
    if (now == lastDeviceIds_) return;
    // Stored before the change is announced, so that one change is reported once.
    lastDeviceIds_ = std::move(now);
    QTECaptureDeviceList::NoteConnectionChange();
}

// ---- preview ----

bool RVideoRecordingWindowController::captureSessionRunning() const {
    return sessionRunning_ && camera_ != nullptr;
}

void RVideoRecordingWindowController::startPreview() {
    // A refusal leaves box_ as it is, which is why stopPlayback() sets the placeholder before it
    // calls this.
    if (!videoDevice_ || !videoDevice_->isConnected() || videoDevice_->isSuspended() || !camera_) return;
    sessionRunning_ = true;
    box_ = Box::preview;
    redraw();
}

void RVideoRecordingWindowController::stopPreview() {
    // A playback is left alone. The camera stays open, and tick() goes on reading it.
    if (box_ == Box::preview) box_ = Box::placeholder;
}

void RVideoRecordingWindowController::showPlaceholder() {
    box_ = Box::placeholder;
    redraw();
}

plat::SurfaceRef RVideoRecordingWindowController::boxPicture() const {
    if (box_ == Box::preview) return picture_;
    if (box_ == Box::playback) return played_;
    return nullptr;
}

std::string RVideoRecordingWindowController::placeholderText() const {
    // An error comes first, then the lack of a camera; what remains is a camera that is not being
    // shown.
    if (!errorKey_.empty()) return VideoRecordingText(errorKey_.c_str());
    if (videoList_ && videoList_->captureDeviceCount() == 0) return VideoRecordingText("NoCamera");
    return VideoRecordingText("CameraIsOff");
}

void RVideoRecordingWindowController::presentError(const char* key) {
    errorKey_ = key;
    redraw();
}

// ---- validation ----

void RVideoRecordingWindowController::validateRecordButton() {
    // The button stays enabled during the recording itself, where it serves to stop it. It is off
    // while the countdown runs and without an open camera.
    recordEnabled_ = captureSessionRunning() && !(countDown_ && countDown_->isRunning());
}

void RVideoRecordingWindowController::validatePopups() {
    // isRecording_ is already true in the countdown, so the popups are locked from that moment on.
    videoPopupEnabled_ = !isRecording_ && videoList_ && videoList_->captureDeviceCount() > 0;
    audioPopupEnabled_ = !isRecording_ && audioList_ && audioList_->captureDeviceCount() > 0;
}

void RVideoRecordingWindowController::validateGuideline() {
    if (videoList_ && videoList_->captureDeviceCount() > 0) {
        guidelineEnabled_ = true;
        guidelineOn_ = gGuideline > 0;
    } else {
        // gGuideline is not touched here, so the user's choice returns together with a camera.
        guidelineEnabled_ = false;
        guidelineOn_ = false;
    }
    redraw();
}

void RVideoRecordingWindowController::toggleCostumeFrameGuideline() {
    if (!guidelineEnabled_) return;
    guidelineOn_ = !guidelineOn_;
    gGuideline = guidelineOn_ ? 1 : 0;
    redraw();
}

// ---- recording ----

bool RVideoRecordingWindowController::makeMovieURL() {
    // One file serves all takes of the window; a new recording is written to the same path.
    if (!movieURL_.empty()) return true;
    const std::string pattern = (fs::temp_directory_path() / "XXXXXXXX.mov").string();
    // mkstemps fills in the X's in place and so needs a writable copy ending in a null. The 4 is
    // the length of .mov, which it leaves alone. It also creates the file, which reserves the name
    // until the recording begins.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) return false;
    ::close(fd);
    movieURL_ = name.data();
    return true;
}

void RVideoRecordingWindowController::toggleRecord() {
    // During the countdown isRecording_ is true with nothing to finish yet, so a toggle then stops
    // nothing.
    if (isRecording_) {
        if (recording_.recording()) finishRecord();
        validateRecordButton();
        return;
    }
    // A playback has to end first, since it reads movie_, which is dropped below.
    stopPlayback(true);
    if (!captureSessionRunning()) return;
    if (!countDown_) {
        countDown_ = std::make_unique<RCountDownViewController>();
        countDown_->setDelegate(this);
    }
    if (!makeMovieURL()) {
        presentError("CannotRecord");
        return;
    }
    // The last take is closed before its file is written anew. It can no longer be played or
    // imported from here on, so both buttons go off.
    movie_.reset();
    isRecording_ = true;
    recordEnabled_ = false;
    playbackEnabled_ = false;
    importEnabled_ = false;
    validatePopups();
    // Only the countdown starts here; the file is opened in countDownDidEnd().
    countDown_->runInView(this);
}

void RVideoRecordingWindowController::countDownChanged() {
    if (countDown_ && countDown_->litDigit())
        plat::logf(plat::LogLevel::Info, "recording: countdown %d", countDown_->litDigit());
    redraw();
}

void RVideoRecordingWindowController::countDownDidEnd(RCountDownViewController&) {
    // The camera may have gone while the countdown ran; the take is then called off before a file
    // is begun.
    if (!captureSessionRunning()) {
        isRecording_ = false;
        validatePopups();
        validateRecordButton();
        return;
    }
    if (recording_.begin(movieURL_) != plat::kStatusOK) {
        isRecording_ = false;
        presentError("CannotRecord");
        validatePopups();
        validateRecordButton();
        return;
    }
    // The microphone's sound from now on (silence when it cannot be had).
    microphone_ = plat::chooseCaptureDevice(plat::RunLoop::main().clock());
    plat::AudioFormat format;
    format.rate = CaptureRecording::kSoundRate;
    format.channels = 2;
    format.sampleType = plat::SampleType::float32;
    // Each step is tried only when the one before it worked. After a failure sound_ is empty,
    // readSound() returns at once and the pictures are still recorded.
    if (!microphone_ || microphone_->openCapture(format, sound_) != plat::kAudioOK || !sound_ ||
        sound_->start() != plat::kAudioOK)
        sound_.reset();
    // Time zero of the take, set after the microphone has been opened, so that the time this
    // needed does not shift the pictures.
    startRecordMs_ = nowMs();
    recordedLabelMs_ = 0;
    recordShowsStop_ = true;
    recordEnabled_ = true;
    isRecording_ = true;
    // The camera's latest picture opens the movie at 0; otherwise the first one would come only
    // with the next tick.
    if (picture_) recording_.addPicture(*picture_, 0);
    plat::logf(plat::LogLevel::Info, "recording: started");
    redraw();
}

void RVideoRecordingWindowController::readSound() {
    if (!sound_) return;
    sound_->pump();
    // Room for 4096 frames of two floats, one for each channel; the counts passed below are
    // frames, not floats.
    std::vector<float> buffer(4096 * 2);
    // Reads until nothing is left, so that sound does not pile up between ticks and finishRecord()
    // gets the tail.
    for (;;) {
        const size_t got = sound_->read(buffer.data(), 4096);
        if (got == 0) break;
        recording_.addSound(buffer.data(), got);
    }
}

void RVideoRecordingWindowController::finishRecord() {
    if (!recording_.recording()) {
        isRecording_ = false;
        return;
    }
    // Measured first, so that the work below does not lengthen the take. The remaining sound must
    // be read before the microphone is stopped and released.
    const int64_t elapsed = nowMs() - startRecordMs_;
    readSound();
    if (sound_) sound_->stop();
    sound_.reset();
    microphone_.reset();
    int64_t kept = 0;
    const plat::Status status = recording_.finish(elapsed, &kept);
    isRecording_ = false;
    recordShowsStop_ = false;
    // The length that finish() reports counts, not the elapsed time; a failed take counts as 0.
    recordedMs_ = status == plat::kStatusOK ? kept : 0;
    recordedLabelMs_ = recordedMs_;
    movie_.reset();
    // The finished file is opened again as a movie. If its size or contents cannot be read movie_
    // stays empty, which keeps Play and Import off below.
    if (status == plat::kStatusOK) {
        std::error_code ec;
        const auto size = fs::file_size(movieURL_, ec);
        if (!ec && plat::Movie::openRange(movieURL_, 0, size, {}, &movie_) != plat::kStatusOK)
            movie_.reset();
    }
    plat::logf(plat::LogLevel::Info, "recording: stopped, %lld ms kept (%d)", (long long)recordedMs_,
               int(status));
    playbackEnabled_ = importEnabled_ = movie_ != nullptr;
    validatePopups();
    validateRecordButton();
    redraw();
}

// ---- playback ----

void RVideoRecordingWindowController::togglePlayback() {
    if (box_ == Box::playback) {
        stopPlayback(true);
        return;
    }
    // There is nothing to play before the first take, nor while a new one is being made.
    if (!movie_ || isRecording_) return;
    stopPreview();
    box_ = Box::playback;
    playStartMs_ = nowMs();
    playedLabelMs_ = 0;
    int64_t shown = 0;
    // The first picture is fetched now, so that the box does not wait for the next tick.
    played_.reset();
    movie_->pictureAt(0, &played_, &shown);
    plat::logf(plat::LogLevel::Info, "recording: playing");
    redraw();
}

void RVideoRecordingWindowController::stopPlayback(bool restartPreview) {
    if (box_ != Box::playback) return;
    played_.reset();
    // startPreview() may refuse when the camera cannot be used; the placeholder set here then
    // remains.
    box_ = Box::placeholder;
    if (restartPreview) startPreview();
    else showPlaceholder();
    redraw();
}

// ---- the clock ----

void RVideoRecordingWindowController::tick() {
    const int64_t now = nowMs();
    // lastDeviceCheckMs_ is left alone during a recording, so a check that fell due in that time
    // is made on the first tick after it.
    if (now - lastDeviceCheckMs_ >= kDeviceCheckMs && !recording_.recording()) {
        lastDeviceCheckMs_ = now;
        checkDevices();
    }
    if (captureSessionRunning()) {
        plat::SurfaceRef next;
        // With a result other than the two handled below picture_ keeps the last picture, and a
        // running take gets it again at the new time.
        const plat::Status read = camera_->read(&next);
        if (read == plat::kStatusOK) {
            picture_ = next;
        } else if (read == plat::kCameraUnavailable) {
            // The camera went away under us: treated as unplugged.
            plat::logf(plat::LogLevel::Error, "recording: the camera stopped");
            // The device is marked before the change is announced, so that the handlers find it
            // disconnected. The rest of this tick is skipped.
            if (videoDevice_) videoDevice_->setConnected(false);
            QTECaptureDeviceList::NoteConnectionChange();
            return;
        }
    }
    if (recording_.recording()) {
        const int64_t elapsed = now - startRecordMs_;
        if (picture_) recording_.addPicture(*picture_, elapsed);
        readSound();
        // Logs when a full second is passed: from 1990 to 2023 ms the quotient goes from 1 to 2.
        if (elapsed / 1000 != recordedLabelMs_ / 1000)
            plat::logf(plat::LogLevel::Info, "recording: %lld s", (long long)(elapsed / 1000));
        // Set before a possible finishRecord(), which puts the kept length in its place.
        recordedLabelMs_ = elapsed;
        if (elapsed >= kMaxRecordedMs) finishRecord();
    }
    if (box_ == Box::playback && movie_) {
        const int64_t at = now - playStartMs_;
        // A tick can land past the end: at 5020 ms of a 5000 ms take the time shown stays at 5000.
        playedLabelMs_ = std::min(at, recordedMs_);
        if (at >= movie_->durationMs()) {
            stopPlayback(true);
        } else {
            int64_t shown = 0;
            plat::SurfaceRef picture;
            // A picture that cannot be read leaves the previous one in the box.
            if (movie_->pictureAt(at, &picture, &shown) == plat::kStatusOK) played_ = picture;
        }
    }
    redraw();
}

void RVideoRecordingWindowController::redraw() {
    // The state can change without a window too: before it is opened and after performRunModal()
    // has destroyed it.
    if (window_) window_->contentChanged();
}

// ---- ending ----

void RVideoRecordingWindowController::import() {
    // The Return key comes here without a test of its own, so this one is needed.
    if (!importEnabled_ || movieURL_.empty()) return;
    stopPlayback(false);
    try {
        // The importer must be done with the file when it returns, as the window's ending deletes
        // it; importOnPage() works on a copy for that reason.
        importer()(movieURL_);
    } catch (...) {
        // The window still closes.
    }
    finishWindowWithCode(1);
}

void RVideoRecordingWindowController::cancel() {
    // finishWindowWithCode() does not stop a countdown, which would otherwise run on and could
    // still begin a recording. The session ends with 0 here and with 1 after an import.
    if (countDown_) countDown_->stopRun();
    finishWindowWithCode(0);
}

void RVideoRecordingWindowController::finishWindowWithCode(int32_t code) {
    if (box_ == Box::playback) {
        stopPlayback(false);
    } else if (captureSessionRunning()) {
        // A running take is closed before its file is deleted. isRecording_ is cleared separately,
        // because it is also true after a countdown that was cut short.
        if (recording_.recording()) finishRecord();
        isRecording_ = false;
        stopPreview();
        showPlaceholder();
    }
    if (!movieURL_.empty()) {
        importEnabled_ = false;
        recordedLabelMs_ = 0;
        // The movie is closed before its file goes. The emptied path keeps the destructor from
        // removing it again, and with importEnabled_ off a second import() does nothing.
        movie_.reset();
        std::remove(movieURL_.c_str());
        movieURL_.clear();
    }
    // Without this the ticks would go on reading the camera after the session has ended.
    if (timer_) timer_->invalidate();
    finished_ = code;
    if (window_) stopModalWithCode(code);
}

} // namespace Pictorion
