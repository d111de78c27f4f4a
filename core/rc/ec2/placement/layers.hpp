// Serving the bar placement: the usable diameters of a zone, the centroid of its
// outline, and the spread of bar groups over the selected faces, layer by layer.
//
// A group is one bundle of nb bars (one bar when nb = 1); its equivalent diameter
// is phi sqrt(nb) (EN 1992 8.9.1).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "error.hpp"
#include "geometry/point.hpp"
#include "zone.hpp"

namespace korval {

// A face moved to the bar axis: parallel to it, inside the concrete, shortened at
// both ends by the same distance.
struct BarAxisLine {
    Point a;
    Point b;
    Point n;  // unit normal pointing into the concrete
    double usable = 0.0;
};

// One emitted layer of bars: the groups of one face within one layer, or all groups
// of a placement around the outline.
struct BarLayout {
    std::vector<Point> positions;  // group centres
    double diameter = 0.0;
    std::uint64_t n_bars = 0;  // groups in `positions`
    std::uint64_t bundle = 1;  // bars per group
    double pitch = 0.0;        // axis-to-axis distance of the groups (arc length around an outline)
    std::uint64_t layer_index = 0;  // 0 nearest the faces
};

// The error of every refused placement: kind "unsupported operation: ".
EngineError placement_failure(std::string detail);

// The catalogue sorted ascending; with bundles, only the diameters whose
// equivalent diameter stays within 55 mm. Refuses an empty catalogue, a NaN
// diameter and a catalogue left empty by the bundle limit.
Result<std::vector<double>> usable_catalogue_diameters(const ZoneSpec& zone);

// Centroid of the area enclosed by the ring (closed implicitly), either
// orientation; the mean of the vertices when the ring encloses no area.
Point ring_centroid(std::span<const Point> ring);

// Makes room for `count` positions; a count no vector can hold throws
// std::bad_alloc, like memory running out.
void reserve_positions(std::vector<Point>& positions, std::uint64_t count);

// Spreads n groups of diameter phi over the faces, ceil(n / layers) per layer,
// each face taking its share of a layer in proportion to its capacity (at most
// that many). Layer k lies k layer steps further into the concrete. With
// `spreading` a face's groups fill its usable length, between the minimum pitch
// and e_max apart; otherwise they stand at the minimum pitch, centred.
std::vector<BarLayout> lay_out_bar_layers(std::span<const BarAxisLine> lines,
                                          std::span<const std::uint64_t> capacities, std::uint64_t n,
                                          std::uint64_t layers, double phi, std::uint64_t nb,
                                          const PlacementRules& rules, double layer_pitch, bool spreading);

}  // namespace korval
