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

// The bar axis along a run of faces (or the part of it that keeps clear): a
// polyline inside the concrete at the bar-axis distance from the faces.
struct BarAxisLine {
    std::vector<Point> points;  // at least two; a straight line has two
    double usable = 0.0;        // its length (mm)
    double stretch = 1.0;       // the factor on the pitch along it: 1 when straight, more when bent
};

// One emitted layer of bars: the groups of one line (a run of faces, or the part of
// it that keeps clear) within one layer, or all groups of a placement around the
// outline.
struct BarLayout {
    std::vector<Point> positions;  // group centres
    double diameter = 0.0;
    std::uint64_t n_bars = 0;  // groups in `positions`
    std::uint64_t bundle = 1;  // bars per group
    double pitch = 0.0;        // distance of the groups along their line (arc length when bent)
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

// Axis-to-axis distance of successive layers: the layer pitch, raised to the least
// axis distance of two groups of diameter phi in bundles of nb.
double layer_step(double phi, std::uint64_t nb, const PlacementRules& rules, double layer_pitch);

// The lines of one layer, in order, and the groups each holds at the minimum pitch.
struct LayerLines {
    std::vector<BarAxisLine> lines;
    std::vector<std::uint64_t> capacities;
    std::uint64_t total = 0;  // their sum, saturating
};

// floor(usable / (pitch stretch)) + 1 (a negative or NaN floor counts as 0).
std::uint64_t line_capacity(const BarAxisLine& line, double pitch);

// Spreads n groups of diameter phi over the layers' lines, ceil(n / layer_count)
// per layer, each line of a layer taking its share in proportion to its capacity
// (at most that many); `layers` holds at least the layers used. With `spreading` a
// line's groups fill its usable length, between the minimum pitch and e_max apart;
// otherwise they stand at the minimum pitch, centred (both along the line, the
// minimum pitch raised by its stretch).
std::vector<BarLayout> lay_out_bar_layers(std::span<const LayerLines> layers, std::uint64_t n,
                                          std::uint64_t layer_count, double phi, std::uint64_t nb,
                                          const PlacementRules& rules, bool spreading);

}  // namespace korval
