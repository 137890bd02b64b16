/*
 * Drives the publishing of a movie of a page or slide show, from sign-in and category fetch
 * through export and upload to the video's address. A first modal session covers the share and
 * terms pages with the sign-in sheet; if it ends with code 1, runModal runs a second session for
 * the finish page. The network steps report through callbacks on the run loop, which change the
 * state here and call redraw(). The signed-in service is shared by all controllers in the process,
 * while the temporary movie belongs to one controller. Errors wait in one slot with an optional
 * follow-up that runs when the user answers.
 */
#include "media/publish/RYouTubePublishWindowController.h"
#include "media/publish/RYouTubePublishWindow.h"
#include "media/capture/CaptureWindows.h"

#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/prefs/RUserFile.h"
#include "documents/users/CurrentUser.h"
#include "framework/files/filePath.h"
#include "media/export/ExportProgress.h"
#include "media/export/PageMovieExport.h"
#include "media/export/SlideShowMovieExport.h"
#include "paintzone/PaintZoneServices.h"
#include "slideshow/document/RDocument.h"

#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/EventManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace Pictorion {

using namespace publish;

namespace {

// Held for the life of the process, so a sign-in lasts from one window to the next. The reference
// lets callers replace or reset it.
std::shared_ptr<PublishService>& signedIn() {
    static std::shared_ptr<PublishService> service;
    return service;
}

// An absent dictionary, a missing key and a value with no text all give an empty string, so
// callers need no checks of their own.
std::string stringIn(const plat::ValueRef& dict, const char* key) {
    const plat::ValueRef v = dict ? dict->get(key) : nullptr;
    return v ? v->asUTF8().value_or("") : std::string();
}

// The host of an https address, or empty.
std::string hostOf(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.compare(0, scheme.size(), scheme) != 0) return {};
    const std::string rest = url.substr(scheme.size());
    // The host ends at a port, path, query or fragment: "host:443/feed" after the scheme gives
    // "host". With none of these, end is npos and substr takes the whole rest.
    const size_t end = rest.find_first_of(":/?#");
    return rest.substr(0, end);
}

// The characters a child may type: letters and marks of any script come
// whole through UTF-8; control characters are refused.
bool printable(const std::string& utf8) {
    // Bytes are compared as unsigned, so the bytes of multi-byte UTF-8 characters (0x80 and above)
    // pass. Empty input counts as not printable.
    for (unsigned char c : utf8)
        if (c < 0x20 || c == 0x7F) return false;
    return !utf8.empty();
}

// Counts code points by skipping continuation bytes, which have the form 10xxxxxx. An e with acute
// accent, stored as C3 A9, counts as 1.
size_t characterCount(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// A page wins over a show when both are set. The caller takes any status other than 0 as failure.
int32_t writeMovie(RPage* page, RDocument* show, const std::string& path, bool threeD) {
    const fileSpec file(path.c_str(), fileEncodingPOSIX);
    if (page) return WritePageMovie(*page, file, threeD ? 1 : 0);
    if (show) return WriteSlideShowMovie(*show, file, threeD ? 1 : 0);
    return kMovieBadArguments;
}

} // namespace

// Settings missing from the user file stay empty, and configured() then decides whether publishing
// is offered. Only the client id has a built-in fallback.
ServiceSettings PublishServiceSettings() {
    const plat::ValueRef entry = RUserFile::CopyAppValue(kPublishServiceSetting);
    ServiceSettings s;
    s.developerKey = stringIn(entry, "DeveloperKey");
    s.categoryScheme = stringIn(entry, "CategoryScheme");
    s.signInUrl = stringIn(entry, "SignInURL");
    s.uploadFeedUrl = stringIn(entry, "UploadFeedURL");
    s.caFile = stringIn(entry, "CertificateAuthorities");
    if (std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main()) s.clientId = bundle->identifier();
    if (s.clientId.empty()) s.clientId = "org.daubery.Daubery";
    return s;
}

// Strings are looked up under the "YouTubePublishing." prefix. Without a main bundle the bare key
// is returned, so keys such as "Uploading..." are written to be readable as they stand.
std::string PublishText(const std::string& key) {
    if (std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main())
        return bundle->localizedString("YouTubePublishing." + key, key);
    return key;
}

// The factory keeps its own copy of the settings, so windows made later use the values read here
// until this is called again. If the settings are incomplete, an earlier registration is
// withdrawn.
bool RYouTubePublishWindowController::registerByName() {
    const ServiceSettings settings = PublishServiceSettings();
    if (!settings.configured()) {
        unregisterClass(kClassName);
        return false;
    }
    registerClass(kClassName, [settings] { return std::make_unique<RYouTubePublishWindowController>(settings); });
    return true;
}

std::shared_ptr<PublishService> RYouTubePublishWindowController::SignedInService() { return signedIn(); }
void RYouTubePublishWindowController::ForgetSignedInService() { signedIn().reset(); }

RYouTubePublishWindowController::RYouTubePublishWindowController(ServiceSettings settings)
    : settings_(std::move(settings)) {}

// The callbacks given to the services capture this, so running work is cancelled before the
// controller goes. The upload runs on the shared service, which outlives the controller and would
// not stop by itself.
RYouTubePublishWindowController::~RYouTubePublishWindowController() {
    if (categoriesFetcher_) categoriesFetcher_->cancel();
    if (signingService_) signingService_->cancel();
    if (uploading_)
        if (auto service = signedIn()) service->cancel();
    // The temporary movie never outlives the window.
    if (!moviePath_.empty()) std::remove(moviePath_.c_str());
    setWindow(nullptr);
}

wkxWindow* RYouTubePublishWindowController::window() const { return window_.get(); }

// A loop set in loop_ takes the place of the main one for all the network calls.
plat::RunLoop& RYouTubePublishWindowController::loop() const {
    return loop_ ? *loop_ : plat::RunLoop::main();
}

// ---- the modal runs ----

int32_t RYouTubePublishWindowController::runModal() {
    int32_t code = RCocoaWindowController::runModal();
    pendingCategoryError_.reset();
    // Code 1 comes from uploadFinished() after a successful upload. The window is still there, and
    // is used again for the finish page.
    if (code == 1 && window_) {
        pageShown_ = Page::finish;
        redraw();
        plat::logf(plat::LogLevel::Info, "publish: finished, the video at %s",
                   publishedURL_.empty() ? "(none)" : publishedURL_.c_str());
        // The first session left its end code here; -1 means the window has not ended.
        finished_ = -1;
        // stopModalWithCode() ignores calls while this is false, so without it finish() could not
        // end the second session. That session's own result is dropped and the caller still gets
        // 1.
        modalRunning_ = true;
        runModalSession(window_.get());
        modalRunning_ = false;
    }
    // The base class was given a bare pointer to the window, so it is cleared before the window is
    // destroyed.
    setWindow(nullptr);
    window_.reset();
    SelectFrontWindow();
    plat::logf(plat::LogLevel::Info, "publish: the window is closed (%d)", int(code));
    return code;
}

// The title and the other fields are set up only on the first run; loaded_ guards them.
int32_t RYouTubePublishWindowController::performRunModal() {
    if (!window_) window_ = RYouTubePublishWindow::create(*this);
    if (!window_) return kRCocoaModalNoWindow;
    setWindow(window_.get());
    if (!loaded_) {
        if (!page_ && !show_) page_ = PaintZoneCurrentPage();
        // The title: the page's name, else the show's.
        title_.clear();
        if (RPageData* data = page_ ? page_->GetPageData() : nullptr) title_ = data->GetName();
        else if (show_) title_ = show_->GetName();
        title_ = TrimmedText(title_).substr(0, kTitleMaximum);
        description_.clear();
        tags_.clear();
        // Empty tags start out as judged and not valid, so AreTagsValid() is first called after
        // the tags are edited.
        areTagsValidated_ = true;
        areTagsValid_ = false;
        windowDidLoad();
    }
    // windowDidLoad() may already have ended the window, for instance when the category fetch
    // could not start. No session was running to be stopped then, so the code is returned here
    // instead of opening one.
    if (finished_ != -1) return finished_;
    const dcRect at = window_->globalContentRect();
    plat::logf(plat::LogLevel::Info, "publish: window at %d %d", at.left, at.top);
    windowDidBecomeKey();
    modalRunning_ = true;
    const int32_t code = runModalSession(window_.get());
    modalRunning_ = false;
    return code;
}

// Ending a session is meaningful only while one runs; calls at other times are dropped, and
// finished_ carries the code for those cases.
void RYouTubePublishWindowController::stopModalWithCode(int32_t code) {
    if (!modalRunning_) return;
    RCocoaWindowController::stopModalWithCode(code);
}

// The code is stored before the stop, because the stop does nothing if the modal session has not
// begun; performRunModal() then reads it from finished_.
void RYouTubePublishWindowController::finishWindowWithCode(int32_t code) {
    if (categoriesFetcher_) {
        categoriesFetcher_->cancel();
        categoriesFetcher_.reset();
    }
    finished_ = code;
    plat::logf(plat::LogLevel::Info, "publish: the window ends with %d", int(code));
    stopModalWithCode(code);
}

void RYouTubePublishWindowController::windowDidLoad() {
    loaded_ = true;
    pageShown_ = Page::share;
    categoriesFetcher_ = std::make_unique<PublishService>(settings_);
    // The fetch runs while the user signs in. If it cannot even start, there would be no
    // categories to choose from, so the window ends at once.
    if (!categoriesFetcher_->fetchCategories(loop(), [this](const CategoryList& list, const ServiceError& e) {
            categoriesFinished(list, e);
        })) {
        categoriesFetcher_.reset();
        finishWindowWithCode(kRCocoaModalNoWindow);
        return;
    }
    if (std::shared_ptr<PublishService> service = signedIn()) {
        // Signed in earlier: the name is kept, the password never is.
        userNameLabel_ = service->userName();
        signInName_ = service->userName();
        password_.clear();
    } else if (signInName_.empty()) {
        // The name offered in the sheet is the current user's, or else the USER environment
        // variable. A name already present is kept.
        if (RCurrentUser* user = GetCurrentUser()) signInName_ = user->GetUserName();
        if (signInName_.empty())
            if (const char* name = std::getenv("USER")) signInName_ = name;
    }
    validateSignInButton();
    validateNextButton();
    redraw();
}

// The sheet opens by itself only when nobody is signed in, it is not already up, and it is not
// just being closed. The last test keeps a closing sheet from opening again.
void RYouTubePublishWindowController::windowDidBecomeKey() {
    if (!signedIn() && !isFinishingAuthentication_ && !sheetShown_) changeUser();
}

// ---- signing in ----

void RYouTubePublishWindowController::changeUser() {
    if (finished_ != -1) return;
    sheetShown_ = true;
    // With a name already filled in, typing starts at the password.
    focus_ = signInName_.empty() ? Field::userName : Field::password;
    validateSignInButton();
    plat::logf(plat::LogLevel::Info, "publish: the sign-in sheet");
    redraw();
}

void RYouTubePublishWindowController::validateSignInButton() {
    signInEnabled_ = !signingIn_ && !signInName_.empty() && !password_.empty();
}

// On failure the sheet stays open with the name and password kept, so the user can try again after
// answering the error.
void RYouTubePublishWindowController::signIn() {
    if (!sheetShown_ || signingIn_ || signInName_.empty()) return;
    signingService_ = std::make_shared<PublishService>(settings_);
    const bool started = signingService_->authenticate(
        loop(), signInName_, password_, [this](const ServiceError& e) {
            signingIn_ = false;
            // The service is moved out of signingService_ first. On failure the local pointer lets
            // it go at the return; on success it becomes the shared service.
            std::shared_ptr<PublishService> service = std::move(signingService_);
            validateSignInButton();
            if (e) {
                plat::logf(plat::LogLevel::Info, "publish: the sign-in failed");
                presentError(TranslateError(e));
                return;
            }
            signedIn() = std::move(service);
            password_.clear();
            plat::logf(plat::LogLevel::Info, "publish: signed in as %s", signedIn()->userName().c_str());
            finishAuthentication(1);
        });
    if (!started) {
        signingService_.reset();
        finishAuthentication(kRCocoaModalNoWindow);
        return;
    }
    // Set only after authenticate() has returned, so the callback, which clears this flag, has to
    // come later from the loop.
    signingIn_ = true;
    validateSignInButton();
    redraw();
}

void RYouTubePublishWindowController::cancelSignIn() {
    if (signingService_) {
        signingService_->cancel();
        signingService_.reset();
    }
    signingIn_ = false;
    finishAuthentication(0);
}

// Code 1 means signed in and 0 means cancelled; any other code is a failure that closes the
// window. The password is wiped in every case, and the flag stays set while signInSheetDidEnd()
// runs.
void RYouTubePublishWindowController::finishAuthentication(int32_t code) {
    isFinishingAuthentication_ = true;
    sheetShown_ = false;
    password_.clear();
    signInSheetDidEnd(code);
    isFinishingAuthentication_ = false;
    redraw();
}

void RYouTubePublishWindowController::signInSheetDidEnd(int32_t code) {
    // A category failure that came while the sheet was up was held back and is shown now. Whatever
    // the user answers, the window then ends. The code is copied out before the slot is reset.
    const auto failWithPending = [this] {
        const int pending = *pendingCategoryError_;
        pendingCategoryError_.reset();
        presentError(pending, [this](int) { finishWindowWithCode(kRCocoaModalNoWindow); });
    };
    if (code == 1) {
        if (pendingCategoryError_) return failWithPending();
        userNameLabel_ = signedIn() ? signedIn()->userName() : std::string();
        focus_ = Field::title;
        validateNextButton();
    } else if (code == 0) {
        // Cancelling the sheet closes the whole window if nobody is signed in. With an earlier
        // user it only drops the change, and that user stays.
        if (!signedIn() || signedIn()->userName().empty()) return finishWindowWithCode(0);
        if (pendingCategoryError_) return failWithPending();
        focus_ = Field::title;
    } else {
        finishWindowWithCode(code);
    }
}

// ---- categories ----

void RYouTubePublishWindowController::categoriesFinished(const CategoryList& list, const ServiceError& error) {
    // Two kinds of failure are told apart: error means the request failed and gives one fixed
    // code, while list.error carries its own code to show.
    categoriesFetcher_.reset();
    if (error) return categoryFetchingFailed(kPublishCannotFetchCategories);
    if (list.error) return categoryFetchingFailed(list.error);
    categories_.clear();
    // A category without a term cannot be sent with the upload, so it is left out. One without a
    // label is shown under its term.
    for (const Category& c : list.categories)
        if (!c.term.empty()) categories_.push_back({c.term, c.label.empty() ? c.term : c.label});
    if (categories_.empty()) return categoryFetchingFailed(kPublishNoCategories);
    selected_ = 0;
    popupEnabled_ = true;
    plat::logf(plat::LogLevel::Info, "publish: %zu categories", categories_.size());
    validateNextButton();
    redraw();
}

void RYouTubePublishWindowController::categoryFetchingFailed(int code) {
    plat::logf(plat::LogLevel::Info, "publish: the categories failed (%d)", code);
    // Only one failure can wait for the sheet to close; a further one is logged and the first is
    // kept.
    if (pendingCategoryError_) {
        plat::logf(plat::LogLevel::Error, "publish: Internal inconistency.");
        return;
    }
    if (!sheetShown_) {
        presentError(code, [this](int) { finishWindowWithCode(kRCocoaModalNoWindow); });
        return;
    }
    // The sheet is up, so the error waits here until signInSheetDidEnd() shows it.
    pendingCategoryError_ = code;
}

void RYouTubePublishWindowController::selectCategory(int index) {
    // The negative test comes before the cast, since -1 as size_t would be a huge number.
    if (!popupEnabled_ || index < 0 || size_t(index) >= categories_.size()) return;
    selected_ = index;
    plat::logf(plat::LogLevel::Info, "publish: category %s", categories_[size_t(index)].term.c_str());
    validateNextButton();
    redraw();
}

// ---- the share page ----

void RYouTubePublishWindowController::validateNextButton() {
    // This runs on every edit of the page's fields, so the tags are checked again only if
    // setFieldText() has marked them as changed.
    if (!areTagsValidated_) {
        areTagsValid_ = AreTagsValid(tags_);
        areTagsValidated_ = true;
    }
    nextEnabled_ = IsNextEnabled(userNameLabel_, popupEnabled_, title_, description_, areTagsValid_);
}

// Every edit goes through here, which keeps the button states in step with the text. Length limits
// are not applied here but in typeText().
void RYouTubePublishWindowController::setFieldText(Field field, const std::string& text) {
    switch (field) {
    case Field::title: title_ = text; break;
    case Field::description: description_ = text; break;
    case Field::tags:
        tags_ = text;
        areTagsValidated_ = false;
        break;
    case Field::userName: signInName_ = text; break;
    case Field::password: password_ = text; break;
    case Field::none: return;
    }
    if (field == Field::userName || field == Field::password) validateSignInButton();
    else validateNextButton();
    redraw();
}

const std::string& RYouTubePublishWindowController::fieldText(Field field) const {
    // A static string, so that the returned reference stays valid for Field::none as well.
    static const std::string none;
    switch (field) {
    case Field::title: return title_;
    case Field::description: return description_;
    case Field::tags: return tags_;
    case Field::userName: return signInName_;
    case Field::password: return password_;
    case Field::none: break;
    }
    return none;
}

// The focused field must belong to the layer that is on top. With the sheet open and the focus
// still on the title, sheetShown_ is true and sheetField false, so typing is refused. A shown
// error blocks all fields, and a running sign-in blocks the sheet's.
bool RYouTubePublishWindowController::focusEditable() const {
    const bool sheetField = focus_ == Field::userName || focus_ == Field::password;
    if (focus_ == Field::none || shownError_ || sheetShown_ != sheetField) return false;
    return sheetShown_ ? !signingIn_ : pageShown_ == Page::share;
}

bool RYouTubePublishWindowController::typeText(const std::string& utf8) {
    if (!focusEditable() || !printable(utf8)) return false;
    std::string text = fieldText(focus_) + utf8;
    // The title and description are limited once trimmed; what passes the
    // limit is refused as typed.
    const size_t maximum = focus_ == Field::title         ? kTitleMaximum
                           : focus_ == Field::description ? kDescriptionMaximum
                                                          : 0;
    // A maximum of 0 means no limit, as for the tags and the sign-in fields. Characters are
    // counted, not bytes, so accented letters do not use up the limit faster.
    if (maximum && characterCount(TrimmedText(text)) > maximum) return false;
    setFieldText(focus_, text);
    return true;
}

void RYouTubePublishWindowController::deleteBackward() {
    if (!focusEditable()) return;
    std::string text = fieldText(focus_);
    if (text.empty()) return;
    // Steps back over continuation bytes to the start of the last character. For "a" and an
    // accented e (61 C3 A9), at goes from 2 to 1 and the erase leaves "a".
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    text.erase(at);
    setFieldText(focus_, text);
}

void RYouTubePublishWindowController::focusNextField() {
    static const Field page[] = {Field::title, Field::description, Field::tags};
    static const Field sheet[] = {Field::userName, Field::password};
    const Field* order = sheetShown_ ? sheet : page;
    const size_t count = sheetShown_ ? 2 : 3;
    if (!sheetShown_ && pageShown_ != Page::share) return;
    size_t i = 0;
    while (i < count && order[i] != focus_) ++i;
    // Wraps round at the end: from the tags, i is 2 and (2 + 1) % 3 gives 0, the title. A focus
    // outside the list leaves i equal to count and goes to the first field.
    focus_ = order[i < count ? (i + 1) % count : 0];
    redraw();
}

void RYouTubePublishWindowController::togglePersonalAccess() {
    personalAccess_ = !personalAccess_;
    redraw();
}

void RYouTubePublishWindowController::toggle3DEffects() {
    threeD_ = !threeD_;
    redraw();
}

void RYouTubePublishWindowController::next() {
    validateNextButton();
    if (!nextEnabled_) return;
    pageShown_ = Page::terms;
    plat::logf(plat::LogLevel::Info, "publish: the terms page");
    redraw();
}

// A running upload is stopped and the temporary movie deleted, so sharing again exports a new one
// with the options as they then are.
void RYouTubePublishWindowController::back() {
    cancelUpload();
    pageShown_ = Page::share;
    plat::logf(plat::LogLevel::Info, "publish: back to the share page");
    redraw();
}

void RYouTubePublishWindowController::cancel() {
    cancelUpload();
    finishWindowWithCode(0);
}

// Ends the second session, which runModal() starts for the finish page.
void RYouTubePublishWindowController::finish() {
    if (pageShown_ != Page::finish) return;
    stopModalWithCode(1);
}

void RYouTubePublishWindowController::viewPublishedVideoURL() {
    // Only an https address of the service's own host opens.
    if (publishedURL_.empty() ||
        !FirstPlayerAddress("<entry xmlns=\"http://www.w3.org/2005/Atom\" "
                            "xmlns:media=\"http://search.yahoo.com/mrss/\"><media:group><media:player url=\"" +
                                publishedURL_ + "\"/></media:group></entry>",
                            hostOf(settings_.uploadFeedUrl)))
        return;
    // Reached only if FirstPlayerAddress() accepts the address. That function reads feed text, so
    // the address is wrapped in a small Atom entry for it.
    plat::openURL(publishedURL_);
}

// ---- sharing ----

void RYouTubePublishWindowController::share() {
    if (!shareEnabled_ || uploading_ || pageShown_ != Page::terms) return;
    progressShown_ = true;
    determinate_ = false;
    status_ = PublishText("Exporting...");
    shareEnabled_ = false;
    redraw();
    // The export keeps the loop from running, so the redraw just asked for would not appear until
    // it was over. Drawing now shows "Exporting..." first.
    if (window_) window_->drawNow();
    startPublishingReportingError();
}

void RYouTubePublishWindowController::startPublishingReportingError() {
    plat::logf(plat::LogLevel::Info, "publish: exporting");
    int error = 0;
    std::string path = (std::filesystem::temp_directory_path() / "DBXXXXXX.mov").string();
    // mkstemps() replaces the six X's in place and creates the file; 4 is the length of the ".mov"
    // suffix it must leave alone. The descriptor is closed because the writer opens the movie by
    // its path.
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) {
        error = kPublishCannotCreateMovie;
    } else {
        ::close(fd);
        // Stored before the export starts, so that failedToStartPublishing() also removes a
        // half-written movie.
        moviePath_ = path;
        int32_t status = 0;
        try {
            WatchCursor watch;
            status = writer_ ? writer_(moviePath_, threeD_) : writeMovie(page_, show_, moviePath_, threeD_);
        } catch (...) {
            // An exception from the writer counts as an ordinary failed export; let through, it
            // would skip the cleanup below.
            status = 1;
        }
        if (status != 0) {
            plat::logf(plat::LogLevel::Info, "publish: the movie was not made (%d)", int(status));
            error = kPublishCannotCreateMovie;
        } else if (startUpload()) {
            status_ = PublishText("Uploading...");
            redraw();
            return;
        }
    }
    // An error of 0 here means the movie was made but the upload did not start.
    failedToStartPublishing(error ? error : kPublishCannotPublish);
}

// Also used to try again after a time-out, with the movie already on disk. False means nothing was
// started, and the movie is left for the caller to deal with.
bool RYouTubePublishWindowController::startUpload() {
    std::shared_ptr<PublishService> service = signedIn();
    if (!service || selected_ < 0 || size_t(selected_) >= categories_.size() || moviePath_.empty()) return false;
    MediaGroup group;
    group.title = TrimmedText(title_);
    group.description = TrimmedText(description_);
    group.category = categories_[size_t(selected_)];
    group.scheme = settings_.categoryScheme;
    group.keywords = KeywordsFromTags(tags_);
    group.isPrivate = personalAccess_;
    // The texts are tested after trimming, so a title of only spaces does not go out.
    if (group.title.empty() || group.description.empty() || group.keywords.empty() || group.category.term.empty())
        return false;
    const bool started = service->upload(
        loop(), group, moviePath_, [this](uint64_t delivered, uint64_t total) { uploadProgress(delivered, total); },
        [this](const ServiceError& e, const std::string& url) { uploadFinished(e, url); });
    if (!started) return false;
    uploading_ = true;
    plat::logf(plat::LogLevel::Info, "publish: uploading");
    return true;
}

// Restores the terms page to its state before Share, but any answer to the error ends the window.
void RYouTubePublishWindowController::failedToStartPublishing(int code) {
    if (!moviePath_.empty()) std::remove(moviePath_.c_str());
    moviePath_.clear();
    progressShown_ = false;
    status_.clear();
    shareEnabled_ = true;
    presentError(code, [this](int) { finishWindowWithCode(kRCocoaModalNoWindow); });
}

void RYouTubePublishWindowController::uploadProgress(uint64_t delivered, uint64_t total) {
    // Taken from the old counts before they are overwritten, so that "publishing" is logged once
    // even if the full count is reported again.
    const bool wasAll = total_ && delivered_ >= total_;
    delivered_ = delivered;
    total_ = total;
    if (total && delivered >= total) {
        // Once everything is sent, only the service's answer is awaited, so the bar stops showing
        // a fraction. With a total of 1000, 400 delivered shows 0.4, and 1000 switches to
        // "Publishing...". A total of 0 shows no fraction either.
        determinate_ = false;
        status_ = PublishText("Publishing...");
        if (!wasAll) plat::logf(plat::LogLevel::Info, "publish: publishing");
    } else {
        determinate_ = total > 0;
    }
    redraw();
}

double RYouTubePublishWindowController::progressFraction() const {
    return determinate_ && total_ ? double(delivered_) / double(total_) : 0.0;
}

void RYouTubePublishWindowController::uploadFinished(const ServiceError& error, const std::string& playerUrl) {
    uploading_ = false;
    if (!error) {
        finishUpload();
        // Set before the window ends, since runModal() then goes on to the finish page that shows
        // it.
        publishedURL_ = playerUrl;
        plat::logf(plat::LogLevel::Info, "publish: published");
        finishWindowWithCode(1);
        return;
    }
    // After a time-out the movie is kept while the question is open. Option 0 uploads the same
    // file again without a new export; any other option deletes it and closes the window.
    if (IsTimeout(error)) {
        presentError(kPublishTimedOut, [this](int option) {
            if (option != 0) {
                finishUpload();
                finishWindowWithCode(0);
                return;
            }
            progressShown_ = true;
            determinate_ = false;
            if (startUpload()) {
                status_ = PublishText("Uploading...");
                redraw();
            } else {
                failedToStartPublishing(kPublishCannotPublish);
            }
        });
        return;
    }
    // Other errors leave the window on the terms page with Share enabled again, and a new attempt
    // starts with a fresh export.
    finishUpload();
    presentError(TranslateError(error));
}

void RYouTubePublishWindowController::finishUpload() {
    progressShown_ = false;
    status_.clear();
    shareEnabled_ = true;
    // Cleared so that the next upload does not begin with the counts of this one.
    delivered_ = total_ = 0;
    uploading_ = false;
    if (!moviePath_.empty()) std::remove(moviePath_.c_str());
    moviePath_.clear();
    redraw();
}

void RYouTubePublishWindowController::cancelUpload() {
    if (uploading_)
        if (std::shared_ptr<PublishService> service = signedIn()) service->cancel();
    // After a time-out uploading_ is already false but the movie still exists, so the path is
    // tested as well.
    if (uploading_ || !moviePath_.empty()) finishUpload();
}

// ---- errors ----

void RYouTubePublishWindowController::presentError(int code, std::function<void(int)> then) {
    // There is one slot for errors: a new one replaces the code and follow-up of the one before.
    // An empty follow-up means that answering only closes the panel.
    plat::logf(plat::LogLevel::Info, "publish: error %d", code);
    shownError_ = code;
    afterError_ = std::move(then);
    redraw();
}

std::string RYouTubePublishWindowController::shownErrorDescription() const {
    // The code forms the key: 5 looks up "YouTubePublishing.Error5", and its suggestion is under
    // "YouTubePublishing.Error5.Suggestion".
    return shownError_ ? PublishText("Error" + std::to_string(shownError_)) : std::string();
}

std::string RYouTubePublishWindowController::shownErrorSuggestion() const {
    return shownError_ ? PublishText("Error" + std::to_string(shownError_) + ".Suggestion") : std::string();
}

void RYouTubePublishWindowController::answerError(int option) {
    if (!shownError_) return;
    shownError_ = 0;
    // The slot is emptied before the follow-up runs, because the follow-up may present an error
    // itself, as when the second upload cannot start. Clearing afterwards would wipe that new
    // error.
    std::function<void(int)> then = std::move(afterError_);
    afterError_ = nullptr;
    redraw();
    if (then) then(option);
}

void RYouTubePublishWindowController::redraw() {
    // State may change while there is no window, before it is made or after it is closed; there is
    // then nothing to draw.
    if (!window_) return;
    window_->contentChanged();
    // Changes from the network come between events: the loop wakes to draw them.
    plat::events().postEvent(plat::kNullEvent, 0);
}

} // namespace Pictorion
