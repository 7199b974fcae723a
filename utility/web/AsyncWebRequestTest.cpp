/*
 * Exercises AsyncWebRequest in its result and task flavours against a loopback server, and the
 * token rules against a fake client with scripted answers. WebFixture owns the World whose frames
 * drive the requests, the server and the log capture. A test starts its requests, calls Until to
 * run frames until they end, then checks the outcomes, what the server received and the log. Only
 * the token test swaps the client, because it needs https addresses on two hosts.
 */
#include "utility/web/AsyncWebRequest.h"

#include "engine/testing/FakeHttpClient.h"
#include "engine/testing/LoopbackServer.h"
#include "engine/testing/TestContent.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace Norvale::Utility
{
namespace
{

using namespace std::chrono_literals;
using Type = AsyncWebRequest::ServerRequestType;

struct Reply
{
    // The default 0 differs from the 7 the server sends, so a failed read can be told from a good
    // one.
    int code = 0;
    template <class V> void Fields(V& v) { v("code", code); }
};

struct WebFixture : ::testing::Test
{
    // Declared first because content is built from it; members are destroyed in reverse order, so
    // the World also outlives the others.
    Engine::World world;
    Engine::Testing::TestContent content{world};
    Engine::LogCapture log;
    Engine::LoopbackServer origin;
    // Filled by the /echo handler; tests read them only after waiting for the request to end.
    std::string seenBody, seenType, seenLength;

    void SetUp() override
    {
        auto& s = origin.server();
        s.set_keep_alive_max_count(1); // no connection left open to wait for at the stop
        s.Get("/hello",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
        s.Get("/json", [](const httplib::Request&, httplib::Response& r)
              { r.set_content(R"({"code":7})", "application/json"); });
        s.Get("/broken",
              [](const httplib::Request&, httplib::Response& r)
              {
                  // The error status comes with a body, so a test can check that the body's text
                  // reaches the error message.
                  r.status = 500;
                  r.set_content("oops", "text/plain");
              });
        s.Post("/echo",
               [this](const httplib::Request& q, httplib::Response& r)
               {
                   seenBody = q.body;
                   seenType = q.get_header_value("Content-Type");
                   seenLength = q.get_header_value("content-length");
                   r.set_content("ok", "text/plain");
               });
        origin.Start();
    }
    template <class R> void Until(const R& done)
    {
        // Gives up after 5000 rounds, at least five seconds of sleep, so a request that never ends
        // fails the checks that follow instead of hanging the run.
        for (int i = 0; i < 5000 && !done(); ++i)
        {
            world.Frame(1.0 / 64);
            // Frames advance only simulated time; the sleep gives the server real time to answer.
            std::this_thread::sleep_for(1ms);
        }
    }
};

TEST_F(WebFixture, ResultFlavour)
{
    auto hello = AsyncWebRequest::SendRequest<std::string>(Type::GET, origin.Url("/hello"));
    auto reply = AsyncWebRequest::SendRequest<Reply>(Type::GET, origin.Url("/json"));
    auto posted = AsyncWebRequest::SendRequest<std::string>(Type::POST, origin.Url("/echo"), "{}");
    auto broken = AsyncWebRequest::SendRequest<std::string>(Type::GET, origin.Url("/broken"));
    auto notJson = AsyncWebRequest::SendRequest<Reply>(Type::GET, origin.Url("/hello"));
    // Either flag ends the wait, since two of the five requests are meant to fail and may not
    // count as completed.
    auto done = [](const auto& r) { return r->Completed() || r->HadError(); };
    Until([&] { return done(hello) && done(reply) && done(posted) && done(broken) && done(notJson); });
    EXPECT_EQ(hello->Result(), "hello");
    EXPECT_EQ(reply->Result().code, 7);
    EXPECT_EQ(posted->Result(), "ok");
    EXPECT_EQ(seenBody, "{}");
    EXPECT_EQ(seenType, "application/json");
    EXPECT_EQ(seenLength, "2");
    ASSERT_TRUE(broken->HadError());
    // Only the start and end of the message are checked; the part between them is the client's own
    // error text.
    EXPECT_TRUE(broken->Error().starts_with("Web request error (" + origin.Url("/broken") + "):\n"));
    EXPECT_TRUE(broken->Error().ends_with(" - oops")) << broken->Error();
    // The request itself succeeds here; the failure comes from reading "hello" as JSON.
    EXPECT_TRUE(notJson->HadError());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "Web request error"));
}

TEST_F(WebFixture, TaskFlavourCompletesWithTheDefaultOnFailure)
{
    auto broken = AsyncWebRequest::SendRequestAsync<std::string>(Type::GET, origin.Url("/broken"));
    auto notJson = AsyncWebRequest::SendRequestAsync<Reply>(Type::GET, origin.Url("/hello"));
    auto hello = AsyncWebRequest::SendRequestAsync<std::string>(Type::GET, origin.Url("/hello"));
    Until([&] { return broken.IsCompleted() && notJson.IsCompleted() && hello.IsCompleted(); });
    // A failed task does not throw for a bad answer: it ends with T's default, here an empty text
    // and a code of 0.
    EXPECT_EQ(broken.Result(), "");
    EXPECT_EQ(notJson.Result().code, 0);
    EXPECT_EQ(hello.Result(), "hello");

    Engine::HttpForm form;
    form.AddField("a", "1");
    auto formPost = AsyncWebRequest::SendPostRequestAsync<std::string>(origin.Url("/echo"), form);
    Until([&] { return formPost.IsCompleted(); });
    EXPECT_EQ(seenBody, "a=1");
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
    // The encoded form "a=1" is three bytes long.
    EXPECT_EQ(seenLength, "3");
}

TEST_F(WebFixture, BadRequestsFailBeforeAnythingIsSent)
{
    try
    {
        // The result flavour builds its request before any result object exists, so the exception
        // leaves the call itself.
        AsyncWebRequest::SendRequest<std::string>(static_cast<Type>(3), origin.Url("/hello"));
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "Invalid Server Request Type (Parameter 'type')");
    }
    auto task = AsyncWebRequest::SendRequestAsync<std::string>(static_cast<Type>(7), origin.Url("/hello"));
    // AsTask is a coroutine, so the same exception is kept in the task and thrown again by Result.
    // No frame has run yet: the task fails during the call.
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::invalid_argument);
    EXPECT_THROW(AsyncWebRequest::SendRequest<std::string>(Type::GET, "file:///etc/passwd"),
                 std::invalid_argument);
    EXPECT_THROW(AsyncWebRequest::SendRequest<std::string>(Type::GET, "ftp://example.org/x"),
                 std::invalid_argument);
    EXPECT_EQ(AsyncWebRequest::CreateSendRequest(Type::GET, "http://x/").timeoutSeconds, 15);
    // Unlike POST, PUT sets a body but adds no content headers.
    EXPECT_EQ(AsyncWebRequest::CreateSendRequest(Type::PUT, "http://x/", "b").headers.size(), 0u);

    auto* before = &AsyncWebRequest::JsonProcessor();
    AsyncWebRequest::SetJsonProcessor(nullptr);
    // Checks the type and not the address, because the new processor could be allocated where the
    // old one was.
    EXPECT_NE(dynamic_cast<EngineJsonProcessor*>(&AsyncWebRequest::JsonProcessor()), nullptr);
    (void)before;
}

// The token goes over https only, and stays with its host across redirects.
TEST_F(WebFixture, TheAccessTokenStaysWithItsHost)
{
    // Must be in place before the first token request, since SendHop reads the variable for each
    // hop that carries the token.
    content.Write("Resources/Norvale/EnvironmentSettings.bytes",
                  R"({"name":"Test","variables":[{"key":"uploadAccessToken","value":"tokenvalue12345"}]})");
    auto fake = std::make_unique<Engine::FakeHttpClient>();
    // Kept because ownership moves to the Http service below; usable as long as the service holds
    // this client.
    Engine::FakeHttpClient* client = fake.get();
    world.Service<Engine::Http>().SetClient(std::move(fake));
    // The route is /up, then /up2 on the same host through a relative Location, then another host.
    // The 307 keeps the POST, while the 302 turns the last hop into a GET.
    client->Route("https://files.example/up", {Engine::HttpResult::Success, 307, "", ""});
    client->RouteHeaders("https://files.example/up", {{"Location", "/up2"}});
    client->Route("https://files.example/up2", {Engine::HttpResult::Success, 302, "", ""});
    client->RouteHeaders("https://files.example/up2", {{"Location", "https://elsewhere.example/up"}});
    client->Route("https://elsewhere.example/up", {Engine::HttpResult::Success, 200, "stored", ""});
    Engine::HttpForm form;
    form.AddField("f", "x");
    auto result = AsyncWebRequest::UpdateFile<std::string>("https://files.example/up", form);
    Until([&] { return result->Completed(); });
    EXPECT_EQ(result->Result(), "stored");
    // Stops the test on another count, because the checks below index the three requests.
    ASSERT_EQ(client->requests().size(), 3u);
    auto token = [](const Engine::HttpRequest& r)
    {
        for (const auto& [k, v] : r.headers)
            if (k == "api") return v;
        return std::string("<none>");
    };
    EXPECT_EQ(token(client->requests()[0]), "tokenvalue12345");
    EXPECT_EQ(token(client->requests()[1]), "tokenvalue12345"); // same host
    EXPECT_EQ(token(client->requests()[2]), "<none>");          // another host
    EXPECT_EQ(client->requests()[2].method, Engine::HttpMethod::Get);
    // The client must leave redirects to SendHop, which decides at each hop whether the token goes
    // along.
    EXPECT_FALSE(client->requests()[0].followRedirects);
    // No captured log line may contain the token's value.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("tokenvalue12345"), std::string::npos);

    // Start throws before sending, so the token is not put on a request to a plain http address.
    EXPECT_THROW(AsyncWebRequest::UpdateFile<std::string>("http://files.example/up", form),
                 std::invalid_argument);
    // A refused redirect is reported as a failed result and not as an exception, because the first
    // request has already been sent by then.
    client->Route("https://files.example/bad", {Engine::HttpResult::Success, 302, "", ""});
    client->RouteHeaders("https://files.example/bad", {{"Location", "file:///x"}});
    auto refused = AsyncWebRequest::UpdateFile<std::string>("https://files.example/bad", form);
    Until([&] { return refused->Completed() || refused->HadError(); });
    EXPECT_TRUE(refused->HadError());
}

} // namespace
} // namespace Norvale::Utility
