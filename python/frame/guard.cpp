/*
 * Turns the outcome of a guarded body into what the interpreter expects, and keeps reference
 * releases away from threads that are not inside a guarded call. Internal failures are sorted by
 * type after a rethrow: panics and other exceptions become the lazily created PanicError, and
 * memory refusals become MemoryError. A reference dropped while this thread's nesting count is not
 * positive is queued under a mutex. The queue is applied at the next GuardScope entry, or when
 * InterpreterRelease takes the lock back.
 */
#include "guard.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <source_location>
#include <string>
#include <vector>

#include "cells.hpp"
#include "error.hpp"
#include "panic.hpp"

namespace korval::py {

namespace detail {

// Positive inside guarded calls. InterpreterRelease sets it to 0 while the lock is released, and a
// negative value makes GuardScope abort.
thread_local std::intptr_t interpreter_nesting = 0;

namespace {

std::mutex deferred_mutex;
// Objects whose release came while the nesting count was not positive; apply_deferred_releases
// drains them.
std::vector<PyObject*> deferred_releases;

[[noreturn]] void abort_process(const char* reason) {
    report_failure(reason, std::source_location::current());
    std::abort();
}

OnceCell panic_type_cell;

PyObject* panic_error_type() {
    // Made on first use and then reused, so every panic raises an instance of one type.
    PyResult<PyObject*> type = panic_type_cell.get_or_create([]() -> PyResult<PyObject*> {
        PyObject* made = PyErr_NewExceptionWithDoc(
            "korval_binding.PanicError",
            "The exception raised when the native code of korval reaches a broken invariant.\n\n"
            "Like SystemExit, it derives from BaseException and not from Exception, so that it\n"
            "normally propagates through the whole stack and ends the interpreter.",
            PyExc_BaseException, nullptr);
        if (made == nullptr) return fetch_error();
        return made;
    });
    if (!type.ok()) {
        PyErr_Clear();
        panic("Failed to initialize new exception type.");
    }
    return *type;
}

void raise_panic(const std::string& message) {
    PyObject* type = panic_error_type();
    Ref text(PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
    if (!text) panic("failed to create the panic message");
    // Only sets the pending exception; the caller then returns null or -1 to the interpreter.
    PyErr_SetObject(type, text.get());
}

const char* const generic_panic_message = "korval native code panicked (no message)";

}  // namespace

GuardScope::GuardScope() {
    if (interpreter_nesting < 0) abort_process("the interpreter may not be entered on this thread");
    ++interpreter_nesting;
    apply_deferred_releases();
}

void apply_deferred_releases() {
    std::vector<PyObject*> pending;
    {
        std::lock_guard<std::mutex> lock(deferred_mutex);
        if (deferred_releases.empty()) return;
        // The queue is swapped out under the lock and released after it, so no deallocation runs
        // while the mutex is held.
        pending.swap(deferred_releases);
    }
    for (PyObject* object : pending) Py_DECREF(object);
}

PyObject* finish(Outcome&& outcome) noexcept {
    try {
        if (outcome.ok()) return *outcome;
        std::move(outcome.error()).raise();
    } catch (...) {
        raise_caught_failure();
    }
    return nullptr;
}

void raise_caught_failure() noexcept {
    try {
        try {
            // Must be called from inside a catch handler, because the rethrow is what classifies
            // the active exception.
            throw;
        } catch (const Panic& failure) {
            raise_panic(failure.message.empty() ? generic_panic_message : failure.message);
        } catch (const MemoryExhausted& refused) {
            PyErr_SetString(PyExc_MemoryError, refused.what());
        } catch (const std::bad_alloc&) {
            PyErr_NoMemory();
        } catch (const std::exception& failure) {
            // A library failure such as a size beyond the addressable range: an
            // internal failure like any other.
            report_failure(failure.what(), std::source_location::current());
            raise_panic(failure.what());
        } catch (...) {
            raise_panic(generic_panic_message);
        }
    } catch (...) {
        // Reached when classifying itself throws, for example a panic while making the PanicError
        // type or its message.
        abort_process("panic in a function that cannot unwind");
    }
}

}  // namespace detail

void release_reference(PyObject* object) {
    if (object == nullptr) return;
    if (detail::interpreter_nesting > 0) {
        Py_DECREF(object);
        return;
    }
    std::lock_guard<std::mutex> lock(detail::deferred_mutex);
    detail::deferred_releases.push_back(object);
}

}  // namespace korval::py
