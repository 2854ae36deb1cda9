#pragma once

// The checker's one way of working on several threads: a fixed count of
// items shared out to a number of threads as each one becomes free.

#include <cstddef>
#include <functional>

namespace check {

// Runs `work(i)` for i in [0, count) on `jobs` threads, this one among them;
// the others are kept for the calls that follow, with what each holds for
// its runs. The first exception any call throws is thrown again once all
// have ended.
void parallel_for(std::size_t count, int jobs, const std::function<void(std::size_t)>& work);

}  // namespace check
