// The parallel map behind the diagram sweeps: one job per sampled plane or angle
// on the worker pool, the results gathered in input order, so one worker and
// eight give the same diagram bit for bit.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "fea/element_loop.hpp"

namespace korval {

// `job(i)` for i = 0 .. count - 1, each returning a T, collected in order of i.
// Jobs only read shared data. An engine failure is a value inside T; an internal
// failure (a panic, memory exhaustion) cannot leave a worker thread, so the job
// parks it in its slot and the first one in input order is rethrown here, after
// the loop, for the call guard to report.
template <class T, class Job>
std::vector<T> ordered_sweep(std::size_t count, const Job& job) {
    struct Slot {
        std::optional<T> value;
        std::exception_ptr failure;
    };
    std::vector<T> results;
    results.reserve(count);
    std::exception_ptr failure;
    fea::map_elements_in_order<Slot>(
        count,
        [&job](std::size_t i, Slot& slot) noexcept {
            slot.value.reset();
            slot.failure = nullptr;
            try {
                slot.value.emplace(job(i));
            } catch (...) {
                slot.failure = std::current_exception();
            }
        },
        [&](std::size_t, Slot& slot) {
            if (slot.failure) {
                if (!failure) failure = slot.failure;
            } else if (!failure) {
                results.push_back(std::move(*slot.value));
            }
        },
        1);  // each job is a whole section evaluation or more: claimed one at a time
    if (failure) std::rethrow_exception(failure);
    return results;
}

}  // namespace korval
