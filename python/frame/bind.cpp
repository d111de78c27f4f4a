/*
 * Takes the borrow flags that guard class records during calls. A flag is -1 while exclusively
 * borrowed and otherwise counts its shared borrows. Also holds two panicking checks, for an unset
 * argument spec and a failed object creation.
 */
#include "bind.hpp"

namespace korval::py {

PyResult<SharedBorrow> borrow_shared(BorrowFlag& flag) {
    std::int64_t current = flag.load(std::memory_order_acquire);
    while (current != -1) {
        // A failed exchange reloads `current`, so concurrent readers just retry (2 becomes 3),
        // while a flag that turns -1 ends the loop.
        if (flag.compare_exchange_weak(current, current + 1, std::memory_order_acq_rel)) {
            return SharedBorrow(&flag);
        }
    }
    return runtime_error("Already mutably borrowed");
}

PyResult<ExclusiveBorrow> borrow_exclusive(BorrowFlag& flag) {
    std::int64_t expected = 0;
    // Succeeds only from 0: with one shared reader, `expected` becomes 1 and the call fails.
    if (!flag.compare_exchange_strong(expected, -1, std::memory_order_acq_rel)) {
        return runtime_error("Already borrowed");
    }
    return ExclusiveBorrow(&flag);
}

namespace detail {

const ArgumentSpec& ready_spec(ArgumentSpec* spec) {
    if (spec == nullptr) panic("callable used before its class or module was initialised");
    return *spec;
}

PyObject* checked(PyObject* made, const char* what) {
    if (made == nullptr) {
        PyErr_Clear();
        panic(std::string("failed to create a Python ") + what);
    }
    return made;
}

}  // namespace detail

}  // namespace korval::py
