/*
 * Runs the HTTP service against a real server on the loopback interface and, in the last test,
 * against a fake client. Requests complete only while the world's frames run, so the tests send,
 * step frames until the operation is done and then look at its outcome. The server's handlers
 * store what they received, drop a connection or answer late on request. This covers success,
 * error statuses, lost connections, time-outs, refused schemes and going offline.
 */
#include "engine/platform/Http.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/TestFolder.h"
#include "engine/testing/FakeHttpClient.h"
#include "engine/testing/LoopbackServer.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

namespace Engine
{
namespace
{

using namespace std::chrono_literals;

// Steps frames until the operation is done (or 10 s of wall time went by).
void RunUntilDone(World& world, const std::shared_ptr<HttpOperation>& op)
{
    // Wall time, not game time: the server and the sockets run outside the world's clock.
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!op->IsDone() && std::chrono::steady_clock::now() < until)
    {
        world.Frame(1.0 / 64);
        // Gives the server's threads time to work instead of spinning through frames.
        std::this_thread::sleep_for(1ms);
    }
    // A failed ASSERT leaves only this function, so the calling test goes on with its own checks.
    ASSERT_TRUE(op->IsDone()) << op->url();
}

// Handlers run on the server's threads while the test reads on its own, so seen is touched only
// under seenMutex and drops is atomic.
class HttpLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& s = origin.server();
        s.Get("/hello",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
        s.Get("/missing",
              [](const httplib::Request&, httplib::Response& r)
              {
                  r.status = 404;
                  r.set_content("no such thing", "text/plain");
              });
        s.Post("/echo",
               [this](const httplib::Request& q, httplib::Response& r)
               {
                   std::lock_guard lock(seenMutex);
                   // Copies the whole request, since the server's object is only lent for the
                   // length of the call.
                   seen = q;
                   r.set_content("ok", "text/plain");
               });
        s.Put("/echo",
              [this](const httplib::Request& q, httplib::Response& r)
              {
                  std::lock_guard lock(seenMutex);
                  seen = q;
                  r.set_content("ok", "text/plain");
              });
        s.Get("/drop",
              [this](const httplib::Request&, httplib::Response& r)
              {
                  // Decided once per request: with drops = 1 the first request gets true and the
                  // next one false. The inner handler captures the answer by value because it may
                  // run several times for one response.
                  bool drop = drops-- > 0;
                  // Announces 1000 bytes and sends them in two chunks of 500. A dropped request
                  // breaks off at offset 500, so the client has half of the promised body.
                  r.set_content_provider(1000, "application/octet-stream",
                                         [drop](std::size_t offset, std::size_t, httplib::DataSink& sink)
                                         {
                                             if (drop && offset >= 500) return false; // the connection goes
                                             std::string chunk(500, 'z');
                                             sink.write(chunk.data(), chunk.size());
                                             return true;
                                         });
              });
        s.Get("/stall",
              [](const httplib::Request&, httplib::Response& r)
              {
                  // Much longer than the time limit of the tests that use this path, so the answer
                  // can't arrive before they are through.
                  std::this_thread::sleep_for(1500ms);
                  r.set_content("late", "text/plain");
              });
        origin.Start();
    }

    // Sends the request and steps frames until it has finished, so the outcome can be read
    // straight from the returned operation.
    std::shared_ptr<HttpOperation> Run(HttpRequest request)
    {
        auto op = world.Service<Http>().Send(std::move(request));
        RunUntilDone(world, op);
        return op;
    }
    // Gives an empty string for a header that was not sent, which lets a test check for its
    // absence.
    std::string Header(const std::string& name)
    {
        std::lock_guard lock(seenMutex);
        return seen.get_header_value(name);
    }
    std::string Body()
    {
        std::lock_guard lock(seenMutex);
        return seen.body;
    }

    LoopbackServer origin;
    World world;
    std::mutex seenMutex;
    httplib::Request seen;
    std::atomic<int> drops{0};
};

TEST_F(HttpLoopback, OutcomesOfEachKindCarryTheirTexts)
{
    auto ok = world.Service<Http>().Get(origin.Url("/hello"));
    EXPECT_FALSE(ok->IsDone()); // never completes inside the call
    RunUntilDone(world, ok);
    EXPECT_EQ(ok->result(), HttpResult::Success);
    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_EQ(ok->text(), "hello");
    EXPECT_EQ(ok->downloadedBytes(), 5u);

    HttpRequest missing;
    // An error status still delivers its body, and the error text is the server's status line.
    missing.url = origin.Url("/missing");
    auto notFound = Run(missing);
    EXPECT_EQ(notFound->result(), HttpResult::ProtocolError);
    EXPECT_EQ(notFound->Status(), OperationStatus::Failed);
    EXPECT_EQ(notFound->responseCode(), 404);
    EXPECT_EQ(notFound->Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(notFound->text(), "no such thing");

    HttpRequest refused;
    // A port on which no server is expected, so the connection itself is refused and there is no
    // HTTP answer.
    refused.url = "http://127.0.0.1:1/x";
    auto noServer = Run(refused);
    EXPECT_EQ(noServer->result(), HttpResult::ConnectionError);
    // Only a fragment is checked, as the rest of the text comes from the client.
    EXPECT_NE(noServer->Error().find("connect"), std::string::npos) << noServer->Error();
}

TEST_F(HttpLoopback, BodiesAndHeadersAreSentExactly)
{
    HttpRequest json;
    json.method = HttpMethod::Post;
    json.url = origin.Url("/echo");
    json.SetBody("{}");
    json.SetHeader("Content-Type", "application/json");
    // Given in lower case but read back below as "Content-Length": header names are looked up
    // without regard to case.
    json.SetHeader("content-length", "2");
    EXPECT_EQ(Run(json)->result(), HttpResult::Success);
    EXPECT_EQ(Body(), "{}");
    EXPECT_EQ(Header("Content-Type"), "application/json");
    EXPECT_EQ(Header("Content-Length"), "2");

    HttpRequest put;
    put.method = HttpMethod::Put;
    put.url = origin.Url("/echo");
    put.SetBody("abc");
    EXPECT_EQ(Run(put)->result(), HttpResult::Success);
    EXPECT_EQ(Body(), "abc");
    EXPECT_EQ(Header("Content-Type"), ""); // none added
    {
        std::lock_guard lock(seenMutex);
        EXPECT_EQ(seen.method, "PUT");
    }

    // Text fields only, so the form is URL-encoded: the space becomes + and the ampersand %26,
    // which keeps it from being read as a separator.
    HttpForm form;
    form.AddField("name", "a b&c");
    form.AddField("x", "1");
    auto posted = world.Service<Http>().PostForm(origin.Url("/echo"), form, {{"api", "token"}});
    RunUntilDone(world, posted);
    EXPECT_EQ(Body(), "name=a+b%26c&x=1");
    EXPECT_EQ(Header("Content-Type"), "application/x-www-form-urlencoded");
    // "name=a+b%26c" has 12 characters, and "&x=1" adds 4.
    EXPECT_EQ(Header("Content-Length"), "16");
    EXPECT_EQ(Header("api"), "token");

    HttpForm files;
    files.AddField("id", "7");
    // The binary field makes the form multipart. With no MIME type given, the default
    // application/octet-stream is expected.
    files.AddBinaryData("save", Bytes{0, 1, 2}, "s.bin");
    auto uploaded = world.Service<Http>().PostForm(origin.Url("/echo"), files);
    RunUntilDone(world, uploaded);
    std::string b = files.boundary();
    EXPECT_EQ(Header("Content-Type"), "multipart/form-data; boundary=" + b);
    EXPECT_EQ(Header("Content-Length"), std::to_string(files.Data().size()));
    {
        // The server takes the parts apart; the exact bytes are those of Data(), checked below.
        std::lock_guard lock(seenMutex);
        EXPECT_EQ(seen.get_file_value("id").content, "7");
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end.
        EXPECT_EQ(seen.get_file_value("save").content, std::string("\0\1\2", 3));
        EXPECT_EQ(seen.get_file_value("save").filename, "s.bin");
        EXPECT_EQ(seen.get_file_value("save").content_type, "application/octet-stream");
    }
    // The boundary is fixed per form, so this second call of Data() gives the same bytes that were
    // posted.
    Bytes data = files.Data();
    EXPECT_EQ(std::string(data.begin(), data.end()),
              "--" + b +
                  "\r\nContent-Disposition: form-data; name=\"id\"\r\n"
                  "Content-Type: text/plain; charset=utf-8\r\n\r\n7\r\n--" +
                  b +
                  "\r\nContent-Disposition: form-data; name=\"save\"; filename=\"s.bin\"\r\n"
                  "Content-Type: application/octet-stream\r\n\r\n" +
                  std::string("\0\1\2", 3) + "\r\n--" + b + "--\r\n");
}

TEST_F(HttpLoopback, ADroppedConnectionFailsAndARetrySucceeds)
{
    // Exactly one request is cut off; the same request sent again gets the full body.
    drops = 1;
    HttpRequest r;
    r.url = origin.Url("/drop");
    auto first = Run(r);
    EXPECT_EQ(first->result(), HttpResult::ConnectionError);
    EXPECT_FALSE(first->Error().empty());
    auto second = Run(r);
    EXPECT_EQ(second->result(), HttpResult::Success);
    EXPECT_EQ(second->body().size(), 1000u);
    // The total equals the received size, so the progress ends at exactly 1.
    EXPECT_EQ(second->totalBytes(), 1000u);
    EXPECT_EQ(second->Progress(), 1.0f);
}

TEST_F(HttpLoopback, AStalledServerTimesOut)
{
    HttpRequest r;
    r.url = origin.Url("/stall");
    // The handler waits 1.5 s, five times this limit.
    r.timeoutSeconds = 0.3;
    auto start = std::chrono::steady_clock::now();
    auto op = Run(r);
    EXPECT_EQ(op->result(), HttpResult::ConnectionError);
    // Leaves out the first letter, so both "Timeout" and "timeout" match.
    EXPECT_NE(op->Error().find("imeout"), std::string::npos) << op->Error();
    // Below the handler's 1.5 s, which shows that the operation ended by the limit and did not
    // wait for the late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1400ms);
}

TEST_F(HttpLoopback, OfflineAndForbiddenSchemesFailLikeADroppedNetwork)
{
    TestFolder dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // request reads it.
    std::ofstream(dir / "f.txt") << "local";
    struct Case
    {
        std::string url;
        bool allowFile;
        bool offline;
        HttpResult expected;
    };
    // An ftp address fails even with allowFile set, and a file address works only with it. A
    // missing file counts as a ProtocolError, not a lost connection. Being offline fails a
    // permitted file as well as a web address.
    std::vector<Case> cases = {
        {"ftp://127.0.0.1/x", true, false, HttpResult::ConnectionError},
        {"file://" + (dir / "f.txt").string(), false, false, HttpResult::ConnectionError},
        {"file://" + (dir / "f.txt").string(), true, false, HttpResult::Success},
        {"file://" + (dir / "none.txt").string(), true, false, HttpResult::ProtocolError},
        {"file://" + (dir / "f.txt").string(), true, true, HttpResult::ConnectionError},
        {origin.Url("/hello"), false, true, HttpResult::ConnectionError},
    };
    for (const Case& c : cases)
    {
        // Set in each round, as the world is shared by all rows and would otherwise stay offline
        // after an offline one.
        world.Service<Application>().SetReachability(c.offline
                                                         ? NetworkReachability::NotReachable
                                                         : NetworkReachability::ReachableViaLocalAreaNetwork);
        HttpRequest r;
        r.url = c.url;
        r.allowFile = c.allowFile;
        auto op = Run(r);
        EXPECT_EQ(op->result(), c.expected) << c.url << " " << op->Error();
        if (c.offline)
        {
            EXPECT_EQ(op->Error(), Http::kOfflineError);
        }
        if (c.expected == HttpResult::Success)
        {
            // The only row that succeeds reads the local file, so its text is known.
            EXPECT_EQ(op->text(), "local");
        }
    }
}

TEST_F(HttpLoopback, AReachabilityDropFailsTransfersInFlight)
{
    HttpRequest r;
    r.url = origin.Url("/stall");
    auto op = world.Service<Http>().Send(r);
    // One frame pumps the transfer while the network is still reachable. The server's 1.5 s wait
    // keeps it in flight.
    world.Frame(1.0 / 64);
    world.Service<Application>().SetReachability(NetworkReachability::NotReachable);
    // This frame's pump finds the network gone and aborts the transfer, so the operation is done
    // without waiting for the server.
    world.Frame(1.0 / 64);
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(op->Error(), Http::kOfflineError);
}

TEST(HttpFake, AnswersInTheNextMainThreadStep)
{
    World world;
    auto fake = std::make_unique<FakeHttpClient>();
    // Taken before the pointer is moved into Http, which owns the client from then on. The
    // reference stays valid until that client is replaced or the world goes.
    FakeHttpClient& client = *fake;
    client.Route("https://example.test/a", {HttpResult::Success, 200, "A", ""});
    world.Service<Http>().SetClient(std::move(fake));
    auto a = world.Service<Http>().Get("https://example.test/a");
    // No route is set for this address, and the fake answers it with 404.
    auto b = world.Service<Http>().Get("https://example.test/b");
    EXPECT_FALSE(a->IsDone());
    // A single frame completes both requests, with no wall time to wait for.
    world.Frame(1.0 / 64);
    EXPECT_EQ(a->text(), "A");
    EXPECT_EQ(b->responseCode(), 404);
    ASSERT_EQ(client.requests().size(), 2u);
}

} // namespace
} // namespace Engine
