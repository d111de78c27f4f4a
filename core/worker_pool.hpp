// The process-wide worker pool: parallel loops over an index range.
//
// Workers claim consecutive chunks of the range from an atomic counter, and the
// calling thread claims chunks too, so a worker that the system has descheduled
// (the machine busy with other processes) delays the loop by at most the chunk it
// holds: chunks nobody has claimed yet are done by whoever is running. Idle
// workers sleep in the kernel instead of spinning on cores others need.
//
// The split into chunks depends only on the range and the grain, never on the
// number of workers or on who ran what; callers that write each item's result to
// its own slot get the same bits for any pool size.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace korval {

// Threads a parallel loop may use, the calling thread included: the platform
// thread pool's setting for the calling thread (OMP_NUM_THREADS, or one per
// hardware thread when it is unset). At least 1.
std::size_t worker_count();

// A borrowed callable `void(std::size_t begin, std::size_t end, std::size_t worker)`,
// without the allocation of std::function.
class ChunkTask {
public:
    // Implicit, so a lambda can be passed as it is; it outlives the loop it runs in.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, ChunkTask>)
    ChunkTask(F&& f)
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, std::size_t begin, std::size_t end, std::size_t worker) {
              (*static_cast<std::remove_reference_t<F>*>(object))(begin, end, worker);
          }) {}

    void operator()(std::size_t begin, std::size_t end, std::size_t worker) const {
        call_(object_, begin, end, worker);
    }

private:
    void* object_;
    void (*call_)(void*, std::size_t, std::size_t, std::size_t);
};

// The number of chunks of `grain` items (at least 1) that cover [0, count).
inline std::size_t chunk_count(std::size_t count, std::size_t grain) {
    return count / grain + (count % grain != 0);
}

// Calls `task(begin, end, worker)` for the chunks [0, grain), [grain, 2 grain), ...
// of [0, count) and returns when every chunk is done. `worker` identifies the
// thread running the chunk, below worker_count() as read by the caller before the
// call: scratch indexed by it is never shared by two chunks at once. The task must
// not throw (park failures in the item's slot) and should not allocate.
//
// Runs on the calling thread alone when the range is one chunk, when the pool has
// one thread, when called from inside a loop of the pool, and when another thread's
// loop holds the pool.
void parallel_chunks(std::size_t count, std::size_t grain, ChunkTask task);

// While alive, the OpenMP regions of the libraries the calling thread enters (the
// sparse solver's supernodal kernels) run on that thread alone. Those regions ask
// for a team of fixed size whatever the pool's setting, thousands of them per
// factorisation, each waiting for its slowest thread: with a busy process on every
// core they made a factorisation of 2e4 elements 16 times slower (1.8 s against
// 0.11 s alone), and even at their best they gained nothing (2e5 elements: 1.30 s
// against 1.14 s alone). Restores the thread's setting on destruction.
class LibraryThreadsOff {
public:
    LibraryThreadsOff();
    ~LibraryThreadsOff();
    LibraryThreadsOff(const LibraryThreadsOff&) = delete;
    LibraryThreadsOff& operator=(const LibraryThreadsOff&) = delete;

private:
    int saved_levels_;
};

}  // namespace korval
