/*
 * Keeps the list of registered cases and runs one case, turning each failure it catches (a check,
 * a panic, a standard exception) into text; an empty string means it passed.
 */
#include "ktest.hpp"

#include "panic.hpp"

namespace ktest {

std::vector<Case>& registry() {
    static std::vector<Case> cases;
    return cases;
}

std::string run_case(const Case& test_case) {
    try {
        test_case.run();
        return {};
    } catch (const CheckFailure& failure) {
        return failure.message;
    } catch (const korval::Panic& failure) {
        return "internal failure: " + failure.message;
    } catch (const std::exception& failure) {
        return std::string("exception: ") + failure.what();
    }
}

}  // namespace ktest
