#pragma once
// A bare TCP client for the tests of the server's bounds: it connects from a chosen loopback
// address (127.0.0.0/8 is all loopback, so each test client can be a client address of its own),
// sends exactly the bytes it is given, when it is told to, and reads what comes back.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace brisavent::backend::test {

class TRawClient {
public:
    TRawClient(int Port, const std::string& From = "127.0.0.1")
    {
        v_Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, From.c_str(), &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(uint16_t(Port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        v_Connected = v_Fd >= 0 && ::bind(v_Fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                      ::connect(v_Fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~TRawClient()
    {
        if (v_Fd >= 0)
            ::close(v_Fd);
    }
    TRawClient(const TRawClient&) = delete;
    TRawClient& operator=(const TRawClient&) = delete;

    bool Connected() const { return v_Connected; }
    int Fd() const { return v_Fd; }

    bool Send(std::string_view Bytes)
    {
        while (!Bytes.empty()) {
            const ssize_t n = ::send(v_Fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            Bytes.remove_prefix(size_t(n));
        }
        return true;
    }

    // Reads until the peer closes or TimeoutMs passes; what arrived.
    std::string ReadAll(int TimeoutMs)
    {
        std::string out;
        ReadUntil(TimeoutMs, out, [](const std::string&) { return false; });
        return out;
    }

    // Reads one answer: its head and as much body as its Content-Length says, within TimeoutMs.
    std::string ReadAnswer(int TimeoutMs)
    {
        std::string out;
        ReadUntil(TimeoutMs, out, [](const std::string& In) {
            const size_t end = In.find("\r\n\r\n");
            if (end == std::string::npos)
                return false;
            const size_t at = In.find("Content-Length: ");
            const size_t length = at < end ? std::stoul(In.substr(at + 16)) : 0;
            return In.size() >= end + 4 + length;
        });
        return out;
    }

    // True when the peer ends the connection within TimeoutMs.
    bool ClosedWithin(int TimeoutMs)
    {
        std::string ignored;
        return ReadUntil(TimeoutMs, ignored, [](const std::string&) { return false; });
    }

    // The status of an answer's first line, 0 when there is none.
    static int StatusOf(const std::string& Answer)
    {
        return Answer.rfind("HTTP/1.1 ", 0) == 0 && Answer.size() >= 12 ? std::stoi(Answer.substr(9, 3)) : 0;
    }

private:
    // Reads into Out until Enough(Out), the end of the stream (true) or the time-out (false).
    template <typename F>
    bool ReadUntil(int TimeoutMs, std::string& Out, F Enough)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        char buffer[16384];
        while (!Enough(Out)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            pollfd fd{v_Fd, POLLIN, 0};
            if (left <= 0 || ::poll(&fd, 1, int(left)) <= 0)
                return false;
            const ssize_t n = ::recv(v_Fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return true;
            Out.append(buffer, size_t(n));
        }
        return false;
    }

    int v_Fd = -1;
    bool v_Connected = false;
};

} // namespace brisavent::backend::test
