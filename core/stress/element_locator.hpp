// Which element of a Tri6 mesh contains a point: the first element in element
// order whose corner triangle passes the barycentric test, found through a grid
// of element boxes instead of a scan of every element.
//
// The answer is the scan's, to the bit: every element that could pass for a point
// is a candidate in that point's cell (or is tested for every point), each
// candidate is tested with the very routine the scan uses, and the lowest passing
// element index wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geometry/point.hpp"
#include "mesh/mesh.hpp"

namespace korval {

// Area coordinates of a point with respect to the corners c0, c1, c2.
struct Barycentric {
    double l1 = 0.0;
    double l2 = 0.0;
    double l3 = 0.0;  // 1 - l1 - l2
};

// The containment test: nothing when the corner triangle is degenerate
// (|det| < 1e-12, det = (x2 - x1)(y0 - y2) + (x0 - x2)(y1 - y2)) or when a
// coordinate falls below -1e-9 (a NaN fails); either winding is accepted.
std::optional<Barycentric> corner_barycentric(Point c0, Point c1, Point c2, Point p);

struct ElementHit {
    std::size_t element = 0;
    Barycentric at;
};

// Built per query batch from the mesh's elements and node coordinates (which
// must outlive it); nothing is cached elsewhere. Points are given in the frame of
// `nodes`.
class ElementLocator {
public:
    ElementLocator(std::span<const Tri6> elements, std::span<const Point> nodes);

    // The lowest-numbered element whose corners pass corner_barycentric for p.
    std::optional<ElementHit> locate(Point p) const;

private:
    struct Box {
        double xmin, ymin, xmax, ymax;
    };

    std::optional<Barycentric> test(std::size_t element, Point p) const;
    Box inflated_box(std::size_t element) const;
    std::size_t column(double x) const;
    std::size_t row(double y) const;

    std::span<const Tri6> elements_;
    std::span<const Point> nodes_;
    Box grid_{};                          // union of the indexed elements' boxes
    std::size_t columns_ = 0;             // 0: no element is indexed
    std::size_t rows_ = 0;
    double columns_per_mm_ = 0.0;
    double rows_per_mm_ = 0.0;
    std::vector<std::size_t> cell_start_;       // cell c holds [start[c], start[c + 1])
    std::vector<std::uint32_t> cell_elements_;  // ascending within each cell
    std::vector<std::size_t> unindexed_;        // ascending; tested for every point
};

}  // namespace korval
