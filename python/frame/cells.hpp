// Process-wide create-once cells for Python objects.
//
// A cell is empty until its first request, then filled exactly once and never
// emptied: its object is never released. Complete cells are read without a lock. A
// thread waiting for another thread's creation waits without the interpreter lock;
// the creating thread holds it. A failed creation leaves the cell empty, so a later
// request tries again.
#pragma once

#include <atomic>
#include <mutex>

#include "errors.hpp"

namespace korval::py {

class OnceCell {
public:
    PyObject* peek() const { return value_.load(std::memory_order_acquire); }

    // Returns a borrowed reference to the cell's object, creating it with `create`
    // (which returns a new reference or an error) on the first request.
    template <class Create>
    PyResult<PyObject*> get_or_create(Create&& create) {
        if (PyObject* value = peek()) return value;
        lock_without_interpreter();
        std::unique_lock<std::mutex> guard(mutex_, std::adopt_lock);
        if (PyObject* value = peek()) return value;
        PyResult<PyObject*> made = create();
        if (!made.ok()) return made;
        value_.store(*made, std::memory_order_release);
        return *made;
    }

private:
    void lock_without_interpreter();

    std::atomic<PyObject*> value_{nullptr};
    std::mutex mutex_;
};

}  // namespace korval::py
