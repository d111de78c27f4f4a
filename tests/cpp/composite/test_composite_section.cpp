// composite_bounds: the box of the section moduli, over the exterior rings of
// every region, and its internal failures.
#include <vector>

#include "composite/composite_section.hpp"
#include "geometry/geometry_support.hpp"
#include "ktest.hpp"

using korval::Geometry;
using korval::Material;
using korval::MaterialRegion;
using geometry_test::rectangle;
using geometry_test::region;

namespace {

// Wraps a geometry in a region with one fixed material, so the tests vary only the geometry.
MaterialRegion filled(Geometry geometry) { return MaterialRegion{std::move(geometry), Material{"m", 1.0, 0.3, 1.0, 1.0}}; }

}  // namespace

KTEST(composite_bounds_cover_every_region) {
    // If `rectangle` takes (x0, y0, x1, y1), the expected box is spread across regions: xmin −5
    // and ymax 20 come from the second region, ymin −7 and xmax 12 from the third. The first
    // region, with its hole, sets none of the extremes, so the check passes only if every region
    // is scanned.
    const std::vector<MaterialRegion> regions{filled(region({rectangle(0, 0, 10, 10)}, {rectangle(2, 2, 4, 4)})),
                                              filled(region({rectangle(-5, 3, 1, 20)})),
                                              filled(region({rectangle(4, -7, 12, 1)}))};
    const korval::Bounds box = korval::composite_bounds(regions);
    CHECK_EQ(box.xmin, -5.0);
    CHECK_EQ(box.ymin, -7.0);
    CHECK_EQ(box.xmax, 12.0);
    CHECK_EQ(box.ymax, 20.0);
}

KTEST(composite_bounds_of_nothing_is_an_internal_failure) {
    // An empty list and a region with an empty geometry fail with different messages, which tells
    // the two preconditions apart.
    CHECK_EQ(geometry_test::panic_of([] { (void)korval::composite_bounds({}); }), std::string("non-empty regions"));
    const std::vector<MaterialRegion> pointless{filled(region({rectangle(0, 0, 1, 1)})), filled(Geometry{})};
    CHECK_EQ(geometry_test::panic_of([&] { (void)korval::composite_bounds(pointless); }),
             std::string("non-empty region"));
}
