// The login throttle over time: free tries, a doubling wait per address and per account up to
// their ceilings, no lockout of an account's owner at an address it has used, forgetting.

#include "LoginThrottle.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brisavent::backend;

TEST(LoginThrottle, SlowsGuessersWithoutLockingOwnersOut)
{
    TLoginLimits limits;
    limits.FreeFailuresPerAddress = 2;
    limits.FreeFailuresPerAccount = 2;
    limits.FirstDelayMs = 1000;
    limits.MaxAddressDelayMs = 4000;
    limits.MaxAccountDelayMs = 2000;
    limits.ForgetAfterMs = 60000;
    TLoginThrottle::TClock::time_point now{};
    TLoginThrottle throttle(limits, [&] { return now; });

    struct Step {
        int AtMs;
        const char* Account;
        const char* Address;
        long long Wait;      // what Begin says
        bool Right = false;  // the attempt that went ahead was right
    };
    const std::vector<Step> steps = {
        {0, "a@x", "owner", 0, true},
        {0, "a@x", "A", 0},
        {0, "A@X", "A", 0},
        {0, "a@x", "A", 1000},     // two free failures, then a second's wait
        {999, "a@x", "A", 1},
        {1000, "a@x", "A", 0},
        {1000, "a@x", "A", 2000},  // doubling...
        {3000, "a@x", "A", 0},
        {3000, "b@x", "A", 4000},  // ...for every account tried from that address
        {3000, "a@x", "B", 2000},  // the account waits for a new address, up to its own ceiling
        {3000, "a@x", "owner", 0, true},  // but not for its owner's
        {3000, "c@x", "B", 0},
        {7000, "a@x", "A", 0},
        {7000, "a@x", "A", 4000},  // the address's ceiling
        {67000, "a@x", "A", 0},    // forgotten after a quiet minute
        {67000, "a@x", "A", 0},
        {67000, "a@x", "A", 1000},
    };
    for (const Step& s : steps) {
        now = TLoginThrottle::TClock::time_point(std::chrono::milliseconds(s.AtMs));
        EXPECT_EQ(throttle.Begin(s.Account, s.Address), s.Wait) << s.AtMs << ' ' << s.Account << ' ' << s.Address;
        if (s.Right && s.Wait == 0)
            throttle.Succeeded(s.Account, s.Address);
    }
}
