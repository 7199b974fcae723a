#pragma once
// Web requests whose answer becomes a typed value: the body's text for std::string, otherwise an
// object read from the body's JSON by the JSON processor. Each kind comes as an AsyncResult<T>
// that completes or fails when the answer arrives, and as a Task<T> that completes with T's default
// on a failed request (logged). Every request has the 15 s time-out and buffers its whole answer.
//
// Only http and https addresses are taken. The file-update requests carry the upload access token
// (the build environment's "uploadAccessToken" variable, EnvironmentSettings.h) in the "api" header:
// they are refused for an address that is not https, and their redirects are followed here, hop by
// hop, dropping the token on any hop to another host or off https. The token is never logged.

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/TaskCompletionSource.h"
#include "engine/core/World.h"
#include "engine/platform/Http.h"
#include "utility/async/AsyncResult.h"
#include "utility/async/ExtensionMethods.h"
#include "utility/data/EngineJsonProcessor.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace Norvale::Utility
{

class AsyncWebRequest final
{
public:
    static constexpr int REQUEST_TIMEOUT_LIMIT = 15;
    static constexpr int MAXIMUM_REDIRECTS = 5;
    enum class ServerRequestType
    {
        GET = 0,
        POST = 1,
        PUT = 2
    };

    static IJSONProcessor& JsonProcessor();
    // Null puts a new EngineJsonProcessor in place.
    static void SetJsonProcessor(std::shared_ptr<IJSONProcessor> processor);

    // std::invalid_argument "Invalid Server Request Type" for another type; for an address that is
    // not http or https.
    static Engine::HttpRequest CreateSendRequest(ServerRequestType type, const std::string& url,
                                                 const std::string& body = "");
    static Engine::HttpRequest CreateSendRequest(const std::string& url, const Engine::HttpForm& form);

    template <class T>
    static std::shared_ptr<AsyncResult<T>> SendRequest(ServerRequestType type, const std::string& url,
                                                       const std::string& body = "")
    {
        return AsResult<T>(Start(CreateSendRequest(type, url, body), false));
    }
    template <class T>
    static Engine::Task<T> SendRequestAsync(ServerRequestType type, const std::string& url,
                                            const std::string& body = "")
    {
        return AsTask<T>([=] { return Start(CreateSendRequest(type, url, body), false); });
    }
    template <class T>
    static std::shared_ptr<AsyncResult<T>> SendPostRequest(const std::string& url,
                                                           const Engine::HttpForm& form)
    {
        return AsResult<T>(Start(CreateSendRequest(url, form), false));
    }
    template <class T>
    static Engine::Task<T> SendPostRequestAsync(const std::string& url, const Engine::HttpForm& form)
    {
        return AsTask<T>([=] { return Start(CreateSendRequest(url, form), false); });
    }
    template <class T>
    static std::shared_ptr<AsyncResult<T>> UpdateFile(const std::string& url, const Engine::HttpForm& form)
    {
        return AsResult<T>(Start(CreateSendRequest(url, form), true));
    }
    template <class T>
    static Engine::Task<T> UpdateFileAsync(const std::string& url, const Engine::HttpForm& form)
    {
        return AsTask<T>([=] { return Start(CreateSendRequest(url, form), true); });
    }

    // The outcome as a T: T's default and an error log (and `fail` failed) for a failed request or
    // an answer that does not read as T.
    template <class T>
    static T ProcessWebRequestResult(const Engine::HttpOperation& operation, AsyncResult<T>* fail = nullptr)
    {
        if (operation.result() != Engine::HttpResult::Success)
        {
            std::string message = Engine::Log::Format("Web request error ({0}):\n{1} - {2}", operation.url(),
                                                      operation.Error(), operation.text());
            Engine::Log::Error("{0}", message);
            if (fail) fail->FailWithError(message);
            return T{};
        }
        if constexpr (std::is_same_v<T, std::string>)
            return operation.text();
        else
        {
            try
            {
                return JsonProcessor().DeserialiseObject<T>(operation.text());
            }
            catch (const std::exception& e)
            {
                Engine::Log::Error("{0}", e.what());
                if (fail) fail->FailWithError(e.what());
                return T{};
            }
        }
    }

private:
    // The operation that ends with the final answer (after the redirects followed here); null when
    // the client started nothing.
    static std::shared_ptr<Engine::AsyncOperation> Start(Engine::HttpRequest request, bool withToken);
    static std::shared_ptr<Engine::HttpOperation> Final(const std::shared_ptr<Engine::AsyncOperation>& done);

    template <class T>
    static std::shared_ptr<AsyncResult<T>> AsResult(std::shared_ptr<Engine::AsyncOperation> done)
    {
        if (!done) return AsyncResult<T>::CreateAlreadyFailed("Failed to send the web request");
        auto result = AsyncResult<T>::Create();
        done->OnCompleted(
            [result](Engine::AsyncOperation& op)
            {
                auto http = Final(op.shared_from_this());
                T value = ProcessWebRequestResult<T>(*http, result.get());
                if (!result->Completed()) result->Complete(std::move(value));
            });
        return result;
    }
    template <class T>
    static Engine::Task<T> AsTask(std::function<std::shared_ptr<Engine::AsyncOperation>()> start)
    {
        std::shared_ptr<Engine::AsyncOperation> done = start();
        if (!done) throw std::runtime_error("Failed to send the web request");
        co_await ExtensionMethods::GetAwaiter(done);
        co_return ProcessWebRequestResult<T>(*Final(done));
    }
};

} // namespace Norvale::Utility
