// The worker pool's threads, and the engine's one contact with the platform thread
// pool (OpenMP): it says how many threads the user allows, and it is kept out of
// the libraries' own kernels.
#include "worker_pool.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace korval {

std::size_t worker_count() {
#ifdef _OPENMP
    return static_cast<std::size_t>(std::max(1, omp_get_max_threads()));
#else
    return 1;
#endif
}

#ifdef _OPENMP
// No region of the thread may be active: each runs with a team of one.
LibraryThreadsOff::LibraryThreadsOff() : saved_levels_(omp_get_max_active_levels()) { omp_set_max_active_levels(0); }
LibraryThreadsOff::~LibraryThreadsOff() { omp_set_max_active_levels(saved_levels_); }
#else
LibraryThreadsOff::LibraryThreadsOff() : saved_levels_(0) {}
LibraryThreadsOff::~LibraryThreadsOff() = default;
#endif

namespace {

// How long a worker stays awake after a loop, yielding its core to anyone who
// wants it, before it sleeps: loops come in runs (the sweeps of one diagram, the
// diagrams of one justification, with a few hundred microseconds between them),
// and waking a sleeping thread on an idle machine takes about as long as a short
// sweep. On a busy machine the first yield hands the core over.
constexpr std::chrono::microseconds kStayAwake{300};

// Set on the pool's threads, and on a caller while its loop runs: a loop started
// from inside a loop runs on the thread that starts it.
thread_local bool t_inside_loop = false;

struct Loop {
    ChunkTask task;
    std::size_t count;
    std::size_t grain;
    std::size_t chunks;
    std::size_t threads;                  // at most this many run chunks, the caller included
    std::atomic<std::size_t> next_chunk{0};
    std::atomic<std::size_t> joined{1};   // the caller is thread 0
};

// noexcept: a task that throws ends the process, as it would on any worker.
void run_chunks(Loop& loop, std::size_t worker) noexcept {
    for (;;) {
        const std::size_t chunk = loop.next_chunk.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= loop.chunks) return;
        const std::size_t begin = chunk * loop.grain;
        loop.task(begin, std::min(loop.count, begin + loop.grain), worker);
    }
}

// One loop at a time; a second caller meanwhile runs its loop alone rather than
// wait. The threads are started as loops first need them and live as long as the
// process (they sleep between loops), so the pool is never destroyed.
class Pool {
public:
    std::mutex caller;

    // With `caller` held.
    void run(Loop& loop) {
        const std::size_t helpers = start_threads(loop.threads - 1);
        current_.store(&loop);
        generation_.fetch_add(1);
        if (helpers == started_) {
            generation_.notify_all();
        } else {
            for (std::size_t i = 0; i < helpers; ++i) generation_.notify_one();
        }
        run_chunks(loop, 0);
        // Chunks are all claimed. Threads that joined finish theirs; those that
        // wake from now on see no loop, so `loop` can go once none is inside.
        current_.store(nullptr);
        for (std::uint32_t inside; (inside = inside_.load()) != 0;) inside_.wait(inside);
    }

private:
    // Starts threads until `wanted` exist (fewer if the system refuses more);
    // returns how many may help.
    std::size_t start_threads(std::size_t wanted) {
        while (started_ < wanted) {
            try {
                std::thread([this, seen = generation_.load()] { serve(seen); }).detach();
            } catch (const std::exception&) {
                break;  // the loop still completes: the caller claims every chunk left
            }
            ++started_;
        }
        return std::min(wanted, started_);
    }

    void serve(std::uint32_t seen) {
        t_inside_loop = true;
        for (;;) {
            const auto until = std::chrono::steady_clock::now() + kStayAwake;
            while (generation_.load() == seen && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            generation_.wait(seen);  // asleep in the kernel
            seen = generation_.load();
            inside_.fetch_add(1);
            if (Loop* loop = current_.load()) {
                const std::size_t worker = loop->joined.fetch_add(1);
                if (worker < loop->threads) run_chunks(*loop, worker);
            }
            if (inside_.fetch_sub(1) == 1) inside_.notify_all();
        }
    }

    std::atomic<std::uint32_t> generation_{0};  // bumped for every loop
    std::atomic<Loop*> current_{nullptr};
    std::atomic<std::uint32_t> inside_{0};     // threads that may be reading `current_`'s loop
    std::size_t started_ = 0;                  // with `caller` held
};

std::atomic<Pool*> g_pool{nullptr};

// A forked child has none of the parent's threads, and the parent's pool may have
// been mid-loop: the child starts a pool of its own (the old one is left as it is).
void forget_pool_in_child() { g_pool.store(nullptr); }

Pool& pool() {
    static const bool fork_handled = (pthread_atfork(nullptr, nullptr, forget_pool_in_child), true);
    (void)fork_handled;
    Pool* existing = g_pool.load();
    if (existing) return *existing;
    Pool* fresh = new Pool;
    if (g_pool.compare_exchange_strong(existing, fresh)) return *fresh;
    delete fresh;
    return *existing;
}

void run_alone(std::size_t count, std::size_t grain, ChunkTask task) {
    for (std::size_t begin = 0; begin < count; begin += grain) task(begin, std::min(count, begin + grain), 0);
}

}  // namespace

void parallel_chunks(std::size_t count, std::size_t grain, ChunkTask task) {
    grain = std::max<std::size_t>(grain, 1);
    const std::size_t chunks = chunk_count(count, grain);
    const std::size_t threads = std::min(worker_count(), chunks);
    if (threads <= 1 || t_inside_loop) return run_alone(count, grain, task);
    Pool& shared = pool();
    std::unique_lock lock(shared.caller, std::try_to_lock);
    if (!lock.owns_lock()) return run_alone(count, grain, task);
    Loop loop{task, count, grain, chunks, threads};
    t_inside_loop = true;
    shared.run(loop);
    t_inside_loop = false;
}

}  // namespace korval
