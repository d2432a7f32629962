/*
 * Counts failures per address key and per account in two maps and remembers the account-address
 * pairs that have logged in, all under one mutex. Begin asks WaitFor about both counts and, when
 * nothing is due, counts the attempt as a failure before the password is checked; Succeeded takes
 * that failure back and marks the pair trusted.
 */
#include "LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace brisavent::backend {

namespace {

// Only ASCII letters are lowered; bytes from 0x80 up, as in UTF-8 sequences, pass unchanged.
std::string AccountKey(const std::string& Account)
{
    std::string key = Account;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return c < 0x80 ? char(std::tolower(c)) : char(c); });
    return key;
}

// Drops the older half of Entries, by the time TimeOf gives for an entry.
template <typename TMap, typename TTimeOf>
void DropOlderHalf(TMap& Entries, TTimeOf TimeOf)
{
    std::vector<TLoginThrottle::TClock::time_point> times;
    for (const auto& entry : Entries)
        times.push_back(TimeOf(entry));
    if (times.empty())
        return;
    // Every entry at or before the median time is erased, so ties can take more than half: times
    // 1, 2, 3, 4 give median 3 and leave one entry.
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
    const auto median = times[times.size() / 2];
    std::erase_if(Entries, [&](const auto& entry) { return TimeOf(entry) <= median; });
}

} // namespace

TLoginThrottle::TLoginThrottle(TLoginLimits Limits, std::function<TClock::time_point()> Now)
    : v_Limits(Limits), v_Now(std::move(Now))
{
}

void TLoginThrottle::Prune(std::map<std::string, TCount>& Counts, TClock::time_point Now)
{
    // Does nothing below MaxEntries; forgotten counts go first, and the older half only if the map
    // is still full.
    if (Counts.size() < v_Limits.MaxEntries)
        return;
    const auto forget = std::chrono::milliseconds(v_Limits.ForgetAfterMs);
    std::erase_if(Counts, [&](const auto& entry) { return Now - entry.second.Last >= forget; });
    if (Counts.size() >= v_Limits.MaxEntries)
        DropOlderHalf(Counts, [](const auto& entry) { return entry.second.Last; });
}

long long TLoginThrottle::WaitFor(std::map<std::string, TCount>& Counts, const std::string& Key, int Free, int MaxDelayMs,
                                  TClock::time_point Now)
{
    const auto it = Counts.find(Key);
    if (it == Counts.end())
        return 0;
    TCount& count = it->second;
    // A count quiet for ForgetAfterMs is erased here, so the next attempt starts from zero.
    if (Now - count.Last >= std::chrono::milliseconds(v_Limits.ForgetAfterMs)) {
        Counts.erase(it);
        return 0;
    }
    if (count.Failures < Free)
        return 0;
    // The first failure beyond the free ones waits FirstDelayMs, each further one twice as long.
    const int doublings = std::min(count.Failures - Free, 40);
    const long long delay = std::min<long long>(static_cast<long long>(v_Limits.FirstDelayMs) << std::min(doublings, 30), MaxDelayMs);
    const auto due = count.Last + std::chrono::milliseconds(delay);
    // Rounded up, so a wait under a millisecond still reports 1, never 0.
    return Now >= due ? 0 : std::chrono::ceil<std::chrono::milliseconds>(due - Now).count();
}

long long TLoginThrottle::Begin(const std::string& Account, const std::string& Address)
{
    const std::string account = AccountKey(Account);
    const TClock::time_point now = v_Now();
    std::lock_guard lock(v_Mutex);
    const bool trusted = v_Trusted.count(account + '\n' + Address) != 0;
    // A trusted pair skips only the account's wait; the address's wait still applies, and the
    // larger one is returned.
    const long long wait = std::max(WaitFor(v_Addresses, Address, v_Limits.FreeFailuresPerAddress, v_Limits.MaxAddressDelayMs, now),
                                    trusted ? 0 : WaitFor(v_Accounts, account, v_Limits.FreeFailuresPerAccount, v_Limits.MaxAccountDelayMs, now));
    if (wait > 0)
        return wait;
    // Pruned before the lookups below may insert, so each map stays bounded.
    Prune(v_Addresses, now);
    Prune(v_Accounts, now);
    for (TCount* count : {&v_Addresses[Address], &v_Accounts[account]}) {
        ++count->Failures;
        count->Last = now;
    }
    return 0;
}

void TLoginThrottle::Succeeded(const std::string& Account, const std::string& Address)
{
    const std::string account = AccountKey(Account);
    std::lock_guard lock(v_Mutex);
    for (auto* counts : {&v_Addresses, &v_Accounts}) {
        // Takes back the one failure Begin counted; a count reaching zero is erased.
        const auto it = counts->find(counts == &v_Addresses ? Address : account);
        if (it != counts->end() && --it->second.Failures <= 0)
            counts->erase(it);
    }
    // The trusted map is bounded by the same older-half drop.
    if (v_Trusted.size() >= v_Limits.MaxEntries)
        DropOlderHalf(v_Trusted, [](const auto& entry) { return entry.second; });
    v_Trusted[account + '\n' + Address] = v_Now();
}

} // namespace brisavent::backend
