#include "cells.hpp"

namespace korval::py {

void OnceCell::lock_without_interpreter() {
    // Waiting with the lock held could deadlock against the thread that creates the
    // value; that thread takes the interpreter lock back before creating it.
    PyThreadState* state = PyEval_SaveThread();
    mutex_.lock();
    PyEval_RestoreThread(state);
}

}  // namespace korval::py
