// The capacity and utilisation queries of an interaction diagram: a moment
// against what the section carries at its axial force, read by linear
// interpolation in N on both sides of the neutral-axis orientation.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "interaction.hpp"

namespace korval {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Where n lies on the strictly increasing ns: the first segment [ns[i], ns[i + 1]]
// whose upper end is at or above n, and n's fraction t of it. Outside the range and
// for fewer than two points, none; a NaN n, which no segment holds, the last point.
struct Place {
    bool inside;
    std::size_t i;
    double t;
};

Place place_of(std::span<const double> ns, double n) {
    if (ns.size() < 2 || n < ns.front() || n > ns.back()) return {false, 0, 0.0};
    if (std::isnan(n)) return {true, ns.size() - 1, 0.0};
    const std::size_t i = static_cast<std::size_t>(std::lower_bound(ns.begin() + 1, ns.end(), n) - ns.begin()) - 1;
    return {true, i, ns[i + 1] > ns[i] ? (n - ns[i]) / (ns[i + 1] - ns[i]) : 0.0};
}

// ms at `place`, linear in n; 0 outside the range.
double interpolate(std::span<const double> ms, const Place& place) {
    if (!place.inside) return 0.0;
    if (place.i + 1 == ms.size()) return ms.back();  // a NaN n
    return ms[place.i] + place.t * (ms[place.i + 1] - ms[place.i]);
}

// The rounding of the diagram's moments: 1e-9 of the largest in size.
double moment_rounding(const MomentInteraction& diagram) {
    double largest = 0.0;
    for (double value : diagram.m) largest = std::max(largest, std::fabs(value));
    for (double value : diagram.m_min) largest = std::max(largest, std::fabs(value));
    return 1e-9 * largest;
}

// The moments in the theta sense that the section carries at an axial force.
struct CarriedRange {
    double lower;  // c-
    double upper;  // c+
};

// [c-, c+] at an n the diagram covers; c- = -c+ for a record without its own.
CarriedRange carried_range(const MomentInteraction& diagram, double n) {
    const Place place = place_of(diagram.n, n);
    const double upper = interpolate(diagram.m, place);
    if (diagram.m_min.size() != diagram.n.size()) return {-upper, upper};
    return {interpolate(diagram.m_min, place), upper};
}

bool carries_zero(const CarriedRange& range, double rounding) {
    return range.lower <= rounding && range.upper >= -rounding;
}

struct RangeMeasure {
    double ratio;
    double delta_m;
};

// Where zero is carried: m from zero against the edge on its side, c+ for m >= 0
// and c- for m < 0. An edge that is not beyond zero carries only m = 0.
RangeMeasure measure_from_zero(const CarriedRange& range, double m) {
    const double edge = m >= 0.0 ? range.upper : -range.lower;
    const double size = std::fabs(m);
    if (edge <= 0.0) return m == 0.0 ? RangeMeasure{0.0, 0.0} : RangeMeasure{kInf, kInf};
    return {m == 0.0 ? 0.0 : size / edge, size - edge};
}

// Where zero is not carried: m from the middle of the range, the one start strictly
// inside it: its distance from there against the distance to the edge on its side.
// The ratio is held to the side of 1 that the interval test gives, against rounding
// at the edges; where the range is a single moment, it is 1 for m exactly there and
// +inf for any other.
RangeMeasure measure_from_middle(const CarriedRange& range, double m) {
    const double lo = std::min(range.lower, range.upper), hi = std::max(range.lower, range.upper);
    const double middle = 0.5 * lo + 0.5 * hi;
    const double distance = std::fabs(m - middle);
    const double edge = m >= middle ? hi - middle : middle - lo;
    const double ratio = edge > 0.0 ? distance / edge : (distance == 0.0 ? 1.0 : kInf);
    const bool inside = lo <= m && m <= hi;
    return {inside ? std::min(ratio, 1.0) : std::max(ratio, 1.0), distance - edge};
}

// m against what the section carries at n; outside the axial range, +inf for both.
RangeMeasure measure(const MomentInteraction& diagram, double n, double m) {
    if (!interaction_covers(diagram, n)) return {kInf, kInf};
    const CarriedRange range = carried_range(diagram, n);
    if (carries_zero(range, moment_rounding(diagram))) return measure_from_zero(range, m);
    return measure_from_middle(range, m);
}

}  // namespace

double interaction_capacity_at(const MomentInteraction& diagram, double n) {
    return interpolate(diagram.m, place_of(diagram.n, n));
}

bool interaction_covers(const MomentInteraction& diagram, double n) {
    return !diagram.n.empty() && n >= diagram.n.front() && n <= diagram.n.back();
}

bool interaction_point_inside(const MomentInteraction& diagram, double n, double m) {
    if (!interaction_covers(diagram, n)) return false;
    const double rounding = moment_rounding(diagram);
    const CarriedRange range = carried_range(diagram, n);
    return std::min(range.lower, range.upper) - rounding <= m && m <= std::max(range.lower, range.upper) + rounding;
}

double interaction_delta_m(const MomentInteraction& diagram, double n, double m) {
    return measure(diagram, n, m).delta_m;
}

double interaction_utilization(const MomentInteraction& diagram, double n, double m) {
    return measure(diagram, n, m).ratio;
}

}  // namespace korval
