// The guarded call entry: the one place where a body's outcome becomes what the
// interpreter expects.
//
//   success           -> the new reference the body returned
//   PyError           -> raised as the pending exception, null returned
//   internal failure  -> the panic exception (derived from BaseException) raised,
//                        null returned; MemoryError for std::bad_alloc
//
// Nothing unwinds into the interpreter: a failure while turning a failure into an
// exception aborts the process after a report on standard error.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

#include "errors.hpp"

namespace korval::py {

using Outcome = PyResult<PyObject*>;

namespace detail {

// Per-thread count of guarded calls inside the interpreter with its lock held.
extern thread_local std::intptr_t interpreter_nesting;

// Enters a guarded call: checks and increments the nesting count, applies the
// deferred reference releases. Leaving decrements it, also when unwinding.
class GuardScope {
public:
    GuardScope();
    ~GuardScope() { --interpreter_nesting; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;
};

// Raise the exception for a caught internal failure; abort if that fails.
void raise_caught_failure() noexcept;
// Raises the outcome's error, if any; returns the result pointer or null.
PyObject* finish(Outcome&& outcome) noexcept;

}  // namespace detail

// Runs a body returning Outcome under the guard; returns a new reference or null.
template <class Body>
PyObject* run_guarded(Body&& body) noexcept {
    detail::GuardScope scope;
    try {
        return detail::finish(body());
    } catch (...) {
        detail::raise_caught_failure();
        return nullptr;
    }
}

// The same for bodies that report through a status (the module's execution step).
template <class Body>
int run_guarded_status(Body&& body) noexcept {
    detail::GuardScope scope;
    try {
        PyResult<int> status = body();
        if (status.ok()) return *status;
        std::move(status.error()).raise();
    } catch (...) {
        detail::raise_caught_failure();
    }
    return -1;
}

// The release form: failures are reported as unraisable, never passed to the code
// that dropped the last reference.
template <class Body>
void run_guarded_release(Body&& body) noexcept {
    detail::GuardScope scope;
    try {
        body();
        return;
    } catch (...) {
        detail::raise_caught_failure();
    }
    PyErr_WriteUnraisable(nullptr);
}

// Releases a reference now when this thread holds the interpreter lock inside a
// guarded call, otherwise at the next guarded entry.
void release_reference(PyObject* object);

// Runs an engine call without the interpreter lock. The call must not touch any
// Python object; borrows taken by the caller stay held across it.
template <class Call>
decltype(auto) without_interpreter(Call&& call);

namespace detail {
void apply_deferred_releases();
class InterpreterRelease {
public:
    InterpreterRelease()
        : saved_nesting_(std::exchange(interpreter_nesting, 0)), state_(PyEval_SaveThread()) {}
    ~InterpreterRelease() {
        interpreter_nesting = saved_nesting_;
        PyEval_RestoreThread(state_);
        apply_deferred_releases();
    }
    InterpreterRelease(const InterpreterRelease&) = delete;
    InterpreterRelease& operator=(const InterpreterRelease&) = delete;

private:
    std::intptr_t saved_nesting_;
    PyThreadState* state_;
};
}  // namespace detail

template <class Call>
decltype(auto) without_interpreter(Call&& call) {
    detail::InterpreterRelease release;
    return call();
}

}  // namespace korval::py
