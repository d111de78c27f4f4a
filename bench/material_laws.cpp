// Time per evaluation of the material laws, the innermost operations of the section
// integrator (several per triangle, strain band and trial plane): the concrete laws
// by tag, the reinforcing steel and the three strand laws (the real law bisects up
// to 42 times at 1e-9 MPa). Strains sweep -0.01 .. 0.01 (the strand 0 .. 0.03); the
// sum of the results is printed so that no call can be optimised away. Each time is
// the best of five runs.
//
// Build and run (from the project root):
//   g++ -std=c++20 -O2 -Icore bench/material_laws.cpp core/rc/*.cpp core/error.cpp core/text.cpp
//       -o /tmp/material_laws_bench
//   /tmp/material_laws_bench [evaluations]      (default 1e7)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "rc/concrete_grade.hpp"
#include "rc/concrete_laws.hpp"
#include "rc/concrete_modifiers.hpp"
#include "rc/steel_material.hpp"
#include "rc/strand_material.hpp"

using namespace korval;

namespace {

// Best time over five runs of `count` evaluations, in nanoseconds per evaluation.
double nanoseconds_per_call(long count, double low, double high, const std::function<double(double)>& law,
                            double& checksum) {
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        double sum = 0.0;
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) sum += law(low + (high - low) * static_cast<double>(i) / count);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        checksum += sum;
    }
    return best * 1e9 / static_cast<double>(count);
}

// One line of the table: the stress and the tangent of a law over [low, high].
template <class Stress, class Tangent>
void row(const char* name, long count, double low, double high, Stress stress, Tangent tangent, double& checksum) {
    const double s = nanoseconds_per_call(count, low, high, stress, checksum);
    const double t = nanoseconds_per_call(count, low, high, tangent, checksum);
    std::printf("%-28s %10.2f %10.2f\n", name, s, t);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 10000000L;
    double checksum = 0.0;
    const ConcreteMaterial grade = eurocode_concrete(30, 1.5, 1.0);
    const ConcreteMaterial user = concrete_from_piecewise_cubic(*piecewise_cubic_new(
        {-0.0035, -0.002, 0.0, 0.001}, {{-20, 0, 0, 0}, {0, 20000, 5e6, 0}, {0, 0, 0, 0}}, -0.0035, 0.001));
    const char* names[] = {"concrete parabola", "concrete block", "concrete sargin",
                           "concrete bilinear", "concrete service", "concrete cracked"};
    std::printf("%-28s %10s %10s\n", "law", "stress ns", "tangent ns");
    for (int tag = 0; tag < 6; ++tag) {
        const ConcreteMaterial m = concrete_with_law(grade, static_cast<ConcreteLaw>(tag));
        row(names[tag], count, -0.01, 0.01, [&](double e) { return concrete_law_stress(m, e); },
            [&](double e) { return concrete_law_tangent(m, e); }, checksum);
    }
    row("concrete user curve", count, -0.01, 0.01, [&](double e) { return concrete_law_stress(user, e); },
        [&](double e) { return concrete_law_tangent(user, e); }, checksum);
    const SteelMaterial steel = eurocode_steel(500, 1.15, DuctilityClass::B, true);
    row("reinforcing steel", count, -0.01, 0.01, [&](double e) { return steel_law_stress(steel, e); },
        [&](double e) { return steel_law_tangent(steel, e); }, checksum);
    const char* strand_names[] = {"strand plateau", "strand inclined", "strand real (bisection)"};
    for (int law = 0; law < 3; ++law) {
        const StrandMaterial strand =
            eurocode_strand(1640, 1860, 1.15, StrandType::Strand, static_cast<TendonLaw>(law));
        row(strand_names[law], law == 2 ? count / 10 : count, 0.0, 0.03,
            [&](double e) { return strand_law_stress(strand, e); },
            [&](double e) { return strand_law_tangent(strand, e); }, checksum);
    }
    std::printf("checksum %g\n", checksum);
    return 0;
}
