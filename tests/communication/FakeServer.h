/*
 * A cpp-httplib server runs on a free loopback port, in its own thread, for the life of the
 * object. One handler serves GET, POST, PUT and DELETE on any path. Under a mutex it records the
 * method, path, decoded query, body and headers. It then takes the answer set for that exact path
 * with SetFor, or else the common one from Set. Tests set answers before the call they check and
 * read Requests() afterwards.
 */
#pragma once
// A small HTTP server on loopback for client tests: it answers every request with what the test
// set and records what it received.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brisavent::test {

class FakeServer {
public:
    struct Received {
        std::string Method;
        std::string Path;
        std::map<std::string, std::string> Params; // decoded query
        std::string Body;
        std::multimap<std::string, std::string> Headers;
    };
    struct Answer {
        int Status = 200;
        std::string Body;
        std::string ContentType = "application/xml";
        std::string Location{}; // sent as the Location header when not empty (redirects)
    };

    FakeServer()
    {
        // Recording and choosing the answer share one lock, so a request never sees an answer half
        // replaced by Set or SetFor.
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                const std::lock_guard lock(v_Mutex);
                Received r{req.method, req.path, {}, req.body, {}};
                for (const auto& [k, v] : req.params)
                    r.Params[k] = v;
                for (const auto& [k, v] : req.headers)
                    r.Headers.emplace(k, v);
                v_Received.push_back(std::move(r));
                const auto own = v_ByPath.find(req.path);
                // The answer is copied out, so the response is built after the lock is released.
                a = own != v_ByPath.end() ? own->second : v_Answer;
            }
            res.status = a.Status;
            res.set_content(a.Body, a.ContentType.c_str());
            if (!a.Location.empty())
                res.set_header("Location", a.Location);
        };
        v_Server.Get(".*", handle);
        v_Server.Post(".*", handle);
        v_Server.Put(".*", handle);
        v_Server.Delete(".*", handle);
        v_Server.set_tcp_nodelay(true);
        // With a keep-alive maximum of 1, each connection serves a single request.
        v_Server.set_keep_alive_max_count(1);
        // Binding to port 0 picks a free port, which Port() reports.
        v_Port = v_Server.bind_to_any_port("127.0.0.1");
        v_Thread = std::thread([this] { v_Server.listen_after_bind(); });
        // The constructor waits until the server runs, so a test's first request does not race its
        // start.
        while (!v_Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeServer()
    {
        // stop() ends listen_after_bind, which lets the thread be joined.
        v_Server.stop();
        v_Thread.join();
    }
    void Set(Answer a)
    {
        const std::lock_guard lock(v_Mutex);
        v_Answer = std::move(a);
    }
    // The answer for one path; other paths get the common answer.
    void SetFor(const std::string& path, Answer a)
    {
        const std::lock_guard lock(v_Mutex);
        v_ByPath[path] = std::move(a);
    }
    std::vector<Received> Requests()
    {
        const std::lock_guard lock(v_Mutex);
        // Requests() returns a copy, so the list a test holds does not change as more requests
        // arrive.
        return v_Received;
    }
    int Port() const { return v_Port; }

private:
    httplib::Server v_Server;
    std::thread v_Thread;
    int v_Port = 0;
    std::mutex v_Mutex;
    Answer v_Answer;
    std::map<std::string, Answer> v_ByPath;
    std::vector<Received> v_Received;
};

} // namespace brisavent::test
