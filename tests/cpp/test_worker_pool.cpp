/*
 * Exercises parallel_chunks, the pool's chunked loop, under 1, 3 and 8 threads set through
 * with_threads. record_loop passes every chunk callback into a LoopRecord, which counts visits per
 * index, compares each chunk's bounds with a split into grain-sized pieces, and flags a worker
 * index that is out of range or already running a chunk. Further tests start a loop inside a loop,
 * call the pool from six threads at once, and run it in a forked child after the parent has used
 * it. With OpenMP, a last test checks that LibraryThreadsOff limits library parallel regions to
 * one thread on the calling thread only.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "fea/fea_test_support.hpp"
#include "ktest.hpp"
#include "worker_pool.hpp"

using fea_test::with_threads;
using korval::parallel_chunks;
using korval::worker_count;

namespace {

// What a loop did: how often each index was visited, whether every chunk was the
// expected one, and whether two chunks ever ran at once under one worker index.
struct LoopRecord {
    // One atomic counter per index, because chunks run on several threads at once.
    std::vector<std::atomic<int>> visits;
    // One flag per worker index, set while a chunk runs under that index.
    std::vector<std::atomic<bool>> worker_busy;
    // Stays true only while every chunk starts at a multiple of the step and ends at the next
    // multiple or at count.
    std::atomic<bool> chunks_as_split{true};
    std::atomic<bool> worker_shared{false};

    LoopRecord(std::size_t count, std::size_t workers) : visits(count), worker_busy(workers) {}

    bool every_index_once() const {
        for (const auto& v : visits) {
            if (v.load() != 1) return false;
        }
        return true;
    }
};

// workers is read once before the loop. A callback whose worker index is at or beyond it, or whose
// flag exchange finds the index already busy, sets worker_shared and returns without visiting, so
// every_index_once fails as well.
void record_loop(LoopRecord& record, std::size_t count, std::size_t grain) {
    const std::size_t workers = worker_count();
    parallel_chunks(count, grain, [&](std::size_t begin, std::size_t end, std::size_t worker) {
        if (worker >= workers || record.worker_busy[worker].exchange(true)) {
            record.worker_shared = true;
            return;
        }
        // A grain of 0 is checked as chunks of one index. With count 7 and grain 3 the only
        // accepted chunks are [0,3), [3,6) and [6,7).
        const std::size_t step = grain == 0 ? 1 : grain;
        if (begin % step != 0 || end != std::min(count, begin + step)) record.chunks_as_split = false;
        for (std::size_t i = begin; i < end; ++i) ++record.visits[i];
        // The flag is cleared only after the visits, so a second chunk overlapping under the same
        // index is caught by the exchange.
        record.worker_busy[worker] = false;
    });
}

}  // namespace

KTEST(pool_visits_every_index_once_in_the_fixed_chunks) {
    struct Case {
        std::size_t count, grain;
    };
    // The cases cover an empty loop, counts below, at and just past the grain (1025 with grain
    // 1024 leaves a last chunk of one index), and a grain of 0.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {7, 3}, {100, 1}, {1000, 128}, {1025, 1024}, {50000, 128}, {9, 0}};
    for (int threads : {1, 3, 8}) {
        for (const Case& c : cases) {
            LoopRecord record(c.count, static_cast<std::size_t>(threads));
            with_threads(threads, [&] { record_loop(record, c.count, c.grain); });
            CHECK(record.every_index_once());
            CHECK(record.chunks_as_split.load());
            CHECK(!record.worker_shared.load());
        }
    }
}

KTEST(pool_runs_a_loop_started_inside_a_loop) {
    constexpr std::size_t kOuter = 16, kInner = 300;
    std::vector<std::atomic<int>> visits(kOuter * kInner);
    with_threads(8, [&] {
        // With grain 1 each outer chunk holds one index, so begin is the outer index.
        parallel_chunks(kOuter, 1, [&](std::size_t outer, std::size_t, std::size_t) {
            parallel_chunks(kInner, 7, [&](std::size_t begin, std::size_t end, std::size_t) {
                for (std::size_t i = begin; i < end; ++i) ++visits[outer * kInner + i];
            });
        });
    });
    // All 16 times 300 cells must be visited once, so each inner loop started from within a chunk
    // has to run to completion.
    for (const auto& v : visits) CHECK_EQ(v.load(), 1);
}

KTEST(pool_serves_callers_on_several_threads_at_once) {
    constexpr std::size_t kCallers = 6, kCount = 20000;
    std::vector<std::vector<double>> results(kCallers, std::vector<double>(kCount));
    std::vector<std::thread> callers;
    for (std::size_t c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int repeat = 0; repeat < 20; ++repeat) {
                parallel_chunks(kCount, 64, [&](std::size_t begin, std::size_t end, std::size_t) {
                    // Each caller writes only its own row, i times (c + 1), so a chunk run for the
                    // wrong caller would leave a wrong value in some row.
                    for (std::size_t i = begin; i < end; ++i) results[c][i] = static_cast<double>(i * (c + 1));
                });
            }
        });
    }
    for (std::thread& caller : callers) caller.join();
    for (std::size_t c = 0; c < kCallers; ++c) {
        // Every 997th index is sampled.
        for (std::size_t i = 0; i < kCount; i += 997) CHECK_EQ(results[c][i], static_cast<double>(i * (c + 1)));
    }
}

KTEST(pool_works_in_a_forked_child) {
    // The parent's threads do not exist in the child; its loops must still finish.
    LoopRecord warm(1000, worker_count());
    record_loop(warm, 1000, 10);
    const pid_t child = fork();
    if (child == 0) {
        int code = 2;  // nothing may unwind into the parent's code in the child
        try {
            LoopRecord record(5000, worker_count());
            record_loop(record, 5000, 10);
            // The exit code is 0 only if every index was visited once and no worker index ran two
            // chunks at once.
            code = record.every_index_once() && !record.worker_shared.load() ? 0 : 1;
        } catch (...) {
        }
        // _exit ends the child without running atexit handlers or static destructors.
        _exit(code);
    }
    CHECK(child > 0);
    int status = 0;
    CHECK_EQ(waitpid(child, &status, 0), child);
    CHECK(WIFEXITED(status));
    CHECK_EQ(WEXITSTATUS(status), 0);
}

#ifdef _OPENMP
KTEST(library_regions_run_on_the_calling_thread_while_turned_off) {
    auto team_size = [] {
        int size = 0;
#pragma omp parallel num_threads(4)
        {
#pragma omp single
            // The size is read by a single thread of the team the region asks for with 4 threads.
            size = omp_get_num_threads();
        }
        return size;
    };
    const int levels = omp_get_max_active_levels();
    {
        const korval::LibraryThreadsOff off;
        CHECK_EQ(team_size(), 1);
        // Another thread keeps its own setting.
        int other = -1;
        // A new thread reads its own maximum of active levels, which must still be the value from
        // before, so the setting is per thread.
        std::thread([&] { other = omp_get_max_active_levels(); }).join();
        CHECK_EQ(other, levels);
    }
    // Leaving the scope restores the calling thread's setting.
    CHECK_EQ(omp_get_max_active_levels(), levels);
}
#endif
