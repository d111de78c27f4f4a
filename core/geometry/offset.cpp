#include "offset.hpp"

#include "clipper_adapter.hpp"
#include "planar.hpp"
#include "region.hpp"

namespace korval {

Result<Geometry> offset_geometry(const Geometry& geometry, double amount, std::uint64_t n_segments) {
    // The offset tells material from void by winding, so orient a copy first.
    std::vector<Polygon> oriented = geometry.polygons;
    for (Polygon& polygon : oriented) orient_polygon(polygon);
    Result<std::vector<Polygon>> grown =
        polygon_outline_offset(oriented, amount, n_segments == 0 ? 1 : n_segments);
    if (!grown.ok()) return std::move(grown).error();
    return geometry_from_overlay(std::move(grown).value());
}

}  // namespace korval
