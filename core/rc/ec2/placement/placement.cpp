#include "placement.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "axis_lines.hpp"
#include "clearance.hpp"
#include "detailing.hpp"
#include "faces.hpp"
#include "group.hpp"
#include "peripheral.hpp"
#include "rc/concrete_domain.hpp"
#include "text.hpp"

namespace korval {

namespace {

// EN 1992 8.9.1: at most four bars in a bundle.
constexpr std::uint64_t max_bundle = 4;

// The least number of groups on faces: two, four in a column (9.5.2 (4)).
std::uint64_t min_face_groups(const MemberKind& member) {
    return member.kind == MemberKind::Kind::Column ? 4 : 2;
}

double placed_area(const std::vector<BarLayout>& layers, const GroupGeometry& group) {
    double groups = 0.0;
    for (const BarLayout& layout : layers) groups += static_cast<double>(layout.n_bars);
    return groups * group.area;
}

// The layers of one diameter on a set of runs, made as they are asked for: layer k
// is the runs' axis k layer steps further into the concrete, cut (when `cut`) to
// the parts that keep clear. Layouts are kept only when every group keeps clear.
class LayerStack {
public:
    LayerStack(std::span<const FaceRun> runs, bool cut, const BarClearance& clearance, const ZoneSpec& zone,
               double phi, double pitch, double step)
        : runs_(runs), cut_(cut), clearance_(clearance), zone_(zone), phi_(phi), pitch_(pitch), step_(step) {}

    // n groups in one layer, spread along the lines.
    std::optional<std::vector<BarLayout>> one_layer(std::uint64_t n) {
        if (!make_up_to(0) || n > capacity(0)) return std::nullopt;
        return kept_clear(lay_out_bar_layers(layers_, n, 1, phi_, bars_per_group(zone_), zone_.rules, true));
    }

    // n groups in the fewest layers, two or more, that hold them clear, found by
    // division (no product to overflow). Layer counts giving the same quota give the
    // same layout: each quota q is tried once, with the u = ceil(n / q) layers it fills.
    std::optional<std::vector<BarLayout>> fewest_layers(std::uint64_t n) {
        if (!make_up_to(0)) return std::nullopt;
        for (std::uint64_t count = std::max<std::uint64_t>(2, ceil_div(n, capacity(0)));
             count <= zone_.lits.max_layers;) {
            const std::uint64_t q = ceil_div(n, count);
            const std::uint64_t u = ceil_div(n, q);
            // u never falls as the count grows: a layer without room ends the search.
            if (!make_up_to(u - 1)) break;
            if ((u < 2 || least_[u - 2] >= q) && capacity(u - 1) >= n - (u - 1) * q) {
                std::optional<std::vector<BarLayout>> layers =
                    kept_clear(lay_out_bar_layers(layers_, n, count, phi_, bars_per_group(zone_), zone_.rules, false));
                if (layers) return layers;
            }
            if (q == 1) break;
            count = ceil_div(n, q - 1);  // the first count with a smaller quota
        }
        return std::nullopt;
    }

private:
    // Makes the layers up to index k; false when one of them has no room.
    bool make_up_to(std::uint64_t k) {
        while (layers_.size() <= k && !(least_.size() > 0 && least_.back() == 0)) {
            layers_.push_back(make(layers_.size()));
            const std::uint64_t total = layers_.back().total;
            least_.push_back(least_.empty() ? total : std::min(least_.back(), total));
        }
        return layers_.size() > k && least_[k] > 0;
    }

    std::uint64_t capacity(std::uint64_t k) const { return layers_[k].total; }

    std::optional<std::vector<BarLayout>> kept_clear(std::vector<BarLayout> layers) const {
        if (!clearance_.keeps_clear(layers)) return std::nullopt;
        return layers;
    }

    LayerLines make(std::uint64_t k) const {
        // Layer 0 stays on the axis lines.
        const double shift = k == 0 ? 0.0 : static_cast<double>(k) * step_;
        LayerLines layer;
        auto add = [&](BarAxisLine line) {
            const std::uint64_t capacity = line_capacity(line, pitch_);
            layer.lines.push_back(std::move(line));
            layer.capacities.push_back(capacity);
            layer.total = saturating_add(layer.total, capacity);
        };
        for (const FaceRun& run : runs_) {
            std::optional<BarAxisLine> line = run_axis_line(run, clearance_.offset(), shift);
            if (!line) continue;
            if (!cut_) {
                add(std::move(*line));
                continue;
            }
            for (BarAxisLine& part : clearance_.clear_parts(*line)) add(std::move(part));
        }
        return layer;
    }

    std::span<const FaceRun> runs_;
    bool cut_;
    const BarClearance& clearance_;
    const ZoneSpec& zone_;
    double phi_;
    double pitch_;
    double step_;
    std::vector<LayerLines> layers_;
    std::vector<std::uint64_t> least_;  // least_[k]: the least capacity of layers 0 to k
};

// Each face a run of its own.
std::vector<FaceRun> single_faces(std::span<const PlacementFace> faces) {
    std::vector<FaceRun> runs;
    runs.reserve(faces.size());
    for (const PlacementFace& face : faces) runs.push_back({face});
    return runs;
}

// Each diameter, smallest first, tried in one layer, then in as few layers as hold
// its groups; the first that keeps clear is placed. The bars are first laid along
// each whole face, and that layout is kept when it keeps clear; otherwise along the
// runs of faces cut to the parts that keep clear.
Result<PlacementResult> place_on_faces(std::span<const PlacementFace> candidates, const SectionObstacles& obstacles,
                                       const ZoneSpec& zone, double required, double area_required, double as_min) {
    Result<std::vector<double>> catalogue = usable_catalogue_diameters(zone);
    if (!catalogue.ok()) return std::move(catalogue.error());
    const std::uint64_t nb = bars_per_group(zone);
    const std::uint64_t min_count = min_face_groups(zone.member);
    const double deepest_layer = static_cast<double>(std::max<std::uint64_t>(zone.lits.max_layers, 1) - 1);

    for (std::size_t index = 0; index < catalogue->size(); ++index) {
        const double phi = (*catalogue)[index];
        const GroupGeometry group = group_geometry(phi, zone);
        const BarClearance clearance(obstacles, zone.rules, phi, nb);
        const double step = layer_step(phi, nb, zone.rules, zone.lits.layer_pitch);
        const std::vector<PlacementFace> faces =
            faces_within_reach(candidates, zone.disposition, group.offset + deepest_layer * step);
        const std::vector<FaceRun> whole = single_faces(faces);
        const std::vector<FaceRun> chained = chain_faces(faces);
        LayerStack stacks[] = {{whole, false, clearance, zone, phi, group.pitch, step},
                               {chained, true, clearance, zone, phi, group.pitch, step}};
        const std::uint64_t n_req = groups_needed(required, group);
        const std::uint64_t n = std::max(n_req, min_count);

        for (LayerStack& stack : stacks) {
            std::optional<std::vector<BarLayout>> layers = stack.one_layer(n);
            if (!layers) continue;
            Governing governing = Governing::SpacingMax;
            if (area_required < as_min) {
                governing = Governing::AreaMin;
            } else if (n == min_count && n_req <= min_count) {
                governing = Governing::Corners;
            } else if (index + 1 == catalogue->size()) {
                governing = Governing::DiameterMax;
            }
            const double area = placed_area(*layers, group);
            return PlacementResult{std::move(*layers), area, area_required, phi, governing};
        }
        for (LayerStack& stack : stacks) {
            std::optional<std::vector<BarLayout>> layers = stack.fewest_layers(n);
            if (!layers) continue;
            const double area = placed_area(*layers, group);
            return PlacementResult{std::move(*layers), area, area_required, phi, Governing::SpacingMin};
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
    const SectionObstacles obstacles = section_obstacles(section);
    if (zone.disposition == Disposition::Peripheral) {
        return place_around_outline(section, obstacles, zone, required, area_required);
    }
    const std::vector<PlacementFace> faces =
        select_placement_faces(section, zone.disposition, zone.mode, zone.rules.devap_deg);
    if (faces.empty()) {
        return placement_failure("no face matches the requested disposition (check the disposition / wall mode)");
    }
    return place_on_faces(faces, obstacles, zone, required, area_required, limits.as_min);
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
    std::vector<Point> positions;
    bars.reserve(added);
    positions.reserve(added);
    for (const BarLayout& layout : placed->layers) {
        const double nb = static_cast<double>(std::max<std::uint64_t>(layout.bundle, 1));
        const double area = rebar_area(layout.diameter) * nb;
        for (Point p : layout.positions) bars.push_back(Bar{zone.material, p.x, p.y, area, false});
        positions.insert(positions.end(), layout.positions.begin(), layout.positions.end());
    }
    // Every bar that enters a section is held to the concrete, these too.
    if (Status inside = require_bars_in_concrete(section, positions); !inside.ok()) {
        return std::move(inside.error());
    }
    section.bars.reserve(section.bars.size() + added);
    std::move(bars.begin(), bars.end(), std::back_inserter(section.bars));
    return placed;
}

}  // namespace korval
