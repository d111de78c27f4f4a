/*
 * Turns a zone's catalogue and selected lines into bar-group layouts. usable_catalogue_diameters
 * keeps the diameters allowed for the bundle size. lay_out_bar_layers fills layers in order,
 * ceil(n / layer_count) groups each, and splits each layer's quota over its lines with
 * layer_shares. It then places each line's groups symmetrically about the line's middle. The
 * capacities passed in must match the lines one to one; a used layer with no entry, or a
 * mismatched count, panics.
 */
#include "layers.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "axis_lines.hpp"
#include "counts.hpp"
#include "panic.hpp"

namespace korval {

namespace {

// EN 1992 8.9.1 bounds the equivalent diameter of a bundle; the margin lets a
// diameter whose equivalent diameter is 55 up to rounding pass.
constexpr double max_equivalent_diameter = 55.000000001;

// The groups of one line in one layer, centred on its middle.
std::vector<Point> line_positions(const BarAxisLine& line, std::uint64_t count, double spacing) {
    std::vector<Point> positions;
    reserve_positions(positions, count);
    // A lone group sits exactly on the middle, whatever the spacing, even an infinite one.
    if (count == 1) {
        positions.push_back(point_from_middle(line, 0.0));
        return positions;
    }
    // Offsets are symmetric about the middle: count 4, spacing 100 gives centre 1.5 and offsets
    // -150, -50, 50, 150.
    const double centre = static_cast<double>(count - 1) / 2.0;
    for (std::uint64_t j = 0; j < count; ++j) {
        positions.push_back(point_from_middle(line, (static_cast<double>(j) - centre) * spacing));
    }
    return positions;
}

// A layer's m groups shared among the faces in proportion to their capacities
// (halves rounded away from zero), then topped up face by face.
std::vector<std::uint64_t> layer_shares(std::span<const std::uint64_t> capacities, std::uint64_t m,
                                        std::uint64_t total_capacity) {
    // A zero total would divide by zero; then every capacity is 0, so every share stays 0.
    const double denominator = static_cast<double>(std::max<std::uint64_t>(total_capacity, 1));
    std::vector<std::uint64_t> shares(capacities.size(), 0);
    std::uint64_t left = m;
    for (std::size_t i = 0; i < capacities.size(); ++i) {
        // The product of two counts needs 128 bits.
        const auto product = static_cast<unsigned __int128>(capacities[i]) * m;
        const std::uint64_t rounded = count_of(std::round(static_cast<double>(product) / denominator));
        // Each share is capped by its capacity and by what is left, so rounding up never
        // overspends m: capacities {3, 5}, m 4, total 8 give 1.5 → 2, then 2.5 → 3 capped to 2
        // left, so {2, 2}.
        shares[i] = std::min({capacities[i], rounded, left});
        left -= shares[i];
    }
    // Rounding losses go to the earliest lines with room: capacities {4, 4, 4}, m 4 round to {1,
    // 1, 1}, and the spare group makes {2, 1, 1}.
    for (std::size_t i = 0; i < capacities.size() && left > 0; ++i) {
        const std::uint64_t add = std::min(capacities[i] - shares[i], left);
        shares[i] += add;
        left -= add;
    }
    return shares;
}

}  // namespace

EngineError placement_failure(std::string detail) {
    return engine_error(EngineErrorKind::UnsupportedOperation, std::move(detail));
}

Result<std::vector<double>> usable_catalogue_diameters(const ZoneSpec& zone) {
    if (zone.catalogue.empty()) return placement_failure("empty diameter catalogue");
    // NaN is refused before sorting, where it would break the ordering std::sort relies on.
    if (std::any_of(zone.catalogue.begin(), zone.catalogue.end(), [](double d) { return std::isnan(d); })) {
        return placement_failure("diameter catalogue holds a NaN diameter");
    }
    std::vector<double> diameters = zone.catalogue;
    std::sort(diameters.begin(), diameters.end());
    if (zone.bundle <= 1) return diameters;

    const double root = std::sqrt(static_cast<double>(zone.bundle));
    // The negated test also drops diameters whose product is NaN or infinite; with a bundle of 4
    // (root 2), phi 28 gives 56 and is dropped, while phi 25 gives 50 and is kept.
    std::erase_if(diameters, [&](double phi) { return !(root * phi <= max_equivalent_diameter); });
    if (diameters.empty()) {
        return placement_failure("GROUPE ng=" + std::to_string(zone.bundle) +
                               ": no catalogue diameter satisfies the EN 1992 §8.9.1 equivalent-diameter limit "
                               "phi_n = phi*sqrt(ng) <= 55 mm (use a smaller diameter or fewer bars)");
    }
    return diameters;
}

Point ring_centroid(std::span<const Point> ring) {
    const std::size_t m = ring.size();
    double s = 0.0, sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const Point p = ring[i];
        const Point q = ring[(i + 1) % m];
        // The cross products sum to twice the signed area. Dividing by 3s, rather than 6A, cancels
        // the sign, so both orientations give the same centroid.
        const double cross = p.x * q.y - q.x * p.y;
        s += cross;
        sx += cross * (p.x + q.x);
        sy += cross * (p.y + q.y);
    }
    if (std::fabs(s) < 1e-12) {
        double mx = 0.0, my = 0.0;
        for (Point p : ring) {
            mx += p.x;
            my += p.y;
        }
        // No vertex gives 0 / 0: NaN coordinates.
        const double count = static_cast<double>(m);
        return {mx / count, my / count};
    }
    return {sx / (3.0 * s), sy / (3.0 * s)};
}

void reserve_positions(std::vector<Point>& positions, std::uint64_t count) {
    // The check comes before the cast to size_t, which could otherwise truncate a huge count into
    // a small reservation.
    if (count > positions.max_size()) throw std::bad_alloc();
    positions.reserve(static_cast<std::size_t>(count));
}

double layer_step(double phi, std::uint64_t nb, const PlacementRules& rules, double layer_pitch) {
    // A layer pitch below the minimum bar pitch is raised to it.
    return std::fmax(layer_pitch, clear_spacing_pitch(group_diameter(phi, nb), rules));
}

std::uint64_t line_capacity(const BarAxisLine& line, double pitch) {
    // A bar stands at both ends: usable 1000, pitch 100, stretch 1 gives 10 + 1 = 11 groups.
    return saturating_add(count_of(std::floor(line.usable / (pitch * line.stretch))), 1);
}

std::vector<BarLayout> lay_out_bar_layers(std::span<const LayerLines> layers, std::uint64_t n,
                                          std::uint64_t layer_count, double phi, std::uint64_t nb,
                                          const PlacementRules& rules, bool spreading) {
    // A zero layer count would make ceil_div divide by zero.
    layer_count = std::max<std::uint64_t>(layer_count, 1);
    const double pitch_min = min_pitch(group_diameter(phi, nb), rules);
    // n 7 over 3 layers gives a quota of 3: the layers take 3, 3 and 1.
    const std::uint64_t quota = ceil_div(n, layer_count);

    std::vector<BarLayout> emitted;
    std::uint64_t remaining = n;
    for (std::uint64_t k = 0; remaining > 0 && k < layer_count; ++k) {
        if (k >= layers.size()) panic("a layer used without its lines");
        const LayerLines& layer = layers[k];
        if (layer.lines.size() != layer.capacities.size()) panic("one capacity per line");
        const std::uint64_t m = std::min(remaining, quota);
        remaining -= m;
        const std::vector<std::uint64_t> shares = layer_shares(layer.capacities, m, layer.total);
        for (std::size_t i = 0; i < layer.lines.size(); ++i) {
            const std::uint64_t share = shares[i];
            if (share == 0) continue;
            const BarAxisLine& line = layer.lines[i];
            // On a bent line the minimum pitch is measured along the arc, raised by the stretch.
            const double pitch = pitch_min * line.stretch;
            double spacing = pitch;
            if (spreading && share > 1) {
                // Never closer than the minimum pitch, even when e_max is below it: the
                // line's capacity was counted at the minimum pitch.
                const double even = line.usable / static_cast<double>(share - 1);
                // Example: usable 900, share 4, pitch 100, e_max 250: even 300, capped to 250.
                spacing = std::fmax(pitch, std::fmin(even, rules.e_max));
            }
            emitted.push_back(BarLayout{line_positions(line, share, spacing), phi, share, nb, spacing, k});
        }
    }
    return emitted;
}

}  // namespace korval
