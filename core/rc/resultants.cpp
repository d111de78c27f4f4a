/*
 * Integrates the stress resultants and tangent stiffness of a section under a strain plane. Each
 * concrete ring is cut into bands between break strains, and each band is clipped out of the ring
 * and integrated with a six-point triangle rule. Bars and tendons are added as points. All sums
 * are taken in coordinates relative to a reference point and then shifted with add_moved.
 * layout_forces_local gathers concrete, bars and tendons, and layout_forces shifts the result.
 * section_forces_with_tendons and integrate_concrete_polygon are entries that supply the layout or
 * the reference. Clip and band buffers are thread-local and reused by every call on the same
 * thread.
 */
#include "resultants.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "section_properties.hpp"

namespace korval {

namespace {

// Symmetric six-point rule of degree 4 on a triangle: (a, b, weight), the point
// being a P0 + b P1 + (1 - a - b) P2; the weights sum to 1.
constexpr double kRule[6][3] = {
    {0.445948490915965, 0.445948490915965, 0.223381589678011},
    {0.445948490915965, 0.10810301816807, 0.223381589678011},
    {0.10810301816807, 0.445948490915965, 0.223381589678011},
    {0.091576213509771, 0.091576213509771, 0.109951743655322},
    {0.091576213509771, 0.816847572980459, 0.109951743655322},
    {0.816847572980459, 0.091576213509771, 0.109951743655322},
};

// The plane about the layout's reference point: strain at local (u, v).
struct LocalPlane {
    // e_r is the strain at the reference point; the curvatures are unchanged by the shift.
    double e_r, chi_x, chi_y;
    double at(Point p) const { return e_r + chi_x * p.x + chi_y * p.y; }
};

// Choosing e_r this way makes at(p - reference) equal the global plane's strain at p.
LocalPlane local_plane(const StrainPlane& plane, Point reference) {
    return {plane.eps0 + plane.chi_x * reference.x + plane.chi_y * reference.y, plane.chi_x, plane.chi_y};
}

// Sums about the reference point.
struct LocalSums {
    SectionTangent t;
    // Stiffness weights build the k moments up to second order. Stress weights build the axial
    // force and its two first moments.
    void add(double stress_weight, double stiffness_weight, Point p) {
        t.k_00 += stiffness_weight;
        t.k_0x += stiffness_weight * p.x;
        t.k_0y += stiffness_weight * p.y;
        t.k_xx += stiffness_weight * p.x * p.x;
        t.k_xy += stiffness_weight * p.x * p.y;
        t.k_yy += stiffness_weight * p.y * p.y;
        t.n += stress_weight;
        t.s_x += stress_weight * p.x;
        t.s_y += stress_weight * p.y;
    }
};

}  // namespace

// Substituting x = u + r.x and y = v + r.y expands each moment. A unit weight at local (0, 0) with
// r = (2, 0) adds 2² = 4 to k_xx.
void add_moved(const SectionTangent& local, Point r, SectionTangent& into) {
    into.k_00 += local.k_00;
    into.k_0x += local.k_0x + r.x * local.k_00;
    into.k_0y += local.k_0y + r.y * local.k_00;
    into.k_xx += local.k_xx + 2.0 * r.x * local.k_0x + r.x * r.x * local.k_00;
    into.k_xy += local.k_xy + r.x * local.k_0y + r.y * local.k_0x + r.x * r.y * local.k_00;
    into.k_yy += local.k_yy + 2.0 * r.y * local.k_0y + r.y * r.y * local.k_00;
    into.n += local.n;
    into.s_x += local.s_x + r.x * local.n;
    into.s_y += local.s_y + r.y * local.n;
}

namespace {

// Per-thread buffers, reused from plane to plane: solvers run one evaluation
// after another on each worker, so nothing is allocated once they have grown.
struct Scratch {
    std::vector<Point> ring;
    std::vector<Point> clipped;
    std::vector<Point> swap;
    std::vector<double> cuts;
    std::vector<double> levels;
};

Scratch& thread_scratch() {
    // One instance per thread, so concurrent workers never share the buffers.
    thread_local Scratch scratch;
    return scratch;
}

// Keeps the part of `in` where side * (strain - level) <= 0, into `out`.
void clip(const std::vector<Point>& in, std::vector<Point>& out, const LocalPlane& plane, double level,
          double side) {
    // Clips against a single level, one edge at a time, from the previous vertex s to v.
    out.clear();
    if (in.empty()) return;
    Point s = in.back();
    double gs = side * (plane.at(s) - level);
    for (const Point& v : in) {
        const double gv = side * (plane.at(v) - level);
        // Vertices exactly on the level count as inside, so both neighbouring bands keep them.
        const bool s_in = gs <= 0.0, v_in = gv <= 0.0;
        if (s_in != v_in) {
            // Strain is linear along the edge, so the crossing is exact. For gs = -1 and gv = 3, t
            // = 0.25.
            const double t = gs / (gs - gv);
            out.push_back(Point{s.x + t * (v.x - s.x), s.y + t * (v.y - s.y)});
        }
        if (v_in) out.push_back(v);
        s = v;
        gs = gv;
    }
}

void integrate_band(const std::vector<Point>& polygon, double sign, const LocalPlane& plane,
                    const ConcreteMaterial& law, LocalSums& sums) {
    if (polygon.size() < 3) return;
    const Point p0 = polygon[0];
    // Fans triangles from p0 and takes signed areas, so a reversed ring would flip the signs.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        const Point p1 = polygon[i], p2 = polygon[i + 1];
        const double area = ((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x)) / 2.0;
        // Degenerate triangles left by clipping are skipped.
        if (area == 0.0) continue;
        for (const auto& row : kRule) {
            const double a = row[0], b = row[1], c = 1.0 - a - b;
            const Point q{a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y};
            const double e = plane.at(q);
            // sign is applied so a layer can subtract, as for holes.
            const double w = row[2] * sign * area;
            sums.add(w * concrete_law_stress(law, e), w * concrete_law_tangent(law, e), q);
        }
    }
}

// One ring, coordinates taken relative to `reference`.
void integrate_ring(std::span<const Point> ring, double sign, Point reference, const LocalPlane& plane,
                    const ConcreteMaterial& law, LocalSums& sums) {
    Scratch& s = thread_scratch();
    s.ring.clear();
    for (const Point& p : ring) s.ring.push_back(Point{p.x - reference.x, p.y - reference.y});
    // Reversing rings with a negative shoelace sum makes the fan's area signs independent of input
    // order. Only `sign` then decides whether a layer adds or subtracts.
    if (s.ring.size() > 1 && shoelace_sum(s.ring) < 0.0) std::reverse(s.ring.begin(), s.ring.end());

    double e_min = std::numeric_limits<double>::infinity();
    double e_max = -std::numeric_limits<double>::infinity();
    for (const Point& p : s.ring) {
        const double e = plane.at(p);
        // NaN strains are ignored when finding the range.
        if (std::isnan(e)) continue;
        e_min = std::min(e_min, e);
        e_max = std::max(e_max, e);
    }

    // Cuts at the law's break strains inside the ring's strain range.
    const double tol = std::max(std::fabs(e_max - e_min), 1.0) * 1e-12;
    s.cuts.clear();
    for (double b : law.break_strains) {
        // Breaks within the tolerance of the ring's extreme strains would cut only slivers, so
        // they are dropped.
        if (std::isfinite(b) && b > e_min + tol && b < e_max - tol) s.cuts.push_back(b);
    }
    std::sort(s.cuts.begin(), s.cuts.end());

    // A stretch whose tangent is not constant is split twelve ways, so curved
    // branches are integrated on narrow bands.
    s.levels.clear();
    s.levels.push_back(e_min);
    s.levels.insert(s.levels.end(), s.cuts.begin(), s.cuts.end());
    s.levels.push_back(e_max);
    for (std::size_t i = 0; i + 1 < s.levels.size(); ++i) {
        const double lo = s.levels[i], hi = s.levels[i + 1];
        if (!(lo < hi)) continue;
        const double d = hi - lo;
        const double t1 = concrete_law_tangent(law, lo + d / 4.0);
        const double t2 = concrete_law_tangent(law, lo + d / 2.0);
        const double t3 = concrete_law_tangent(law, lo + 3.0 * d / 4.0);
        const double top = std::max({std::fabs(t1), std::fabs(t2), std::fabs(t3)});
        // A zero tangent means constant stress, for example in tension or on a plateau, so no
        // subdivision is needed.
        if (top == 0.0) continue;
        const double spread = std::max({std::fabs(t1 - t2), std::fabs(t3 - t2), std::fabs(t1 - t3)});
        // A constant tangent means linear stress, which the degree-4 rule integrates exactly on
        // one band.
        if (top * 1e-9 >= spread) continue;
        // Eleven inner cuts make the twelve bands.
        for (int k = 1; k <= 11; ++k) s.cuts.push_back(lo + k * d / 12.0);
    }
    // Sorting again merges the subdivision cuts into the break cuts.
    std::sort(s.cuts.begin(), s.cuts.end());

    const double inf = std::numeric_limits<double>::infinity();
    // n cuts give n + 1 bands, with the first and last unbounded. Cuts {-0.002, 0}, for example,
    // give three bands.
    for (std::size_t band = 0; band <= s.cuts.size(); ++band) {
        const double lo = band == 0 ? -inf : s.cuts[band - 1];
        const double hi = band == s.cuts.size() ? inf : s.cuts[band];
        const std::vector<Point>* polygon = &s.ring;
        if (std::isfinite(hi)) {
            // The upper clip writes into clipped and the lower clip into swap, so neither reads
            // the buffer it writes.
            clip(*polygon, s.clipped, plane, hi, 1.0);
            polygon = &s.clipped;
        }
        if (std::isfinite(lo) && !polygon->empty()) {
            clip(*polygon, s.swap, plane, lo, -1.0);
            polygon = &s.swap;
        }
        integrate_band(*polygon, sign, plane, law, sums);
    }
}

void add_bars(const SectionLayout& layout, const LocalPlane& plane, LocalSums& sums) {
    for (const SteelPoint& bar : layout.bars) {
        const Point p{bar.at.x - layout.reference.x, bar.at.y - layout.reference.y};
        const double e = plane.at(p);
        // An unconfined bar contributes nothing when it is in compression.
        if (!bar.confined && e < 0.0) continue;
        sums.add(bar.area * steel_law_stress(*bar.steel, e), bar.area * steel_law_tangent(*bar.steel, e), p);
    }
}

void add_tendons(const SectionLayout& layout, const LocalPlane& plane, std::span<const TendonPrestrain> prestrains,
                 LocalSums& sums) {
    // Tendons beyond the prestrain list, or prestrains beyond the tendons, are ignored. An empty
    // list adds no tendon at all.
    const std::size_t count = std::min(prestrains.size(), layout.tendons.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TendonPoint& tendon = layout.tendons[i];
        const TendonPrestrain& pre = prestrains[i];
        const Point p{tendon.at.x - layout.reference.x, tendon.at.y - layout.reference.y};
        // The strand sees the section strain plus its own prestrain.
        const double total = plane.at(p) + pre.eps_p0;
        const TendonStressTerms terms = tendon_stress_terms(*tendon.strand, pre, total);
        const double scale = tendon.area * tendon.direction;
        // direction scales both the force and the stiffness. The stiffness uses the strand tangent
        // at the magnitude of the total strain, scaled by rho and xi_1.
        sums.add(scale * (terms.prestress + terms.overstress),
                 scale * pre.rho * pre.xi_1 * strand_law_tangent(*tendon.strand, std::fabs(total)), p);
    }
}

}  // namespace

SectionTangent layout_forces_local(const SectionLayout& layout, const StrainPlane& plane,
                                   std::span<const TendonPrestrain> prestrains) {
    const LocalPlane local = local_plane(plane, layout.reference);
    LocalSums sums;
    for (const ConcreteLayer& layer : layout.layers) {
        integrate_ring(layer.ring, layer.sign, layout.reference, local, *layer.law, sums);
    }
    add_bars(layout, local, sums);
    add_tendons(layout, local, prestrains, sums);
    return sums.t;
}

SectionTangent layout_forces(const SectionLayout& layout, const StrainPlane& plane,
                             std::span<const TendonPrestrain> prestrains) {
    SectionTangent result;
    // Moving onto a zeroed tangent gives the sums about the origin.
    add_moved(layout_forces_local(layout, plane, prestrains), layout.reference, result);
    return result;
}

SectionTangent section_forces_tangent(const ConcreteSection& section, const StrainPlane& plane) {
    // The empty span means no tendon contributes.
    return section_forces_with_tendons(section, plane, {});
}

SectionTangent section_forces_with_tendons(const ConcreteSection& section, const StrainPlane& plane,
                                           std::span<const TendonPrestrain> prestrains) {
    // Callers that evaluate plane after plane through this entry reuse one layout
    // per thread instead of building a new one each time.
    thread_local SectionLayout layout;
    // The thread's layout is refilled from the section on every call.
    fill_section_layout(section, layout);
    return layout_forces(layout, plane, prestrains);
}

void integrate_concrete_polygon(std::span<const Point> ring, double sign, const StrainPlane& plane,
                                const ConcreteMaterial& material, SectionTangent& accumulator) {
    // The reference is taken from this ring alone, and the result is moved back before being added
    // to the accumulator.
    const Point reference = reference_point(ring);
    LocalSums sums;
    integrate_ring(ring, sign, reference, local_plane(plane, reference), material, sums);
    add_moved(sums.t, reference, accumulator);
}

}  // namespace korval
