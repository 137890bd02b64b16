#include "media/publish/RYouTubePublishWindowController.h"
#include "platform/net/tests/LoopbackHttpsService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace Pictorion;
using namespace Pictorion::publish;
using plat::testing::LoopbackHttpsService;
using Field = RYouTubePublishWindowController::Field;
using Page = RYouTubePublishWindowController::Page;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The server lives for the whole suite; the loop, the recorded path and the writer's status are
// new for each test.
class PublishWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Proxy settings of the machine could lead the loopback requests elsewhere, so they are
        // removed before the first request.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        service_ = new LoopbackHttpsService(DAUBERY_NET_TEST_FIXTURES);
    }
    static void TearDownTestSuite() { delete service_; }
    void SetUp() override {
        ASSERT_TRUE(service_->running());
        // A sign-in left over from another test would keep the sheet from opening and change the
        // course of the test.
        RYouTubePublishWindowController::ForgetSignedInService();
    }
    void TearDown() override { RYouTubePublishWindowController::ForgetSignedInService(); }

    // The two paths select how the server behaves: a missing category document, a slow upload or a
    // refused one. The other values stay the same.
    ServiceSettings settings(const std::string& categories = "/categories.cat",
                             const std::string& uploads = "/uploads") const {
        return {"developer-key-123", service_->url(categories), service_->url("/signin"), service_->url(uploads),
                "org.daubery.test", service_->certificate()};
    }
    // A window's controller on the test's loop, writing a small movie.
    std::unique_ptr<RYouTubePublishWindowController> make(const ServiceSettings& s) {
        auto c = std::make_unique<RYouTubePublishWindowController>(s);
        c->setRunLoop(&loop_);
        // The file is written even when writerStatus_ reports a failure, so that a test can see
        // whether the controller removes what a failed writer leaves behind. The closure refers to
        // the fixture, which has to outlive the controller.
        c->setMovieWriter([this](const std::string& path, bool threeD) {
            written_ = path;
            writtenThreeD_ = threeD;
            std::ofstream(path, std::ios::binary) << std::string(50000, 'm');
            return int32_t(writerStatus_);
        });
        return c;
    }
    // Asks the condition once more after the loop, so the result tells an event that came from a
    // wait that ran out after 30 seconds.
    template <class Done> bool await(Done done) {
        loop_.runUntil(plat::kDefaultMode, loop_.now() + 30s, done);
        return done();
    }
    // Signs in as mia with the password; the completion awaited.
    bool signIn(RYouTubePublishWindowController& c, const std::string& password) {
        c.setFieldText(Field::userName, "mia");
        c.setFieldText(Field::password, password);
        c.signIn();
        // Waits for the end of the attempt, not for success: a refused password also gives true
        // here. The caller has to look at shownError() or the sheet.
        return await([&] { return !c.signingIn(); });
    }
    // The process signed in by an earlier window.
    // Its service's upload feed is the one used.
    bool signInOnce(const std::string& uploads = "/uploads") {
        RYouTubePublishWindowController::ForgetSignedInService();
        // This controller is destroyed on return. What remains is the shared service, and with it
        // the upload feed given here.
        auto c = make(settings("/categories.cat", uploads));
        c->windowDidLoad();
        c->windowDidBecomeKey();
        // The second half is needed because signIn() is also true after a refusal; the pointer is
        // set once the sign-in has succeeded.
        return signIn(*c, "sesame") && RYouTubePublishWindowController::SignedInService();
    }
    // Types one char at a time through typeText, so the field limits apply as they do to keys, and
    // a refused character is simply dropped. Because it splits by bytes, the text has to be ASCII.
    void typeInto(RYouTubePublishWindowController& c, Field f, const std::string& text) {
        c.setFocus(f);
        for (char ch : text) c.typeText(std::string(1, ch));
    }
    // Fills the three texts that Next asks for. The tags are two valid ones, so with a user signed
    // in and the categories loaded the page can be left.
    void fillSharePage(RYouTubePublishWindowController& c) {
        typeInto(c, Field::title, "My cat");
        typeInto(c, Field::description, "Painted today");
        typeInto(c, Field::tags, "cats, paint");
    }

    static LoopbackHttpsService* service_;
    plat::RunLoop loop_{std::make_shared<plat::SteadyClock>()};
    std::string written_;
    bool writtenThreeD_ = false;
    int writerStatus_ = 0;
};
LoopbackHttpsService* PublishWindow::service_ = nullptr;

TEST_F(PublishWindow, SignsInSharesAndOpensSignedInNextTime) {
    auto c = make(settings());
    c->windowDidLoad();
    c->windowDidBecomeKey();
    EXPECT_TRUE(c->signInSheetShown());
    // The categories arrive while the sheet is still up, so loading them does not wait for a
    // sign-in.
    ASSERT_TRUE(await([&] { return c->categoryPopupEnabled(); }));
    ASSERT_EQ(c->categories().size(), 2u);
    EXPECT_EQ(c->categories()[0].label, "Film & Animation");

    // A wrong password is told on the sheet, which stays.
    ASSERT_TRUE(signIn(*c, "wrong"));
    EXPECT_EQ(c->shownError(), kPublishCannotSignIn);
    EXPECT_TRUE(c->signInSheetShown());
    // Dismisses the error with its first button, leaving the sheet ready for another attempt.
    c->answerError(0);
    ASSERT_TRUE(signIn(*c, "sesame"));
    EXPECT_EQ(c->shownError(), 0);
    EXPECT_FALSE(c->signInSheetShown());
    EXPECT_EQ(c->userNameLabel(), "mia");
    // The password is wiped from the field once it has served; the name stays for the label.
    EXPECT_TRUE(c->fieldText(Field::password).empty());

    // Next waits for everything; typed titles stop at 100 characters.
    EXPECT_FALSE(c->nextEnabled());
    typeInto(*c, Field::title, "   ");
    typeInto(*c, Field::description, "Painted today");
    typeInto(*c, Field::tags, "cats, paint");
    EXPECT_FALSE(c->nextEnabled()) << "a title of blanks";
    c->setFieldText(Field::title, "");
    typeInto(*c, Field::title, std::string(120, 'x'));
    // Of 120 typed characters the first 100 are kept and the other 20 refused.
    EXPECT_EQ(c->fieldText(Field::title).size(), RYouTubePublishWindowController::kTitleMaximum);
    c->setFieldText(Field::title, "My cat");
    EXPECT_TRUE(c->nextEnabled());
    // Turns the tags into "cats, paint, a", whose last part has one letter. The two deletions
    // below take away the "a" and then the blank before it.
    typeInto(*c, Field::tags, ", a");
    EXPECT_FALSE(c->nextEnabled()) << "a one-character tag";
    c->deleteBackward();
    c->deleteBackward();
    EXPECT_TRUE(c->nextEnabled()) << "\"cats, paint,\": the empty part passes";
    // The second category is the one the request must name, which the search for ">Pets<" below
    // confirms. The first would be sent if the choice were ignored.
    c->selectCategory(1);
    c->toggle3DEffects();

    c->next();
    ASSERT_EQ(c->page(), Page::terms);
    c->share();
    // No loop has run since share(), so the movie is written within that call and written_ can be
    // read right away; the upload alone goes on in the loop.
    EXPECT_TRUE(c->uploading());
    EXPECT_FALSE(c->shareEnabled());
    EXPECT_EQ(fs::path(written_).parent_path(), fs::temp_directory_path());
    EXPECT_TRUE(fs::path(written_).filename().string().starts_with("DB"));
    EXPECT_EQ(fs::path(written_).extension(), ".mov");
    // 12 characters: "DB", six that vary, and ".mov", so 2 + 6 + 4.
    EXPECT_EQ(fs::path(written_).filename().string().size(), 12u);
    EXPECT_TRUE(writtenThreeD_);
    // The code is -1 as long as the window runs, so any other value means it has ended; 1 stands
    // for a published video.
    ASSERT_TRUE(await([&] { return c->finishedCode() != -1; }));
    EXPECT_EQ(c->finishedCode(), 1);
    EXPECT_EQ(c->publishedVideoURL(), "https://127.0.0.1/watch?v=abc123");
    EXPECT_FALSE(fs::exists(written_)) << "the temporary movie goes after the upload";
    EXPECT_TRUE(c->moviePath().empty());

    // What the service received.
    plat::HttpRequest::Options options;
    options.caFile = service_->certificate();
    auto check = plat::HttpRequest::create("GET", service_->url("/last-upload"), options);
    std::string received;
    bool done = false;
    check->setCompletion([&](const plat::HttpRequest::Answer& a) {
        received = a.body;
        done = true;
    });
    ASSERT_EQ(check->start(loop_), plat::kStatusOK);
    ASSERT_TRUE(await([&] { return done; }));
    // The private mark is expected although the test never sets it, because personal access is on
    // from the start.
    for (const std::string& part : {std::string("Slug: ") + fs::path(written_).filename().string(),
                                    std::string("<media:title type=\"plain\">My cat</media:title>"),
                                    std::string(">Pets<"), std::string("<media:keywords>cats, paint</media:keywords>"),
                                    std::string("<yt:private/>"), std::string(50000, 'm')})
        EXPECT_NE(received.find(part), std::string::npos) << part.substr(0, 60);

    // A second window opens signed in: the name kept, no password, no sheet.
    c.reset();
    // The first controller is gone by now, so the name shown here can come from the process-wide
    // service and nowhere else.
    auto second = make(settings());
    second->windowDidLoad();
    second->windowDidBecomeKey();
    EXPECT_FALSE(second->signInSheetShown());
    EXPECT_EQ(second->userNameLabel(), "mia");
    EXPECT_EQ(second->fieldText(Field::userName), "mia");
    EXPECT_TRUE(second->fieldText(Field::password).empty());
}

TEST_F(PublishWindow, CategoryFailuresWaitForTheSignInSheet) {
    struct Case {
        const char* path;
        bool signInFirst; // the sheet ends signed in, else cancelled
        int shown;        // the error shown after the sheet (0 none)
        int32_t code;     // the window's end
    };
    // The same failed download ends in two ways. After a sign-in the held error is shown and its
    // answer ends the window with -1001; after Cancel the window ends with 0 and the error is not
    // shown.
    const Case cases[] = {
        {"/no-such-document", true, kPublishCannotFetchCategories, -1001},
        {"/no-such-document", false, 0, 0}, // no one signed in: Cancel ends it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.path) + (k.signInFirst ? " signed in" : " cancelled"));
        RYouTubePublishWindowController::ForgetSignedInService();
        auto c = make(settings(k.path));
        c->windowDidLoad();
        c->windowDidBecomeKey();
        ASSERT_TRUE(c->signInSheetShown());
        // The failure comes while the sheet is up and is held.
        ASSERT_TRUE(await([&] { return !c->categoriesLoading(); }));
        // The download has failed by now, yet nothing may show or end while the sheet is up.
        EXPECT_EQ(c->shownError(), 0);
        EXPECT_EQ(c->finishedCode(), -1);
        if (k.signInFirst) ASSERT_TRUE(signIn(*c, "sesame"));
        else c->cancelSignIn();
        EXPECT_EQ(c->shownError(), k.shown);
        // In the cancelled round no error is on the screen, and this answer must leave the code at
        // 0.
        c->answerError(0);
        EXPECT_EQ(c->finishedCode(), k.code);
    }
    // Signed in already (no sheet), the failure shows at once and ends the window.
    ASSERT_TRUE(signInOnce());
    auto c = make(settings("/no-such-document"));
    c->windowDidLoad();
    c->windowDidBecomeKey();
    ASSERT_FALSE(c->signInSheetShown());
    ASSERT_TRUE(await([&] { return c->shownError() != 0; }));
    EXPECT_EQ(c->shownError(), kPublishCannotFetchCategories);
    c->answerError(0);
    EXPECT_EQ(c->finishedCode(), -1001);
}

TEST_F(PublishWindow, FailuresOfTheMovieAndTheUpload) {
    ASSERT_TRUE(signInOnce());
    // Brings a window to the terms page, one step before Share. It relies on an earlier sign-in,
    // since it neither opens nor answers the sheet.
    const auto ready = [&](const ServiceSettings& s) {
        auto c = make(s);
        c->windowDidLoad();
        EXPECT_FALSE(c->signInSheetShown());
        EXPECT_TRUE(await([&] { return c->categoryPopupEnabled(); }));
        fillSharePage(*c);
        c->next();
        EXPECT_EQ(c->page(), Page::terms);
        return c;
    };

    // The movie cannot be made: -5, the file gone, the window ends failed.
    writerStatus_ = -34;
    auto failed = ready(settings());
    failed->share();
    EXPECT_EQ(failed->shownError(), kPublishCannotCreateMovie);
    EXPECT_FALSE(fs::exists(written_));
    EXPECT_TRUE(failed->shareEnabled());
    failed->answerError(0);
    EXPECT_EQ(failed->finishedCode(), -1001);
    writerStatus_ = 0;

    // Back during an upload stops it and deletes the movie; Share again works.
    ASSERT_TRUE(signInOnce("/slow-uploads"));
    // These settings name the ordinary upload path, but the slow feed is used: uploads go through
    // the service that signInOnce left for the process.
    auto slow = ready(settings());
    slow->share();
    ASSERT_TRUE(slow->uploading());
    const std::string first = written_;
    EXPECT_TRUE(fs::exists(first));
    // The checks below follow without running the loop, so back() itself has to stop the upload
    // and delete the file.
    slow->back();
    EXPECT_FALSE(slow->uploading());
    EXPECT_EQ(slow->page(), Page::share);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(slow->shareEnabled());

    // An upload the service refuses is told and the window stays.
    ASSERT_TRUE(signInOnce("/forbidden"));
    auto refused = ready(settings());
    refused->share();
    ASSERT_TRUE(await([&] { return !refused->uploading(); }));
    EXPECT_EQ(refused->shownError(), kPublishCannotSignIn); // 403 BadAuthentication
    refused->answerError(0);
    // Unlike the failed movie, a refused upload leaves the window open after the answer, here
    // until Cancel.
    EXPECT_EQ(refused->finishedCode(), -1);
    EXPECT_FALSE(fs::exists(written_));

    // Cancel ends with 0.
    refused->cancel();
    EXPECT_EQ(refused->finishedCode(), 0);
}

TEST_F(PublishWindow, ATimedOutUploadOffersTryAgainWithTheSameMovie) {
    ServiceSettings s = settings("/categories.cat", "/slow-uploads");
    // Shortened so that the slow feed stalls out well within the 30 seconds of await().
    s.stallTimeout = 1s;
    {
        // Signs in with the same settings and goes away at the end of the block, so the window
        // under test opens signed in to the slow feed.
        auto first = make(s);
        first->windowDidLoad();
        first->windowDidBecomeKey();
        ASSERT_TRUE(signIn(*first, "sesame"));
    }
    auto c = make(s);
    c->windowDidLoad();
    ASSERT_TRUE(await([&] { return c->categoryPopupEnabled(); }));
    fillSharePage(*c);
    c->next();
    c->share();
    const std::string movie = c->moviePath();
    ASSERT_FALSE(movie.empty());
    // Two timeouts in a row: the first is answered with Try Again, the second with Cancel, which
    // shows that a repeated upload can time out and be answered like the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(await([&] { return c->shownError() != 0; }));
        EXPECT_EQ(c->shownError(), kPublishTimedOut);
        EXPECT_TRUE(c->shownErrorOffersTryAgain());
        EXPECT_TRUE(fs::exists(movie)) << "kept for Try Again";
        if (round == 0) {
            c->answerError(0); // Try Again: the same file goes again
            EXPECT_TRUE(c->uploading());
            EXPECT_EQ(c->moviePath(), movie);
        }
    }
    c->answerError(1); // Cancel
    // Cancelling after a timeout counts as the user's choice and gives 0, not the -1001 of a
    // failure. The movie kept for another try is deleted now that none will follow.
    EXPECT_EQ(c->finishedCode(), 0);
    EXPECT_FALSE(fs::exists(movie));
}

TEST(PublishWindowClass, IsThereOnlyWithTheInstallationsService) {
    // As shipped the setting is empty: no class, so the command says publishing is not available.
    EXPECT_FALSE(PublishServiceSettings().configured());
    EXPECT_FALSE(RYouTubePublishWindowController::registerByName());
    // make() looks the class up by its name, so the null shows that registerByName() registered
    // nothing when it returned false.
    EXPECT_EQ(RCocoaWindowController::make(RYouTubePublishWindowController::kClassName), nullptr);
}

TEST_F(PublishWindow, TheSheetAndThePageTakeOnlyTheirOwnTyping) {
    auto c = make(settings());
    c->windowDidLoad();
    c->windowDidBecomeKey();
    ASSERT_TRUE(c->signInSheetShown());
    c->setFieldText(Field::userName, "");
    c->setFocus(Field::userName);
    EXPECT_FALSE(c->signInEnabled());
    for (char ch : std::string("mia")) c->typeText(std::string(1, ch));
    c->focusNextField();
    EXPECT_EQ(c->focus(), Field::password);
    // The name alone is not enough; the button waits for the password too.
    EXPECT_FALSE(c->signInEnabled());
    c->typeText("s");
    EXPECT_TRUE(c->signInEnabled()) << "both fields filled";
    // Moves the focus by hand to a field of the page while the sheet is up. The typing has to be
    // refused because of the sheet, although title is a valid field.
    c->setFocus(Field::title);
    EXPECT_FALSE(c->typeText("x")) << "the page under the sheet takes no typing";
    EXPECT_FALSE(c->typeText("\t"));
    c->cancelSignIn();
    EXPECT_EQ(c->finishedCode(), 0) << "no one signed in: Cancel ends the window";
}

} // namespace
