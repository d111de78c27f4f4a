/*
 * Builds engine error messages from a per-kind prefix followed by the detail, and reports broken
 * invariants: panic writes one report naming the thread and source location to stderr, then throws
 * Panic carrying the message.
 */
#include "error.hpp"

#include <array>
#include <cstdio>
#include <pthread.h>

namespace korval {

namespace {

// Indexed by the kind's numeric value, so entries must stay in the enum's order.
constexpr std::array<std::string_view, engine_error_kind_count> prefixes = {
    "degenerate polygon: ",
    "non-positive material area: ",
    "mesh refinement did not converge: ",
    "empty mesh: ",
    "singular warping system: ",
    "point outside section domain: ",
    "import error: ",
    "unsupported operation: ",
    "invalid wall graph: ",
};

std::string thread_name() {
    char name[64] = {};
    // A failed lookup and an empty name both give the placeholder.
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0') {
        return "<unnamed>";
    }
    return name;
}

}  // namespace

std::string_view engine_error_prefix(EngineErrorKind kind) {
    auto index = static_cast<std::size_t>(kind);
    check_index(index, prefixes.size());
    return prefixes[index];
}

std::string EngineError::message() const {
    std::string text(engine_error_prefix(kind));
    text += detail;
    return text;
}

void report_failure(const std::string& message, std::source_location where) {
    // One write, so that reports from several threads do not interleave mid-line.
    std::string report = "thread '" + thread_name() + "' panicked at " + where.file_name() + ":" +
                         std::to_string(where.line()) + ":" + std::to_string(where.column()) +
                         ":\n" + (message.empty() ? std::string("explicit panic") : message) + "\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

void panic(std::string message, std::source_location where) {
    // The report is written before the throw, so it reaches stderr whoever catches the Panic.
    report_failure(message, where);
    throw Panic{std::move(message)};
}

}  // namespace korval
