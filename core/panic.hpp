// Internal failures: a broken invariant inside the engine or the binding layer.
//
// `panic` writes the failure report (thread, source location, message) to standard
// error at the point of failure, then throws `Panic`. The binding layer's call guard
// catches it and raises the panic exception in Python; nothing else catches it.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>

namespace korval {

struct Panic {
    std::string message;  // empty when the failure carries no text
};

[[noreturn]] void panic(std::string message,
                        std::source_location where = std::source_location::current());

// Bounds check for indices into engine-built structures.
inline void check_index(std::size_t index, std::size_t length,
                        std::source_location where = std::source_location::current()) {
    if (index >= length) {
        panic("index out of bounds: the len is " + std::to_string(length) + " but the index is " +
                  std::to_string(index),
              where);
    }
}

// Writes the failure report for `message` to standard error without throwing.
void report_failure(const std::string& message, std::source_location where);

}  // namespace korval
