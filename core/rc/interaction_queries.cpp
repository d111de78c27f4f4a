// The capacity and utilisation queries of an interaction diagram: a moment
// against what the section carries at its axial force, read by linear
// interpolation in N on both sides of the neutral-axis orientation.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "interaction.hpp"

namespace korval {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// ms over the strictly increasing ns, linear in n on the first segment whose upper
// end is at or above n; 0 outside the range and for fewer than two points.
double interpolate(std::span<const double> ns, std::span<const double> ms, double n) {
    if (ns.size() < 2) return 0.0;
    if (n < ns.front() || n > ns.back()) return 0.0;
    for (std::size_t i = 0; i + 1 < ns.size(); ++i) {
        if (n <= ns[i + 1]) {
            const double t = ns[i + 1] > ns[i] ? (n - ns[i]) / (ns[i + 1] - ns[i]) : 0.0;
            return ms[i] + t * (ms[i + 1] - ms[i]);
        }
    }
    return ms.back();  // only a NaN n gets here
}

// As above, and beyond the ends the moment of the nearest end.
double interpolate_held_at_ends(std::span<const double> ns, std::span<const double> ms, double n) {
    if (n <= ns.front()) return ms.front();
    if (n >= ns.back()) return ms.back();
    return interpolate(ns, ms, n);
}

// The rounding of the diagram's moments: 1e-9 of the largest magnitude.
double moment_rounding(const MomentInteraction& diagram) {
    double largest = 0.0;
    for (double value : diagram.m) largest = std::max(largest, value);
    return 1e-9 * largest;
}

// The moments in the theta sense that the section carries at an axial force.
struct CarriedRange {
    double lower;  // c-: the planes of theta + pi
    double upper;  // c+: the planes of theta
};

// At an n the diagram covers, the range [c-, c+] where it leaves out zero moment;
// nothing where zero is carried, or where the record has no signed moments.
std::optional<CarriedRange> range_without_zero(const MomentInteraction& diagram, double n) {
    if (diagram.n.size() < 2 || diagram.m_theta.size() != diagram.n.size() || diagram.opposite_n.empty() ||
        diagram.opposite_m.size() != diagram.opposite_n.size()) {
        return std::nullopt;
    }
    const CarriedRange range{interpolate_held_at_ends(diagram.opposite_n, diagram.opposite_m, n),
                             interpolate(diagram.n, diagram.m_theta, n)};
    const double rounding = moment_rounding(diagram);
    if (range.lower <= rounding && range.upper >= -rounding) return std::nullopt;
    return range;
}

struct RangeMeasure {
    double ratio;
    double delta_m;
};

// m measured from the middle of the range, the one start strictly inside it when it
// leaves out zero: its distance from there against the distance to the edge on its
// side. The ratio is held to the side of 1 that the interval test gives, against
// rounding at the edges; where the range is a single moment, it is 1 for m exactly
// there and +inf for any other.
RangeMeasure measure_from_middle(const CarriedRange& range, double m) {
    const double lo = std::min(range.lower, range.upper), hi = std::max(range.lower, range.upper);
    const double middle = 0.5 * lo + 0.5 * hi;
    const double distance = std::fabs(m - middle);
    const double edge = m >= middle ? hi - middle : middle - lo;
    const double ratio = edge > 0.0 ? distance / edge : (distance == 0.0 ? 1.0 : kInf);
    const bool inside = lo <= m && m <= hi;
    return {inside ? std::min(ratio, 1.0) : std::max(ratio, 1.0), distance - edge};
}

}  // namespace

double interaction_capacity_at(const MomentInteraction& diagram, double n) {
    if (interaction_covers(diagram, n)) {
        if (std::optional<CarriedRange> range = range_without_zero(diagram, n)) return range->upper;
    }
    return interpolate(diagram.n, diagram.m, n);
}

bool interaction_covers(const MomentInteraction& diagram, double n) {
    return !diagram.n.empty() && n >= diagram.n.front() && n <= diagram.n.back();
}

bool interaction_point_inside(const MomentInteraction& diagram, double n, double m) {
    if (!interaction_covers(diagram, n)) return false;
    const double rounding = moment_rounding(diagram);
    if (std::optional<CarriedRange> range = range_without_zero(diagram, n)) {
        return std::min(range->lower, range->upper) - rounding <= m &&
               m <= std::max(range->lower, range->upper) + rounding;
    }
    return std::fabs(m) <= interpolate(diagram.n, diagram.m, n) + rounding;
}

double interaction_delta_m(const MomentInteraction& diagram, double n, double m) {
    if (!interaction_covers(diagram, n)) return kInf;
    if (std::optional<CarriedRange> range = range_without_zero(diagram, n)) {
        return measure_from_middle(*range, m).delta_m;
    }
    const double capacity = interpolate(diagram.n, diagram.m, n);
    if (capacity <= 0.0) return m == 0.0 ? 0.0 : kInf;
    return std::fabs(m) - capacity;
}

double interaction_utilization(const MomentInteraction& diagram, double n, double m) {
    if (!interaction_covers(diagram, n)) return kInf;
    if (std::optional<CarriedRange> range = range_without_zero(diagram, n)) {
        return measure_from_middle(*range, m).ratio;
    }
    if (m == 0.0) return 0.0;
    const double capacity = interpolate(diagram.n, diagram.m, n);
    if (capacity <= 0.0) return kInf;
    return std::fabs(m) / capacity;
}

}  // namespace korval
