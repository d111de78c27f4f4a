// Standalone runner of the engine tests: `korval_engine_tests [name-substring]`.
#include <cstdio>
#include <cstring>

#include "ktest.hpp"

int main(int argc, char** argv) {
    int failed = 0, ran = 0;
    for (const auto& test_case : ktest::registry()) {
        // With an argument, only cases whose name contains it run; the others count neither as run
        // nor as failed.
        if (argc > 1 && std::strstr(test_case.name, argv[1]) == nullptr) continue;
        ++ran;
        std::string failure = ktest::run_case(test_case);
        if (!failure.empty()) {
            ++failed;
            std::printf("FAIL %s\n  %s\n", test_case.name, failure.c_str());
        }
    }
    std::printf("%d of %d engine tests passed\n", ran - failed, ran);
    // Exits 1 when any selected case failed, else 0, even when no name matched.
    return failed == 0 ? 0 : 1;
}
