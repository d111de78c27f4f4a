// A minimal registry of engine tests. Each test is a plain function registered by
// name; a failed check throws `CheckFailure` with the location and the expression.
// The runners are tests/cpp/main.cpp (a standalone executable) and the test
// extension, which lets pytest run every case by name.
#pragma once

#include <cmath>
#include <functional>
#include <source_location>
#include <sstream>
#include <string>
#include <vector>

namespace ktest {

struct CheckFailure {
    std::string message;
};

struct Case {
    const char* name;
    void (*run)();
};

std::vector<Case>& registry();

struct Registrar {
    Registrar(const char* name, void (*run)()) { registry().push_back({name, run}); }
};

// Runs one case; returns the failure text, or an empty string on success.
std::string run_case(const Case& test_case);

[[noreturn]] inline void fail(const std::string& what, std::source_location where) {
    std::ostringstream out;
    out << where.file_name() << ":" << where.line() << ": " << what;
    throw CheckFailure{out.str()};
}

template <class A, class B>
void check_equal(const A& a, const B& b, const char* text,
                 std::source_location where = std::source_location::current()) {
    if (!(a == b)) {
        std::ostringstream out;
        out.precision(17);
        out << "CHECK_EQ(" << text << "): " << a << " != " << b;
        fail(out.str(), where);
    }
}

inline void check_near(double a, double b, double tol, const char* text,
                       std::source_location where = std::source_location::current()) {
    if (!(std::fabs(a - b) <= tol)) {
        std::ostringstream out;
        out.precision(17);
        out << "CHECK_NEAR(" << text << "): " << a << " vs " << b << " (tol " << tol << ")";
        fail(out.str(), where);
    }
}

}  // namespace ktest

#define KTEST_CONCAT2(a, b) a##b
#define KTEST_CONCAT(a, b) KTEST_CONCAT2(a, b)

#define KTEST(name)                                                              \
    static void KTEST_CONCAT(ktest_fn_, name)();                                 \
    static ::ktest::Registrar KTEST_CONCAT(ktest_reg_, name)(#name,              \
                                                             &KTEST_CONCAT(ktest_fn_, name)); \
    static void KTEST_CONCAT(ktest_fn_, name)()

#define CHECK(expr) \
    do { if (!(expr)) ::ktest::fail("CHECK(" #expr ")", std::source_location::current()); } while (0)
#define CHECK_EQ(a, b) ::ktest::check_equal((a), (b), #a ", " #b)
#define CHECK_NEAR(a, b, tol) ::ktest::check_near((a), (b), (tol), #a ", " #b)
