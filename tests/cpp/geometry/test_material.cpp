// Material, its representation, and the measures of a compound geometry.
#include <cmath>
#include <string>
#include <vector>

#include "geometry/material.hpp"
#include "geometry_support.hpp"

using geometry_test::rectangle;
using geometry_test::region;
using korval::Material;
using korval::MaterialRegion;

namespace {

Material steel() {
    // E is 210000 and nu 0.3, giving G = 210000 / 2.6 below; the last value is the per-area mass
    // factor that the compound measures multiply by area.
    return Material{"S355", 210000.0, 0.3, 355.0, 7.85e-9};
}

}  // namespace

KTEST(geometry_material_repr) {
    CHECK_EQ(korval::material_repr(steel()), "Material(name=\"S355\", E=210000, nu=0.3)");
    struct Case {
        Material material;
        std::string expected;
    };
    const Case cases[] = {
        {{"a\"b\\c\nd\te", 1.5, 0.0000001, 0, 0}, "Material(name=\"a\\\"b\\\\c\\nd\\te\", E=1.5, nu=0.0000001)"},
        {{"", -0.0, -2.5e-3, 0, 0}, "Material(name=\"\", E=-0, nu=-0.0025)"},
        {{"big", 1e21, 123456789012.5, 0, 0}, "Material(name=\"big\", E=1000000000000000000000, nu=123456789012.5)"},
        {{"odd", NAN, INFINITY, 0, 0}, "Material(name=\"odd\", E=NaN, nu=inf)"},
        {{"neg", -INFINITY, 0.1 + 0.2, 0, 0}, "Material(name=\"neg\", E=-inf, nu=0.30000000000000004)"},
        {{"tiny", 5e-324, 1e-5, 0, 0},
         "Material(name=\"tiny\", E=0." + std::string(323, '0') + "5, nu=0.00001)"},
        {{"b\xc3\xa9ton\xcc\x81", 30000, 0.2, 0, 0}, "Material(name=\"b\xc3\xa9ton\\u{301}\", E=30000, nu=0.2)"},
    };
    for (const Case& c : cases) CHECK_EQ(korval::material_repr(c.material), c.expected);
}

KTEST(geometry_material_shear_modulus) {
    // G = E / (2 (1 + nu)); nu = -1 makes the divisor zero, so the modulus comes back infinite
    // rather than as an error.
    CHECK_EQ(korval::shear_modulus(steel()), 210000.0 / 2.6);
    CHECK(std::isinf(korval::shear_modulus(Material{"rubber", 1.0, -1.0, 0, 0})));
}

KTEST(geometry_compound_needs_a_region) {
    // An empty region list is refused by the constructor with an error, while compound_perimeter
    // on an empty list raises an internal out-of-bounds panic instead.
    CHECK_EQ(geometry_test::failure_of(korval::make_compound_geometry({})),
             "non-positive material area: no material regions");
    CHECK_EQ(geometry_test::panic_of([] { (void)korval::compound_perimeter(std::vector<MaterialRegion>{}); }),
             "index out of bounds: the len is 0 but the index is 0");
}

KTEST(geometry_compound_measures) {
    const Material concrete{"C30", 33000.0, 0.2, 30.0, 2.5e-9};
    struct Case {
        const char* what;
        std::vector<MaterialRegion> regions;
        double area, ea, mass, perimeter;
    };
    // Area, EA and mass sum over the regions, so overlaps count twice, while the perimeter is the
    // union's outer outline: the overlapping pair spans 15 by 10 for 2 * (15 + 10) = 50, and the
    // four-piece frame has area 20 + 20 + 12 + 12 = 64 with only the outer 40 counted.
    const Case cases[] = {
        {"one region: its own perimeter",
         {{region({rectangle(0, 0, 10, 20)}), steel()}}, 200.0, 200.0 * 210000.0, 200.0 * 7.85e-9, 60.0},
        {"shared edge: not counted",
         {{region({rectangle(0, 0, 10, 10)}), steel()}, {region({rectangle(10, 0, 20, 10)}), concrete}},
         200.0, 100.0 * 210000.0 + 100.0 * 33000.0, 100.0 * 7.85e-9 + 100.0 * 2.5e-9, 60.0},
        {"overlap: area twice, outline once",
         {{region({rectangle(0, 0, 10, 10)}), steel()}, {region({rectangle(5, 0, 15, 10)}), concrete}},
         200.0, 100.0 * 210000.0 + 100.0 * 33000.0, 100.0 * 7.85e-9 + 100.0 * 2.5e-9, 50.0},
        {"hole: inner boundary not counted",
         {{region({rectangle(0, 0, 10, 10)}, {rectangle(2, 2, 8, 8)}), steel()}},
         64.0, 64.0 * 210000.0, 64.0 * 7.85e-9, 40.0},
        {"regions around a gap: the gap's edge not counted",
         {{region({rectangle(0, 0, 10, 2)}), steel()}, {region({rectangle(0, 8, 10, 10)}), steel()},
          {region({rectangle(0, 2, 2, 8)}), concrete}, {region({rectangle(8, 2, 10, 8)}), concrete}},
         64.0, 40.0 * 210000.0 + 24.0 * 33000.0, 40.0 * 7.85e-9 + 24.0 * 2.5e-9, 40.0},
    };
    for (const Case& c : cases) {
        auto compound = korval::make_compound_geometry(c.regions);
        CHECK(compound.ok());
        CHECK_EQ(korval::compound_region_count(*compound), c.regions.size());
        CHECK_NEAR(korval::compound_area(*compound), c.area, 1e-12 * c.area);
        CHECK_NEAR(korval::compound_ea(*compound), c.ea, 1e-12 * c.ea);
        CHECK_NEAR(korval::compound_mass(*compound), c.mass, 1e-12 * c.mass);
        // Perimeter uses an absolute tolerance; the other measures use one relative to their size.
        CHECK_NEAR(korval::compound_perimeter(*compound), c.perimeter, 1e-9);
    }
}
