#pragma once
// Slows down password guessing at the portal login. Every attempt counts as a failure until it
// succeeds; after a few free failures each further one doubles the wait before the next attempt,
// up to a ceiling, counted both for the client's address and for the account. An attempt that
// comes too early is refused without checking the password (which costs the server real CPU).
//
// So that guessing against an account cannot lock its owner out, the account's count does not
// apply to an address the account has logged in from successfully before (the address's own count
// still does), and its ceiling is short. Counts are forgotten after a quiet time.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace brisavent::backend {

struct TLoginLimits {
    int FreeFailuresPerAddress = 10;
    int FreeFailuresPerAccount = 5;
    int FirstDelayMs = 1000;
    int MaxAddressDelayMs = 5 * 60 * 1000;
    int MaxAccountDelayMs = 30 * 1000;
    int ForgetAfterMs = 60 * 60 * 1000;  // a count with no failure for this long starts again
    size_t MaxEntries = 100000;          // per kind; the oldest are dropped beyond it
};

class TLoginThrottle {
public:
    using TClock = std::chrono::steady_clock;

    explicit TLoginThrottle(TLoginLimits Limits, std::function<TClock::time_point()> Now = TClock::now);

    // Starts an attempt: 0 when it may go ahead (it then counts as a failure until Succeeded),
    // otherwise the milliseconds until an attempt will be taken. Account is compared ignoring
    // ASCII case; Address is the client's address key.
    long long Begin(const std::string& Account, const std::string& Address);
    // The attempt begun last for this account and address was right.
    void Succeeded(const std::string& Account, const std::string& Address);

private:
    struct TCount {
        int Failures = 0;
        TClock::time_point Last;
    };
    long long WaitFor(std::map<std::string, TCount>& Counts, const std::string& Key, int Free, int MaxDelayMs,
                      TClock::time_point Now);
    void Prune(std::map<std::string, TCount>& Counts, TClock::time_point Now);

    TLoginLimits v_Limits;
    std::function<TClock::time_point()> v_Now;
    std::mutex v_Mutex;
    std::map<std::string, TCount> v_Addresses;
    std::map<std::string, TCount> v_Accounts;
    std::map<std::string, TClock::time_point> v_Trusted;  // account + '\n' + address: last success
};

} // namespace brisavent::backend
