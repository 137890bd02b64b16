/*
 * Runs HttpReadStream against a scripted loopback server, and checks URL parsing, loopback host
 * names and the reachability probe beside it. In the stream tests, fetch opens a stream on the
 * fixture's run loop, reads from inside the client callback and gathers bytes, events and the
 * final error into an Outcome. The server plays its script on a thread of its own, while the test
 * waits by running the loop.
 */
#include "platform/net/HttpReadStream.h"
#include "platform/net/Reachability.h"
#include "platform/net/tests/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace plat;
using plat::testing::LoopbackHttpServer;
using Event = HttpReadStream::Event;
using namespace std::chrono_literals;

class HttpReadStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A proxy named in the environment could draw requests away from the loopback server.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
    }

    // Opens the stream and reads everything with reads of `chunk` bytes until
    // the end or an error.
    struct Outcome {
        std::string body;
        std::vector<Event> events;
        Status error = kStatusOK;
    };
    Outcome fetch(HttpReadStream& stream, size_t chunk = 8192,
                  const std::function<void(const Outcome&)>& onBytes = {}) {
        Outcome out;
        bool finished = false;
        // The callback refers to locals of this call, so the loop must not deliver more events for
        // this stream after fetch returns.
        stream.setClient([&](Event e) {
            out.events.push_back(e);
            if (e == Event::HasBytesAvailable) {
                std::vector<uint8_t> buffer(chunk);
                long n = stream.read(buffer.data(), buffer.size());
                // A zero or negative result must not reach append, where a negative count would
                // turn into a huge length.
                if (n > 0) out.body.append(reinterpret_cast<char*>(buffer.data()), n);
                if (onBytes) onBytes(out);
            }
            if (e == Event::EndEncountered || e == Event::ErrorOccurred) finished = true;
        });
        EXPECT_EQ(stream.open(loop_), kStatusOK);
        // The 20 s are only a ceiling. A transfer that hangs leaves no closing event, and the
        // callers' checks on the last event then fail.
        loop_.runUntil(kDefaultMode, loop_.now() + 20s, [&] { return finished; });
        out.error = stream.error();
        return out;
    }

    RunLoop loop_{std::make_shared<SteadyClock>()};
};

TEST_F(HttpReadStreamTest, ReadsAWholeAnswerInOrder) {
    std::string body(20000, 'x');
    // The repeating alphabet exposes lost or swapped chunks: 1000 % 26 is 12, so successive
    // 1000-byte pieces start with 'a', 'm', 'y' and so on.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    LoopbackHttpServer server(LoopbackHttpServer::answer(body));
    auto stream = HttpReadStream::create(server.url());
    ASSERT_TRUE(stream);
    Outcome out = fetch(*stream, 1000); // many small reads
    EXPECT_EQ(out.body, body);
    EXPECT_EQ(out.events.front(), Event::OpenCompleted);
    EXPECT_EQ(out.events.back(), Event::EndEncountered);
    EXPECT_EQ(out.error, kStatusOK);
    EXPECT_NE(server.lastRequest().find("GET /update.plist HTTP/1.1\r\n"), std::string::npos);
}

TEST_F(HttpReadStreamTest, AnswerSplitAcrossSends) {
    // The length of 10 covers both halves, but "world" is held back until the gate opens. A stream
    // that waited for the whole body would never deliver "hello", and the gate would stay shut.
    LoopbackHttpServer server({{LoopbackHttpServer::ok(10) + "hello"}, {"world", true}});
    auto stream = HttpReadStream::create(server.url());
    bool gateOpened = false;
    Outcome out = fetch(*stream, 8192, [&](const Outcome& so_far) {
        if (!gateOpened && so_far.body == "hello") {
            gateOpened = true;
            server.openGate();
        }
    });
    EXPECT_TRUE(gateOpened);
    EXPECT_EQ(out.body, "helloworld");
    EXPECT_EQ(out.events.back(), Event::EndEncountered);
}

TEST_F(HttpReadStreamTest, FailuresEndWithAnError) {
    struct Case {
        const char* what;
        std::vector<LoopbackHttpServer::Step> steps;
        size_t cap;
        Status expected;
    };
    const std::string big(5000, 'y');
    // The declared case announces 5000 bytes against a cap of 1000; the undeclared one gives no
    // length, so the excess shows only as bytes arrive. The short one promises 100 bytes and
    // closes after 5.
    const Case cases[] = {
        {"not found", {{"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"}}, 1u << 20,
         kStatusNetwork},
        {"over the cap (declared)", LoopbackHttpServer::answer(big), 1000, kStatusNetworkTooLarge},
        {"over the cap (undeclared)",
         {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big}}, 1000, kStatusNetworkTooLarge},
        {"cut short", {{LoopbackHttpServer::ok(100) + "short"}}, 1u << 20, kStatusNetwork},
        {"not HTTP", {{"garbage\r\n\r\n"}}, 1u << 20, kStatusNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server(c.steps);
        HttpReadStream::Options options;
        options.maxBytes = c.cap;
        auto stream = HttpReadStream::create(server.url(), options);
        Outcome out = fetch(*stream);
        ASSERT_FALSE(out.events.empty());
        EXPECT_EQ(out.events.back(), Event::ErrorOccurred);
        EXPECT_EQ(out.error, c.expected);
        // Bytes may be delivered before the error, but not more than the cap.
        EXPECT_LE(out.body.size(), c.cap);
    }
}

TEST_F(HttpReadStreamTest, CloseStopsASilentTransfer) {
    // Four of ten promised bytes arrive and the connection then stays open, so the transfer
    // neither completes nor fails by itself.
    LoopbackHttpServer server({{LoopbackHttpServer::ok(10) + "half"}}, /*holdOpen=*/true);
    auto stream = HttpReadStream::create(server.url());
    int events = 0;
    stream->setClient([&](Event) { ++events; });
    ASSERT_EQ(stream->open(loop_), kStatusOK);
    loop_.runUntil(kDefaultMode, loop_.now() + 10s, [&] { return events >= 2; });
    EXPECT_GE(events, 2); // open, bytes
    stream->close();
    int after = events;
    // The condition is never true, so the loop runs for the full 50 ms and gives a late event time
    // to show up.
    loop_.runUntil(kDefaultMode, loop_.now() + 50ms, [] { return false; });
    EXPECT_EQ(events, after);
}

TEST(HttpUrl, Parsing) {
    struct Case {
        const char* text;
        bool ok;
        const char* scheme;
        const char* host;
        uint16_t port;
    };
    // The good cases also pin down normalising: the scheme becomes lower case, a missing port
    // becomes 443 for https, and an IPv6 host loses its brackets.
    const Case cases[] = {
        {"https://updates.example.org/latest.plist", true, "https", "updates.example.org", 443},
        {"HTTP://127.0.0.1:8080/x", true, "http", "127.0.0.1", 8080},
        {"http://[::1]:81/", true, "http", "::1", 81},
        {"ftp://example.org/x", false, "", "", 0},
        {"file:///etc/passwd", false, "", "", 0},
        {"not a url", false, "", "", 0},
        {"", false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = parseHttpUrl(c.text);
        ASSERT_EQ(url.has_value(), c.ok);
        if (!url) continue;
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
    }
    EXPECT_FALSE(HttpReadStream::create("ftp://example.org/"));
    for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "LocalHost", "::1"})
        EXPECT_TRUE(isLoopbackHost(host)) << host;
    // The first name begins like a loopback address but is an ordinary domain, so comparing
    // prefixes is not enough.
    for (const char* host : {"127.0.0.1.example.org", "128.0.0.1", "example.org", "10.0.0.1", ""})
        EXPECT_FALSE(isLoopbackHost(host)) << host;
}

TEST(Reachability, OpenAndClosedLoopbackPorts) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(""));
    // The probe connects and closes without sending a request, which makes the server's recv
    // return 0 and drop the connection.
    EXPECT_TRUE(isReachable("127.0.0.1", server.port(), 2000ms));

    EXPECT_FALSE(isReachable("127.0.0.1", LoopbackHttpServer::unusedPort(), 2000ms));
    // An empty host and port 0 are turned down before any lookup, so the time-out plays no part.
    EXPECT_FALSE(isReachable("", 80, 100ms));
    EXPECT_FALSE(isReachable("127.0.0.1", 0, 100ms));
}

} // namespace
