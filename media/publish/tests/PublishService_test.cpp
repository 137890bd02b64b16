/*
 * Checks the publishing rules as plain functions, then drives a PublishService over HTTPS against
 * a server on the loopback address. The PublishRules tests pass literal values and need neither
 * loop nor network. The PublishServiceLoopback tests share one server for the suite, while each
 * test has a run loop of its own. A call there starts the work and returns; its callback sets a
 * flag that wait() watches while the loop turns. The long upload test depends on its order: sign
 * in before uploading, and upload before asking the server what it received.
 */
#include "media/publish/PublishService.h"
#include "platform/net/HttpReadStream.h"
#include "platform/net/tests/LoopbackHttpsService.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace Pictorion::publish;
using plat::testing::LoopbackHttpsService;
using Domain = ServiceError::Domain;
using namespace std::chrono_literals;

TEST(PublishRules, Tags) {
    struct Case {
        const char* tags;
        bool valid;
    };
    // A part is judged after trimming and must have 2 to 30 letters; a blank part between or after
    // commas is passed over. Of the two accented cases the last one tells letters from bytes: its
    // first part is two bytes but one letter, so a byte count would let it through.
    const Case cases[] = {
        {"a, bc", false},        // a one-character tag
        {"ab,", true},           // the empty part passes
        {"ab", true},
        {"a", false},            // one character in all
        {"", false},
        {"cats, dogs , fish", true},
        {"ab, , cd", true},
        {"abcdefghijabcdefghijabcdefghij", true},   // 30
        {"abcdefghijabcdefghijabcdefghijk", false}, // 31
        {"ab, abcdefghijabcdefghijabcdefghijk", false},
        {"  x  ,ab", false},     // trimmed to one character
        {"\xc3\xa9t\xc3\xa9", true},                // letters, not bytes
        {"\xc3\xa9, ab", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AreTagsValid(c.tags), c.valid) << '"' << c.tags << '"';
    // The commas cut this into four parts: " cats ", an empty one, " dogs" and another empty one.
    // The blank parts are dropped and the rest trimmed, so the upload carries no empty keyword.
    EXPECT_EQ(KeywordsFromTags(" cats ,, dogs,"), (std::vector<std::string>{"cats", "dogs"}));
}

TEST(PublishRules, NextNeedsEverything) {
    // The row that passes. Each row below spoils exactly one of the five arguments, so a failure
    // points at the condition that is no longer looked at.
    EXPECT_TRUE(IsNextEnabled("mia", true, "My cat", "Painted today", true));
    EXPECT_FALSE(IsNextEnabled("", true, "My cat", "Painted today", true));
    EXPECT_FALSE(IsNextEnabled("mia", false, "My cat", "Painted today", true));
    // Blanks, line breaks and tabs count as nothing typed, so the title has to be trimmed before
    // it is tested for emptiness.
    EXPECT_FALSE(IsNextEnabled("mia", true, "  \n\t", "Painted today", true));
    EXPECT_FALSE(IsNextEnabled("mia", true, "My cat", " ", true));
    EXPECT_FALSE(IsNextEnabled("mia", true, "My cat", "Painted today", false));
}

TEST(PublishRules, MimeTypes) {
    EXPECT_EQ(MimeTypeForPath("/tmp/DBab12cd.mov"), "video/quicktime");
    EXPECT_EQ(MimeTypeForPath("/tmp/x.MOV"), "video/quicktime");
    EXPECT_EQ(MimeTypeForPath("/tmp/x.mp4"), "video/mp4");
    // A name without an extension falls back to MP4 instead of failing.
    EXPECT_EQ(MimeTypeForPath("/tmp/noext"), "video/mp4");
    // The dot belongs to the folder here. The file's own name has no extension, so the fallback
    // applies and the folder's ".mov" must not decide the type.
    EXPECT_EQ(MimeTypeForPath("/tmp/dir.mov/noext"), "video/mp4");
}

TEST(PublishRules, ErrorTranslation) {
    struct Case {
        ServiceError error;
        int code;
    };
    // The domain is looked at first, then the number and the service's text together. A 403 with
    // BadAuthentication is a sign-in failure, but the same text with 401, or a 403 with
    // AccountDisabled, is an upload failure. An error of the Window domain already holds a publish
    // code and comes through unchanged.
    const Case cases[] = {
        {{Domain::Connection, plat::kStatusNetwork, {}}, kPublishCannotConnect},
        {{Domain::Connection, plat::kStatusTimedOut, {}}, kPublishCannotConnect},
        {{Domain::HttpStatus, 500, {}}, kPublishCannotConnect},
        {{Domain::Service, 403, "BadAuthentication"}, kPublishCannotSignIn},
        {{Domain::Service, 403, kCaptchaRequired}, kPublishCannotSignIn},
        {{Domain::Service, 403, ""}, kPublishCannotSignIn},
        {{Domain::Service, 403, "AccountDisabled"}, kPublishCannotUpload},
        {{Domain::Service, 401, "BadAuthentication"}, kPublishCannotUpload},
        {{Domain::Service, 500, {}}, kPublishCannotUpload},
        {{Domain::Window, kPublishCannotCreateMovie, {}}, kPublishCannotCreateMovie},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateError(c.error), c.code)
            << int(c.error.domain) << " " << c.error.code << " " << c.error.serverError;
    // Translation turns a timeout into the general "cannot connect" code, so a caller that wants
    // to offer another try has to ask IsTimeout about the untranslated error. The domain counts as
    // well: the same number from the service is not a timeout.
    EXPECT_TRUE(IsTimeout({Domain::Connection, plat::kStatusTimedOut, {}}));
    EXPECT_FALSE(IsTimeout({Domain::Service, plat::kStatusTimedOut, {}}));
}

TEST(PublishRules, Categories) {
    const std::string head = "<app:categories xmlns:app=\"http://www.w3.org/2007/app\" "
                             "xmlns:atom=\"http://www.w3.org/2005/Atom\" "
                             "xmlns:yt=\"http://gdata.youtube.com/schemas/2007\">";
    // Four entries go in and two come out. "Old" lacks the assignable mark and the third has no
    // term to send back, so both are skipped without making the whole list an error.
    CategoryList list = ParseCategories(
        head +
        "<atom:category term=\"Pets\" label=\"Pets\"><yt:assignable/></atom:category>"
        "<atom:category term=\"Old\" label=\"Old\"/>"
        "<atom:category term=\"\" label=\"No term\"><yt:assignable/></atom:category>"
        "<atom:category term=\"Music\"><yt:assignable/></atom:category></app:categories>");
    EXPECT_EQ(list.error, 0);
    // Stops the test here on a wrong count, because the next lines index into the list.
    ASSERT_EQ(list.categories.size(), 2u);
    EXPECT_EQ(list.categories[0].term, "Pets");
    EXPECT_EQ(list.categories[1].label, "Music"); // no label: the term

    // A readable document with nothing assignable has its own code, apart from the one for a
    // document that cannot be parsed.
    EXPECT_EQ(ParseCategories(head + "<atom:category term=\"Old\"/></app:categories>").error,
              kPublishNoCategories);
    // Broken twice over: the app prefix is not declared and the element is not closed. The
    // parser's complaint has to arrive in detail along with the code.
    CategoryList broken = ParseCategories("<app:categories>");
    EXPECT_EQ(broken.error, kPublishCannotFetchCategories);
    EXPECT_FALSE(broken.detail.empty());
}

TEST(PublishRules, PlayerAddressOnlyHttpsOnTheServiceHost) {
    // Puts the address into the attribute as it is, without escaping, so the addresses tried here
    // must not contain quotes or ampersands.
    auto entry = [](const std::string& url) {
        return "<entry xmlns=\"http://www.w3.org/2005/Atom\" "
               "xmlns:media=\"http://search.yahoo.com/mrss/\"><media:group>"
               "<media:player url=\"" + url + "\"/></media:group></entry>";
    };
    EXPECT_EQ(FirstPlayerAddress(entry("https://video.example.org/w?v=1"), "video.example.org"),
              "https://video.example.org/w?v=1");
    // Scheme and host are each wrong once while the other is right, which shows that both are
    // tested. An address that fails gives no value at all, the same result as an entry without a
    // player.
    EXPECT_FALSE(FirstPlayerAddress(entry("http://video.example.org/w"), "video.example.org"));
    EXPECT_FALSE(FirstPlayerAddress(entry("https://elsewhere.example/w"), "video.example.org"));
    EXPECT_FALSE(FirstPlayerAddress(entry("javascript:alert(1)"), "video.example.org"));
    EXPECT_FALSE(FirstPlayerAddress("<entry xmlns=\"http://www.w3.org/2005/Atom\"/>", "x"));
}

TEST(PublishRules, EntryEscapesWhatTheChildTyped) {
    // The order is title, description, category as term and label, category scheme, keywords, and
    // the private flag.
    MediaGroup group{"Cats & <dogs>", "A \"big\" day", {"Pets", "Pets"}, "https://s.example/c",
                     {"cats", "dogs"}, true};
    const std::string xml = UploadEntryXml(group);
    EXPECT_NE(xml.find("<media:title type=\"plain\">Cats &amp; &lt;dogs&gt;</media:title>"),
              std::string::npos);
    EXPECT_NE(xml.find("A &quot;big&quot; day"), std::string::npos);
    EXPECT_NE(xml.find("<media:keywords>cats, dogs</media:keywords>"), std::string::npos);
    EXPECT_NE(xml.find("<yt:private/>"), std::string::npos);
    group.isPrivate = false;
    // Looks for the bare word anywhere in the entry, so none of the texts in the group above may
    // contain it.
    EXPECT_EQ(UploadEntryXml(group).find("private"), std::string::npos);
}

TEST(PublishRules, SettingsTurnPublishingOn) {
    ServiceSettings settings;
    EXPECT_FALSE(settings.configured()); // as shipped
    settings = {"key", "https://s.example/c.cat", "https://s.example/in", "https://s.example/up",
                "org.daubery", ""};
    EXPECT_TRUE(settings.configured());
    // One address without TLS is enough to turn publishing off, though the other values are still
    // complete.
    settings.uploadFeedUrl = "http://s.example/up"; // never in the clear
    EXPECT_FALSE(settings.configured());
}

class PublishServiceLoopback : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // An HTTP client that honours these variables would send the loopback requests to a proxy,
        // and the tests would then depend on the machine they run on.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        service_ = new LoopbackHttpsService(DAUBERY_NET_TEST_FIXTURES);
    }
    static void TearDownTestSuite() { delete service_; }

    // The server's own certificate goes in as the last value, since a certificate made for a test
    // server is not in the system's store. The upload path can be exchanged to reach another
    // behaviour of the server.
    ServiceSettings settings(const std::string& uploads = "/uploads") const {
        return {"developer-key-123", service_->url("/categories.cat"), service_->url("/signin"),
                service_->url(uploads), "org.daubery.test", service_->certificate()};
    }
    // Takes the flag by reference because the callback changes it while the loop runs. The 30
    // seconds are a ceiling for a hanging request; the loop returns as soon as the flag is set.
    template <class Done> void wait(Done& done) {
        loop_.runUntil(plat::kDefaultMode, loop_.now() + 30s, [&] { return done; });
        ASSERT_TRUE(done);
    }

    static LoopbackHttpsService* service_;
    plat::RunLoop loop_{std::make_shared<plat::SteadyClock>()};
};
LoopbackHttpsService* PublishServiceLoopback::service_ = nullptr;

TEST_F(PublishServiceLoopback, SignsInAndUploadsAMovie) {
    ASSERT_TRUE(service_->running());
    ::setenv("DAUBERY_DEBUG", "1", 1);
    ::testing::internal::CaptureStderr();

    PublishService service(settings());
    bool done = false;
    CategoryList categories;
    ASSERT_TRUE(service.fetchCategories(loop_, [&](const CategoryList& list, const ServiceError& e) {
        EXPECT_FALSE(e);
        categories = list;
        done = true;
    }));
    wait(done);
    ASSERT_EQ(categories.categories.size(), 2u);
    EXPECT_EQ(categories.categories[0].label, "Film & Animation");

    // Wrong and refused passwords, then the right one.
    struct Attempt {
        const char* password;
        int code; // after translation; 0 for success
    };
    // The accepted password has to come last: the refused attempts must leave the service signed
    // out, and the upload further down uses the sign-in that this loop ends with.
    for (const Attempt& a : {Attempt{"wrong", kPublishCannotSignIn},
                             Attempt{"locked", kPublishCannotUpload}, Attempt{"sesame", 0}}) {
        SCOPED_TRACE(a.password);
        // Without the reset wait() would return at once on the flag left by the previous request,
        // and the error would be read before the answer came.
        done = false;
        ServiceError error;
        ASSERT_TRUE(service.authenticate(loop_, "mia", a.password, [&](const ServiceError& e) {
            error = e;
            done = true;
        }));
        wait(done);
        EXPECT_EQ(TranslateError(error), a.code);
        EXPECT_EQ(service.signedIn(), a.code == 0);
    }
    EXPECT_EQ(service.userName(), "mia");

    std::string movie(100000, '\0');
    // The pattern repeats every 251 bytes, which does not divide the usual block sizes. A lost
    // 4096-byte block, for example, shifts what follows by 4096 - 16 * 251 = 80 places, so the
    // comparison below notices it. The values also include zero bytes and line ends, which text
    // handling would damage.
    for (size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<char>(i % 251);
    const plat::testing::TempFolder folder;
    const std::string path = (folder / "DBa1b2c3.mov").string();
    // The unnamed stream is destroyed at the end of this statement, so the file is written out and
    // closed before the upload opens it.
    std::ofstream(path, std::ios::binary) << movie;

    // Term and label differ on purpose: the request must carry the term "Pets", not the label.
    MediaGroup group{"My cat", "Painted today", {"Pets", "Pets & Animals"},
                     service.settings().categoryScheme, {"cats", "paint"}, true};
    done = false;
    std::string player;
    uint64_t lastDelivered = 0, lastTotal = 0;
    ASSERT_TRUE(service.upload(
        loop_, group, path,
        [&](uint64_t delivered, uint64_t total) {
            EXPECT_GE(delivered, lastDelivered);
            lastDelivered = delivered;
            lastTotal = total;
        },
        [&](const ServiceError& e, const std::string& url) {
            EXPECT_FALSE(e) << e.code;
            player = url;
            done = true;
        }));
    wait(done);
    EXPECT_EQ(player, "https://127.0.0.1/watch?v=abc123");
    // The total covers the whole multipart body, with the entry and the boundaries around the
    // movie, so it is larger than the 100000 bytes of the file.
    EXPECT_GT(lastTotal, movie.size());
    EXPECT_EQ(lastDelivered, lastTotal);

    // What the service received.
    plat::HttpRequest::Options options;
    options.caFile = service_->certificate();
    // The server answers with the last upload as it arrived, headers included, which is why header
    // lines are searched for in the body of this answer.
    auto check = plat::HttpRequest::create("GET", service_->url("/last-upload"), options);
    std::string received;
    done = false;
    check->setCompletion([&](const plat::HttpRequest::Answer& a) {
        received = a.body;
        done = true;
    });
    ASSERT_EQ(check->start(loop_), plat::kStatusOK);
    wait(done);
    // The last part is the movie itself. Finding it proves that all its bytes arrived unbroken and
    // in order; the cut to 80 characters keeps a failure message readable.
    for (const std::string& part :
         {std::string("X-Developer-Key: developer-key-123"),
          std::string("Authorization: Bearer token-for-mia"), std::string("Slug: DBa1b2c3.mov"),
          std::string("Content-Type: multipart/related; boundary="),
          std::string("<media:title type=\"plain\">My cat</media:title>"),
          std::string("<media:description type=\"plain\">Painted today</media:description>"),
          "<media:category scheme=\"" + service.settings().categoryScheme + "\">Pets<",
          std::string("<media:keywords>cats, paint</media:keywords>"), std::string("<yt:private/>"),
          std::string("Content-Type: video/quicktime"), movie})
        EXPECT_NE(received.find(part), std::string::npos) << part.substr(0, 80);

    // Stderr has been captured since before the service was made, with debug output switched on.
    // Neither the password nor the sign-in token may appear in it.
    const std::string log = ::testing::internal::GetCapturedStderr();
    ::unsetenv("DAUBERY_DEBUG");
    EXPECT_EQ(log.find("sesame"), std::string::npos);
    EXPECT_EQ(log.find("token-for"), std::string::npos);
}

TEST_F(PublishServiceLoopback, RefusesWithoutSignInOrPieces) {
    PublishService service(settings());
    MediaGroup group{"t", "d", {"Pets", "Pets"}, "s", {"ab"}, false};
    // The refusal is the return value, so the caller learns at once that nothing was started and
    // need not wait for a callback.
    EXPECT_FALSE(service.upload(loop_, group, "/nonexistent.mov", {}, {})); // not signed in
    EXPECT_FALSE(service.authenticate(loop_, "", "pw", {}));                // no name

    // A category download that fails at the service is a status error (-6).
    ServiceSettings bad = settings();
    // Just the category address changes, so the failure comes from the server's answer and not
    // from incomplete settings.
    bad.categoryScheme = service_->url("/nothing.cat");
    PublishService missing(bad);
    bool done = false;
    ServiceError error;
    ASSERT_TRUE(missing.fetchCategories(loop_, [&](const CategoryList&, const ServiceError& e) {
        error = e;
        done = true;
    }));
    wait(done);
    EXPECT_EQ(error.domain, Domain::HttpStatus);
    EXPECT_EQ(TranslateError(error), kPublishCannotConnect);
}

} // namespace
