/*
 * Sends HttpRequest calls over TLS to a Python service that is started once for the whole suite.
 * The fixture's run sets the callbacks, starts the request and turns the loop until the completion
 * arrives, then returns what the callbacks gathered. Requests that should succeed use trusting(),
 * which names the service's self-signed certificate as their CA file. Beyond plain answers, the
 * tests cover refusals before sending, cancelling, and replacing a request from within its own
 * completion.
 */
#include "platform/net/HttpReadStream.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/tests/LoopbackHttpsService.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace plat;
using plat::testing::LoopbackHttpsService;
using namespace std::chrono_literals;

class HttpRequestTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        service_ = new LoopbackHttpsService();
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    // The service counts as running once it has printed its port. A fatal failure here makes gtest
    // skip the test body, so no test talks to port 0.
    void SetUp() override { ASSERT_TRUE(service_->running()); }

    HttpRequest::Options trusting() const {
        HttpRequest::Options options;
        options.caFile = service_->certificate();
        return options;
    }

    struct Outcome {
        bool completed = false;
        HttpRequest::Answer answer;
        std::vector<std::pair<uint64_t, uint64_t>> progress;
    };
    Outcome run(HttpRequest& request) {
        Outcome out;
        // Both callbacks write to the local Outcome, so they are meant to fire only while the loop
        // below is turning.
        request.setProgress([&](uint64_t sent, uint64_t total) {
            out.progress.emplace_back(sent, total);
        });
        request.setCompletion([&](const HttpRequest::Answer& answer) {
            EXPECT_FALSE(out.completed) << "a second completion";
            out.completed = true;
            out.answer = answer;
        });
        EXPECT_EQ(request.start(loop_), kStatusOK);
        // 30 s is longer than the largest maxTime in the table of cases (20 s), so a request's own
        // limit is reached first.
        loop_.runUntil(kDefaultMode, loop_.now() + 30s, [&] { return out.completed; });
        EXPECT_TRUE(out.completed);
        EXPECT_FALSE(request.running());
        return out;
    }

    static LoopbackHttpsService* service_;
    RunLoop loop_{std::make_shared<SteadyClock>()};
};

LoopbackHttpsService* HttpRequestTest::service_ = nullptr;

TEST_F(HttpRequestTest, PostsHeadersAndABodyStreamedFromAFile) {
    // A file with every byte value, larger than one read of libcurl's.
    std::string movie(300000, '\0');
    // Since 7 is odd, i * 7 % 256 runs through all 256 values before repeating (0, 7, 14, ...).
    // The file therefore holds NUL, CR and LF bytes, which text handling would damage.
    for (size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<char>(i * 7 % 256);
    const plat::testing::TempFolder folder;
    const auto path = folder / "movie.mov";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // request opens it.
    std::ofstream(path, std::ios::binary) << movie;

    auto request = HttpRequest::create("POST", service_->url("/echo"), trusting());
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->addHeader("Slug", "movie.mov"));
    EXPECT_TRUE(request->addHeader("Content-Type", "multipart/related; boundary=\"END\""));
    const std::string head = "--END\r\nContent-Type: application/atom+xml\r\n\r\n<entry/>\r\n"
                             "--END\r\nContent-Type: video/quicktime\r\n\r\n";
    const std::string tail = "\r\n--END--\r\n";
    // The parts go out back to back in this order as one body; the multipart framing lies wholly
    // in head and tail.
    request->setBody({HttpRequest::BodyPart::text(head), HttpRequest::BodyPart::file(path),
                      HttpRequest::BodyPart::text(tail)});
    Outcome out = run(*request);

    EXPECT_EQ(out.answer.status, kStatusOK);
    EXPECT_EQ(out.answer.httpStatus, 200);
    EXPECT_EQ(out.answer.contentType, "text/plain");
    // The service answers with the request as it received it, headers first and body last, so the
    // checks below see what was actually sent.
    const std::string& echo = out.answer.body;
    // Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(echo.rfind("POST /echo HTTP/1.1\r\n", 0), 0u) << echo.substr(0, 200);
    EXPECT_NE(echo.find("Slug: movie.mov\r\n"), std::string::npos);
    EXPECT_NE(echo.find("Content-Type: multipart/related; boundary=\"END\"\r\n"),
              std::string::npos);
    const size_t bodyLength = head.size() + movie.size() + tail.size();
    // The announced length is the sum of the three parts, so the file's size has to be known
    // before the body is sent.
    EXPECT_NE(echo.find("Content-Length: " + std::to_string(bodyLength) + "\r\n"),
              std::string::npos);
    // libcurl can add "Expect: 100-continue" to larger uploads by itself; the request must not
    // carry it.
    EXPECT_EQ(echo.find("Expect:"), std::string::npos);
    // Without this guard the unsigned subtraction below would wrap around on a short echo.
    ASSERT_GE(echo.size(), bodyLength);
    // Comparing inside EXPECT_TRUE keeps a failure from printing 300,000 binary bytes.
    EXPECT_TRUE(echo.compare(echo.size() - bodyLength, bodyLength, head + movie + tail) == 0);

    // Progress rises to the whole body and never goes back.
    ASSERT_FALSE(out.progress.empty());
    for (size_t i = 1; i < out.progress.size(); ++i)
        EXPECT_GE(out.progress[i].first, out.progress[i - 1].first);
    EXPECT_EQ(out.progress.back().first, bodyLength);
    EXPECT_EQ(out.progress.back().second, bodyLength);
}

TEST_F(HttpRequestTest, AnswersAndFailures) {
    struct Case {
        const char* what;
        const char* path;
        bool trust;
        size_t cap;
        std::chrono::milliseconds maxTime;
        Status status;
        long httpStatus;
        const char* body;
    };
    // A refused redirect and an oversized answer keep the HTTP status they came with (302 and 200)
    // but give an empty body. With no answer at all, after a time-out or a failed TLS handshake,
    // the HTTP status is 0.
    const Case cases[] = {
        // An error status is an answer: the caller reads the server's text.
        {"forbidden", "/forbidden", true, 1u << 20, 20000ms, kStatusOK, 403,
         "Error=BadAuthentication\n"},
        {"not found", "/nothing", true, 1u << 20, 20000ms, kStatusOK, 404, "no such page"},
        {"redirect to http refused", "/redirect-to-http", true, 1u << 20, 20000ms,
         kStatusNetworkRedirect, 302, ""},
        {"answer over the cap", "/big", true, 1000, 20000ms, kStatusNetworkTooLarge, 200, ""},
        {"timed out", "/slow", true, 1u << 20, 500ms, kStatusTimedOut, 0, ""},
        // The test certificate is trusted only when named: checks stay on.
        {"untrusted certificate", "/echo", false, 1u << 20, 20000ms, kStatusNetwork, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Default options name no CA file, so the self-signed certificate fails verification.
        HttpRequest::Options options = c.trust ? trusting() : HttpRequest::Options{};
        options.maxAnswerBytes = c.cap;
        options.maxTime = c.maxTime;
        auto request = HttpRequest::create("GET", service_->url(c.path), options);
        ASSERT_TRUE(request);
        Outcome out = run(*request);
        EXPECT_EQ(out.answer.status, c.status);
        EXPECT_EQ(out.answer.httpStatus, c.httpStatus);
        EXPECT_EQ(out.answer.body, c.body);
        EXPECT_LE(out.answer.body.size(), c.cap);
    }
}

TEST_F(HttpRequestTest, RefusesWhatItCannotSendSafely) {
    // Plain http is refused even for a loopback address, unlike in HttpReadStream.
    for (const char* url : {"http://127.0.0.1/echo", "ftp://127.0.0.1/x", "not a url", ""})
        EXPECT_FALSE(HttpRequest::create("GET", url)) << url;
    // A space or line break in the method would change the request line or add a header of its
    // own.
    for (const char* method : {"", "GET /x", "POST\r\nX: y"})
        EXPECT_FALSE(HttpRequest::create(method, service_->url("/echo"))) << method;

    auto request = HttpRequest::create("POST", service_->url("/echo"), trusting());
    ASSERT_TRUE(request);
    // CR LF inside the value would end this header and begin another one, "Injected: yes".
    EXPECT_FALSE(request->addHeader("X-Token", "a\r\nInjected: yes"));
    EXPECT_FALSE(request->addHeader("Bad\nName", "v"));
    EXPECT_FALSE(request->addHeader("", "v"));
    // A missing file is reported by start itself, through its return value, and the request is
    // left not running.
    request->setBody({HttpRequest::BodyPart::file("/nonexistent/daubery/movie.mov")});
    EXPECT_EQ(request->start(loop_), kStatusNetworkBodyFile);
    EXPECT_FALSE(request->running());
}

TEST_F(HttpRequestTest, CancelStopsARunningRequestWithoutACompletion) {
    auto request = HttpRequest::create("GET", service_->url("/slow"), trusting());
    ASSERT_TRUE(request);
    bool completed = false;
    request->setCompletion([&](const HttpRequest::Answer&) { completed = true; });
    ASSERT_EQ(request->start(loop_), kStatusOK);
    EXPECT_TRUE(request->running());
    // /slow gives no answer within 500 ms in the time-out case above, so after 100 ms the request
    // is still under way when it is cancelled.
    loop_.runUntil(kDefaultMode, loop_.now() + 100ms, [] { return false; });
    request->cancel();
    EXPECT_FALSE(request->running());
    // The loop turns again after the cancel, so that a completion still queued would be seen.
    loop_.runUntil(kDefaultMode, loop_.now() + 100ms, [] { return false; });
    EXPECT_FALSE(completed);
}

// The owner may drop the finished request and start the next one from
// inside the completion, as a retry does.
TEST_F(HttpRequestTest, ACompletionMayReplaceItsRequest) {
    std::unique_ptr<HttpRequest> request =
        HttpRequest::create("GET", service_->url("/forbidden"), trusting());
    int completions = 0;
    long lastStatus = 0;
    // The function is held in a named variable so that it can refer to itself and be set on the
    // second request too.
    std::function<void(const HttpRequest::Answer&)> done = [&](const HttpRequest::Answer& a) {
        // The status is read first, because the answer may belong to the request that is destroyed
        // below.
        lastStatus = a.httpStatus;
        if (++completions == 1) {
            // This assignment destroys the request whose completion is running, so HttpRequest
            // must not touch its own members after making that call.
            request = HttpRequest::create("GET", service_->url("/nothing"), trusting());
            request->setCompletion(done);
            EXPECT_EQ(request->start(loop_), kStatusOK);
        }
    };
    request->setCompletion(done);
    ASSERT_EQ(request->start(loop_), kStatusOK);
    loop_.runUntil(kDefaultMode, loop_.now() + 30s, [&] { return completions == 2; });
    EXPECT_EQ(completions, 2);
    // 404 comes from the second request; the first one ended with 403.
    EXPECT_EQ(lastStatus, 404);
}

} // namespace
