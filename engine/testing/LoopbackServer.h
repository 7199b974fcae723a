#pragma once
// For tests: a cpp-httplib server on 127.0.0.1 at a free port, serving on its own thread until the
// object goes. Register handlers on server() before Start().

#include <httplib.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace Engine
{

class LoopbackServer
{
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }
    void Start()
    {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("loopback server: no port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the loop runs would be missed and the join would hang.
        while (!server_.is_running())
            std::this_thread::yield();
    }
    void Stop()
    {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace Engine
