// Peak of sampled wall stresses, and the station lists shared by the samplers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "ktest.hpp"
#include "thinwall/shear_stress.hpp"
#include "thinwall/stations.hpp"

using korval::WallStress;

namespace {

// The peak is expected to pass over NaN samples, so a NaN here must never become the result.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// Wraps inner list w as the stresses of wall w, with the middle member left default, so
// peak_abs_stress sees one WallStress per list and an empty outer list gives no walls.
double peak_of(std::vector<std::vector<double>> taus) {
    std::vector<WallStress> walls;
    for (std::size_t w = 0; w < taus.size(); ++w) walls.push_back(WallStress{w, {}, taus[w]});
    return korval::peak_abs_stress(walls);
}

}  // namespace

KTEST(wall_stress_peak_skips_nan) {
    // The peak is taken over absolute values across all walls: |-3| beats 2, so the answer is 3
    // even though each wall also holds a NaN.
    CHECK_EQ(peak_of({{not_a_number, 2.0}, {-3.0, not_a_number}}), 3.0);
    CHECK_EQ(peak_of({{-0.5, 0.25}}), 0.5);
    CHECK_EQ(peak_of({{0.0, -0.0}}), 0.0);
    // -inf counts by its magnitude, so it beats 1.0 on another wall.
    CHECK_EQ(peak_of({{not_a_number, -infinite}, {1.0}}), infinite);
    // Nothing computed: the NaN-skipping maximum of no number is 0.
    CHECK_EQ(peak_of({{not_a_number, not_a_number}, {not_a_number}}), 0.0);
    CHECK_EQ(peak_of({}), 0.0);
}

KTEST(wall_stress_station_lists) {
    // The checks pin 0 and 1 up to two stations and pass 7 and UINT64_MAX through unchanged.
    CHECK_EQ(korval::station_count(0), 2u);
    CHECK_EQ(korval::station_count(1), 2u);
    CHECK_EQ(korval::station_count(7), 7u);
    CHECK_EQ(korval::station_count(UINT64_MAX), UINT64_MAX);
    // Stations are evenly spaced: index k of n on length L lands at k*L/(n-1). For 3 of 21 on 5000
    // that is 3*5000/20 = 750, and the last index lands exactly on L.
    CHECK_EQ(korval::station_at(10.0, 0, 2), 0.0);
    CHECK_EQ(korval::station_at(10.0, 1, 2), 10.0);
    CHECK_EQ(korval::station_at(0.3, 2, 3), 0.3);
    CHECK_EQ(korval::station_at(5000.0, 3, 21), 3.0 * 5000.0 / 20.0);
    // A count this large is expected to throw std::bad_alloc instead of returning.
    bool exhausted = false;
    try {
        (void)korval::allocated_station_count(UINT64_MAX / 2);
    } catch (const std::bad_alloc&) {
        exhausted = true;
    }
    CHECK(exhausted);
    CHECK_EQ(korval::allocated_station_count(3), 3u);
}
