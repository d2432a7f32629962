#pragma once
// Work split over the machine's cores for the 3D layer: the frame's vertices and the software
// renderer's set-up and pixels.

#include <algorithm>
#include <thread>
#include <vector>

namespace brisavent {

// How many parts to split large work into: one per core, at most 8.
inline int CoreParts()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

// Runs Work(0) .. Work(Count - 1) at once, the first on the calling thread and each other on a
// thread of its own, and returns when all are done.
template <class F>
void RunParts(int Count, const F& Work)
{
    std::vector<std::thread> others;
    others.reserve(std::size_t(std::max(Count - 1, 0)));
    for (int part = 1; part < Count; ++part)
        others.emplace_back([&Work, part] { Work(part); });
    Work(0);
    for (std::thread& t : others)
        t.join();
}

} // namespace brisavent
