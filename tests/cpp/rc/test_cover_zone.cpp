// Sample counts of the cover-zone contour walk.
#include <cmath>
#include <cstdint>
#include <limits>

#include "ktest.hpp"
#include "rc/ec2/cover_zone.hpp"

using korval::cover_zone_edge_samples;

KTEST(rc_cover_zone_edge_samples) {
    CHECK_EQ(cover_zone_edge_samples(60.0), std::uint64_t{3});  // start and two points 20 mm apart
    CHECK_EQ(cover_zone_edge_samples(10.0), std::uint64_t{1});
    CHECK_EQ(cover_zone_edge_samples(25.0), std::uint64_t{1});
    CHECK_EQ(cover_zone_edge_samples(25.000001), std::uint64_t{2});
    CHECK_EQ(cover_zone_edge_samples(0.0), std::uint64_t{1});
    // No undefined conversion: NaN and negative counts are 0, then raised to 1; huge ones saturate.
    CHECK_EQ(cover_zone_edge_samples(std::numeric_limits<double>::quiet_NaN()), std::uint64_t{1});
    CHECK_EQ(cover_zone_edge_samples(-100.0), std::uint64_t{1});
    constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
    CHECK_EQ(cover_zone_edge_samples(std::numeric_limits<double>::infinity()), largest);
    CHECK_EQ(cover_zone_edge_samples(1e300), largest);
    CHECK_EQ(cover_zone_edge_samples(25.0 * 9007199254740992.0), std::uint64_t{9007199254740992});
}
