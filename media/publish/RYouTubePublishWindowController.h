#pragma once
// The publishing window: the child signs in to the video-sharing service
// set up by the installation, picks a category, types a title, a
// description and tags, reads the service's rules, and presses Share. The
// page (or the slide show) is written as a movie to a temporary file and
// uploaded with a progress bar; the finish window shows where the video
// is. The controller holds the state and behaviour; RYouTubePublishWindow
// draws it and turns clicks and keys into its actions.

#include "framework/bridges/RCocoaWindowController.h"
#include "media/publish/PublishService.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class RunLoop;
}

namespace Pictorion {

class RDocument;
class RPage;
class RYouTubePublishWindow;

// The service as the installation set it up (global setting
// "PublishService"); not configured() when it did not.
publish::ServiceSettings PublishServiceSettings();
// The global setting and its keys.
inline constexpr const char* kPublishServiceSetting = "PublishService";

// The window's friendly text of the key ("YouTubePublishing" table).
std::string PublishText(const std::string& key);

class RYouTubePublishWindowController final : public RCocoaWindowController {
  public:
    static constexpr const char* kClassName = "RYouTubePublishWindowController";
    static const char* nibName() { return "YouTubePublishWindow"; }
    // Registers the class when the installation set the service up; true
    // when it did.
    static bool registerByName();

    static constexpr size_t kTitleMaximum = 100;
    static constexpr size_t kDescriptionMaximum = 5000;

    // Writes the movie; 0 or the writer's status. The program's: the
    // page with WritePageMovie, else the show with WriteSlideShowMovie.
    using MovieWriter = std::function<int32_t(const std::string& path, bool threeD)>;

    explicit RYouTubePublishWindowController(publish::ServiceSettings settings);
    ~RYouTubePublishWindowController() override;

    // What is published: the page, or without one the slide show.
    void setPage(RPage* page) { page_ = page; }
    void setSlideShow(RDocument* show) { show_ = show; }
    void setMovieWriter(MovieWriter writer) { writer_ = std::move(writer); }
    void setRunLoop(plat::RunLoop* loop) { loop_ = loop; }

    int32_t runModal() override;
    int32_t performRunModal() override;
    void stopModalWithCode(int32_t code) override;
    wkxWindow* window() const override;

    // ---- the window's life (also what the tests drive) ----
    void windowDidLoad();
    void windowDidBecomeKey();

    // ---- actions ----
    void changeUser();
    void signIn();
    void cancelSignIn();
    void next();
    void back();
    void share();
    void cancel();
    void finish();
    void viewPublishedVideoURL();
    // The popup's choice.
    void selectCategory(int index);
    void togglePersonalAccess();
    void toggle3DEffects();
    // The answer to the error shown: 0 the first button (OK, Try Again),
    // 1 the second (Cancel).
    void answerError(int option);

    // ---- the fields ----
    enum class Field { none, title, description, tags, userName, password };
    void setFieldText(Field field, const std::string& text);
    const std::string& fieldText(Field field) const;
    void setFocus(Field field) { focus_ = field; }
    Field focus() const { return focus_; }
    // Typed text into the focused field (the limits apply); false when it
    // was refused.
    bool typeText(const std::string& utf8);
    void deleteBackward();
    // Tab: the next field of the page or the sheet.
    void focusNextField();

    // ---- what shows ----
    enum class Page { share, terms, finish };
    Page page() const { return pageShown_; }
    bool signInSheetShown() const { return sheetShown_; }
    const std::string& userNameLabel() const { return userNameLabel_; }
    const std::vector<publish::Category>& categories() const { return categories_; }
    int selectedCategory() const { return selected_; }
    bool categoryPopupEnabled() const { return popupEnabled_; }
    bool categoriesLoading() const { return categoriesFetcher_ != nullptr; }
    bool nextEnabled() const { return nextEnabled_; }
    bool shareEnabled() const { return shareEnabled_; }
    bool signInEnabled() const { return signInEnabled_; }
    bool signingIn() const { return signingIn_; }
    bool personalAccess() const { return personalAccess_; }
    bool threeDEffects() const { return threeD_; }
    bool progressShown() const { return progressShown_; }
    bool progressDeterminate() const { return determinate_; }
    double progressFraction() const;
    const std::string& progressStatus() const { return status_; }
    const std::string& publishedVideoURL() const { return publishedURL_; }
    // The error on the screen (0 none), its texts and whether it offers
    // Try Again.
    int shownError() const { return shownError_; }
    std::string shownErrorDescription() const;
    std::string shownErrorSuggestion() const;
    bool shownErrorOffersTryAgain() const { return shownError_ == publish::kPublishTimedOut; }
    const std::string& moviePath() const { return moviePath_; }
    bool uploading() const { return uploading_; }
    // The code the modal run ended with (-1 while it runs).
    int32_t finishedCode() const { return finished_; }

    // The process-wide signed-in service (null before a sign-in).
    static std::shared_ptr<publish::PublishService> SignedInService();
    static void ForgetSignedInService();

  private:
    plat::RunLoop& loop() const;
    bool focusEditable() const;
    void finishWindowWithCode(int32_t code);
    void validateNextButton();
    void validateSignInButton();
    void finishAuthentication(int32_t code);
    void categoriesFinished(const publish::CategoryList& list, const publish::ServiceError& error);
    void categoryFetchingFailed(int code);
    void signInSheetDidEnd(int32_t code);
    void startPublishingReportingError();
    void failedToStartPublishing(int code);
    void uploadProgress(uint64_t delivered, uint64_t total);
    void uploadFinished(const publish::ServiceError& error, const std::string& playerUrl);
    bool startUpload();
    void finishUpload();
    void cancelUpload();
    // Shows the error; `then` runs with the option chosen.
    void presentError(int code, std::function<void(int option)> then = {});
    void redraw();

    publish::ServiceSettings settings_;
    std::unique_ptr<RYouTubePublishWindow> window_;
    plat::RunLoop* loop_ = nullptr;
    RPage* page_ = nullptr;
    RDocument* show_ = nullptr;
    MovieWriter writer_;
    std::unique_ptr<publish::PublishService> categoriesFetcher_;
    std::shared_ptr<publish::PublishService> signingService_; // the running sign-in
    std::optional<int> pendingCategoryError_;
    std::string moviePath_;

    Page pageShown_ = Page::share;
    bool sheetShown_ = false;
    Field focus_ = Field::title;
    std::string title_, description_, tags_, signInName_, password_;
    std::string userNameLabel_;
    std::vector<publish::Category> categories_;
    int selected_ = -1;
    bool popupEnabled_ = false;
    bool nextEnabled_ = false;
    bool shareEnabled_ = true;
    bool signInEnabled_ = false;
    bool signingIn_ = false;
    bool personalAccess_ = true;
    bool threeD_ = false;
    bool progressShown_ = false;
    bool determinate_ = false;
    uint64_t delivered_ = 0, total_ = 0;
    std::string status_;
    std::string publishedURL_;
    int shownError_ = 0;
    std::function<void(int)> afterError_;
    bool uploading_ = false;
    bool loaded_ = false;
    bool isFinishingAuthentication_ = false;
    bool areTagsValidated_ = true;
    bool areTagsValid_ = false;
    bool modalRunning_ = false;
    int32_t finished_ = -1;
};

} // namespace Pictorion
