#include "web_width.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/plastic.hpp"

namespace korval {

namespace {

constexpr int web_strips = 256;
constexpr double strip_fraction = 0.00390625;  // 1 / 256, exact
constexpr double gap_width = 1e-9;             // strips this narrow cross no concrete
constexpr double grouted_share = 0.5;
constexpr double ungrouted_share = 1.2;
constexpr double thin_duct_ratio = 0.125;      // a grouted duct of phi <= b_w / 8 takes nothing

// The length of the run of concrete along the horizontal line at `y` that holds
// `x`; 0 when `x` lies outside the concrete. The line's crossings of every ring,
// sorted, pair into the runs (a vertex on the line counts on the side above it).
double run_width_at(const Geometry& region, double x, double y) {
    std::vector<double> crossings;
    const auto cross = [&](const Ring& ring) {
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            const Point& a = ring[i];
            const Point& b = ring[i + 1];
            if ((a.y > y) != (b.y > y)) crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
    };
    for (const Polygon& polygon : region.polygons) {
        cross(polygon.exterior);
        for (const Ring& hole : polygon.holes) cross(hole);
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        if (crossings[i] <= x && x <= crossings[i + 1]) return crossings[i + 1] - crossings[i];
    }
    return 0.0;
}

// The nominal width of a band [lo, hi] whose gross (mean) width is `gross`.
double nominal_width(double gross, std::span<const DuctShare> ducts, double lo, double hi) {
    double taken = 0.0;
    for (const DuctShare& duct : ducts) {
        if (duct.lo < hi && duct.hi > lo) taken += duct.width;
    }
    return std::fmax(gross - taken, 0.0);
}

}  // namespace

std::vector<DuctShare> duct_shares(const Geometry& region, std::span<const Tendon> tendons) {
    std::vector<DuctShare> shares;
    for (const Tendon& tendon : tendons) {
        const double phi = tendon.duct_dia;
        if (!(phi > 0.0)) continue;
        const double web = run_width_at(region, tendon.x, tendon.y);
        if (!(web > 0.0)) continue;
        double width = 0.0;
        if (tendon.bond == BondState::Unbonded) {
            width = ungrouted_share * phi;
        } else if (phi > thin_duct_ratio * web) {
            width = grouted_share * phi;
        }
        if (width > 0.0) shares.push_back({tendon.y - 0.5 * phi, tendon.y + 0.5 * phi, width});
    }
    return shares;
}

// A strip's lower area is the previous strip's upper one when the two levels are the
// same number, which halves the clips without changing any area.
WebWidth narrowest_web_width(const Geometry& region, std::span<const DuctShare> ducts, double y_min, double h) {
    const double s = h * strip_fraction;
    constexpr double none = std::numeric_limits<double>::infinity();
    WebWidth narrowest{none, none};
    double cached_level = std::numeric_limits<double>::quiet_NaN();
    double cached_area = 0.0;
    for (int i = 0; i < web_strips; ++i) {
        const double lower = y_min + i * s;
        const double upper = lower + s;
        const double below_lower = lower == cached_level ? cached_area : clip_area_below(region, lower).area;
        const double below_upper = clip_area_below(region, upper).area;
        cached_level = upper;
        cached_area = below_upper;
        const double width = (below_upper - below_lower) / s;
        if (!(width > gap_width)) continue;
        narrowest.gross = std::fmin(narrowest.gross, width);
        narrowest.nominal = std::fmin(narrowest.nominal, nominal_width(width, ducts, lower, upper));
    }
    if (!std::isfinite(narrowest.gross)) return {};
    return narrowest;
}

}  // namespace korval
