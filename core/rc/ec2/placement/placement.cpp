#include "placement.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "detailing.hpp"
#include "faces.hpp"
#include "group.hpp"
#include "peripheral.hpp"
#include "text.hpp"

namespace korval {

namespace {

// EN 1992 8.9.1: at most four bars in a bundle.
constexpr std::uint64_t max_bundle = 4;

// The least number of groups on faces: two, four in a column (9.5.2 (4)).
std::uint64_t min_face_groups(const MemberKind& member) {
    return member.kind == MemberKind::Kind::Column ? 4 : 2;
}

// The face moved to the bar axis of a group: `offset` inside the concrete and
// `offset` in from both ends.
BarAxisLine axis_line(const PlacementFace& face, double offset) {
    const double length = std::fmax(std::hypot(face.b.x - face.a.x, face.b.y - face.a.y), 1e-12);
    const Point u{(face.b.x - face.a.x) / length, (face.b.y - face.a.y) / length};
    return BarAxisLine{
        {face.a.x + offset * face.n.x + offset * u.x, face.a.y + offset * face.n.y + offset * u.y},
        {face.b.x + offset * face.n.x - offset * u.x, face.b.y + offset * face.n.y - offset * u.y},
        face.n,
        std::fmax(length - 2.0 * offset, 0.0),
    };
}

double placed_area(const std::vector<BarLayout>& layers, const GroupGeometry& group) {
    double groups = 0.0;
    for (const BarLayout& layout : layers) groups += static_cast<double>(layout.n_bars);
    return groups * group.area;
}

// Each diameter, smallest first, tried in one layer, then in as few layers as
// hold its groups; the first that fits is placed.
Result<PlacementResult> place_on_faces(const std::vector<PlacementFace>& faces, const ZoneSpec& zone,
                                       double required, double area_required, double as_min) {
    Result<std::vector<double>> catalogue = usable_catalogue_diameters(zone);
    if (!catalogue.ok()) return std::move(catalogue.error());
    const std::uint64_t nb = bars_per_group(zone);
    const std::uint64_t min_count = min_face_groups(zone.member);

    std::vector<BarAxisLine> lines(faces.size());
    std::vector<std::uint64_t> capacities(faces.size());
    for (std::size_t index = 0; index < catalogue->size(); ++index) {
        const double phi = (*catalogue)[index];
        const GroupGeometry group = group_geometry(phi, zone);
        std::uint64_t total_capacity = 0;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            lines[i] = axis_line(faces[i], group.offset);
            // A face always offers one position, however short.
            capacities[i] = saturating_add(count_of(std::floor(lines[i].usable / group.pitch)), 1);
            total_capacity = saturating_add(total_capacity, capacities[i]);
        }
        const std::uint64_t n_req = groups_needed(required, group);
        const std::uint64_t n = std::max(n_req, min_count);

        if (n <= total_capacity) {
            std::vector<BarLayout> layers =
                lay_out_bar_layers(lines, capacities, n, 1, phi, nb, zone.rules, zone.lits.layer_pitch, true);
            Governing governing = Governing::SpacingMax;
            if (area_required < as_min) {
                governing = Governing::AreaMin;
            } else if (n == min_count && n_req <= min_count) {
                governing = Governing::Corners;
            } else if (index + 1 == catalogue->size()) {
                governing = Governing::DiameterMax;
            }
            const double area = placed_area(layers, group);
            return PlacementResult{std::move(layers), area, area_required, phi, governing};
        }
        // The fewest layers that hold n groups, found by division (no product to
        // overflow); total_capacity is at least 1 since there is a face.
        const std::uint64_t layer_count = std::max<std::uint64_t>(2, ceil_div(n, total_capacity));
        if (layer_count <= zone.lits.max_layers) {
            std::vector<BarLayout> layers = lay_out_bar_layers(lines, capacities, n, layer_count, phi, nb, zone.rules,
                                                               zone.lits.layer_pitch, false);
            const double area = placed_area(layers, group);
            return PlacementResult{std::move(layers), area, area_required, phi, Governing::SpacingMin};
        }
    }
    return placement_failure(
        "section non-dimensionnable: cannot fit the reinforcement within the spacing / cover / layer limits");
}

}  // namespace

Result<PlacementResult> place_zone_bars(const ConcreteSection& section, const ZoneSpec& zone,
                                        double area_required) {
    if (zone.bundle > max_bundle) {
        return placement_failure("GROUPE ng=" + std::to_string(zone.bundle) +
                                 " exceeds the EN 1992 §8.9.1 bundle limit (nb <= 4)");
    }
    const DetailingLimits limits = detailing_area_limits(section, zone.member, zone.material);
    const double required = std::fmax(area_required, limits.as_min);
    if (required > limits.as_max) {
        return placement_failure("section non-dimensionnable: required steel " + plain_decimal(required, 0) +
                                 " exceeds As,max " + plain_decimal(limits.as_max, 0) + " (enlarge the concrete)");
    }
    if (zone.disposition == Disposition::Peripheral) {
        return place_around_outline(section, zone, required, area_required);
    }
    const std::vector<PlacementFace> faces =
        select_placement_faces(section, zone.disposition, zone.mode, zone.rules.devap_deg);
    if (faces.empty()) {
        return placement_failure("no face matches the requested disposition (check the disposition / wall mode)");
    }
    return place_on_faces(faces, zone, required, area_required, limits.as_min);
}

Result<PlacementResult> place_zone_into_section(ConcreteSection& section, const ZoneSpec& zone,
                                                double area_required) {
    Result<PlacementResult> placed = place_zone_bars(section, zone, area_required);
    if (!placed.ok()) return placed;
    std::size_t added = 0;
    for (const BarLayout& layout : placed->layers) added += layout.positions.size();
    // The bars are made apart and moved in after room is made, so running out of
    // memory leaves the section as it was.
    std::vector<Bar> bars;
    bars.reserve(added);
    for (const BarLayout& layout : placed->layers) {
        const double nb = static_cast<double>(std::max<std::uint64_t>(layout.bundle, 1));
        const double area = rebar_area(layout.diameter) * nb;
        for (Point p : layout.positions) bars.push_back(Bar{zone.material, p.x, p.y, area, false});
    }
    section.bars.reserve(section.bars.size() + added);
    std::move(bars.begin(), bars.end(), std::back_inserter(section.bars));
    return placed;
}

}  // namespace korval
