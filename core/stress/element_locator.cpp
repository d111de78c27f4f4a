#include "element_locator.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace korval {

namespace {

constexpr double kDegenerateDet = 1e-12;
constexpr double kBarycentricTolerance = 1e-9;

// Elements whose coefficients are worse conditioned than this (roughly, a longest
// side more than 1e6 times the smallest altitude) are tested for every point: the
// rounding of their barycentric coordinates is not bounded by the box margin.
constexpr double kMaxConditioning = 1e6;
// Box margin, relative to the element's extent. Where the conditioning is bounded
// as above, a point the test accepts lies within about 5e-9 extents of the
// corner box (1e-9 of tolerance in each coordinate, a few ulps times the
// conditioning of rounding); 1e-6 leaves a wide safety factor.
constexpr double kRelativeMargin = 1e-6;
// Elements that would fill more cells than this (far larger than their
// neighbours) are tested for every point instead of being copied into many cells.
constexpr std::size_t kMaxCellsPerElement = 1024;

struct CornerFrame {
    double a1, b1, a2, b2, det;
};

// The coefficients of the barycentric test, computed one way only so that the
// locator's screening and the test itself agree bit for bit.
CornerFrame corner_frame(Point c0, Point c1, Point c2) {
    const double a1 = c1.y - c2.y, b1 = c2.x - c1.x;
    const double a2 = c2.y - c0.y, b2 = c0.x - c2.x;
    return {a1, b1, a2, b2, b1 * (c0.y - c2.y) + b2 * a1};
}

enum class Screening { Never, Indexed, Always };

Screening screen(Point c0, Point c1, Point c2) {
    const CornerFrame f = corner_frame(c0, c1, c2);
    // A NaN determinant makes every coordinate NaN, which fails the test.
    if (std::isnan(f.det) || std::fabs(f.det) < kDegenerateDet) return Screening::Never;
    const double extent = std::max(std::max({c0.x, c1.x, c2.x}) - std::min({c0.x, c1.x, c2.x}),
                                   std::max({c0.y, c1.y, c2.y}) - std::min({c0.y, c1.y, c2.y}));
    const double conditioning =
        extent * (std::fabs(f.a1) + std::fabs(f.b1) + std::fabs(f.a2) + std::fabs(f.b2)) / std::fabs(f.det);
    // Non-finite corners give a non-finite extent or conditioning.
    if (!std::isfinite(f.det) || !std::isfinite(extent) || !(conditioning <= kMaxConditioning)) {
        return Screening::Always;
    }
    return Screening::Indexed;
}

// Monotonic in `value` (every step rounds monotonically), so a point inside a box
// falls in a cell the box was entered into.
std::size_t cell_index(double value, double origin, double cells_per_mm, std::size_t cells) {
    const double t = (value - origin) * cells_per_mm;
    if (!(t >= 0.0)) return 0;
    if (t >= static_cast<double>(cells)) return cells - 1;
    return static_cast<std::size_t>(t);
}

}  // namespace

std::optional<Barycentric> corner_barycentric(Point c0, Point c1, Point c2, Point p) {
    const CornerFrame f = corner_frame(c0, c1, c2);
    if (std::fabs(f.det) < kDegenerateDet) return std::nullopt;
    const double dx = p.x - c2.x, dy = p.y - c2.y;
    const double l1 = (f.a1 * dx + f.b1 * dy) / f.det;
    const double l2 = (f.a2 * dx + f.b2 * dy) / f.det;
    const double l3 = 1.0 - l1 - l2;
    if (l1 >= -kBarycentricTolerance && l2 >= -kBarycentricTolerance && l3 >= -kBarycentricTolerance) {
        return Barycentric{l1, l2, l3};
    }
    return std::nullopt;
}

ElementLocator::ElementLocator(std::span<const Tri6> elements, std::span<const Point> nodes)
    : elements_(elements), nodes_(nodes) {
    for (const Tri6& element : elements) {
        for (int k = 0; k < 3; ++k) check_index(element[k], nodes.size());
    }
    // Indexed elements are listed by 32-bit index; a larger mesh is scanned.
    const bool indexable = elements.size() <= std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> indexed;
    std::vector<Box> boxes;  // of the indexed elements
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const Tri6& t = elements[e];
        switch (screen(nodes[t[0]], nodes[t[1]], nodes[t[2]])) {
            case Screening::Never:
                break;
            case Screening::Indexed:
                if (indexable) {
                    indexed.push_back(static_cast<std::uint32_t>(e));
                    boxes.push_back(inflated_box(e));
                    break;
                }
                [[fallthrough]];
            case Screening::Always:
                unindexed_.push_back(e);
                break;
        }
    }
    if (indexed.empty()) return;

    grid_ = boxes.front();
    for (const Box& b : boxes) {
        grid_ = {std::min(grid_.xmin, b.xmin), std::min(grid_.ymin, b.ymin), std::max(grid_.xmax, b.xmax),
                 std::max(grid_.ymax, b.ymax)};
    }
    // About one cell per element, shaped after the grid's box.
    const double width = grid_.xmax - grid_.xmin, height = grid_.ymax - grid_.ymin;
    const double count = static_cast<double>(indexed.size());
    const double side = std::sqrt(width * height / count);
    auto cells_along = [&](double length) -> std::size_t {
        const double cells = std::ceil(length / side);
        return cells >= 1.0 ? static_cast<std::size_t>(std::min(cells, count)) : 1;  // NaN gives 1
    };
    columns_ = cells_along(width);
    rows_ = cells_along(height);
    columns_per_mm_ = width > 0.0 ? static_cast<double>(columns_) / width : 0.0;
    rows_per_mm_ = height > 0.0 ? static_cast<double>(rows_) / height : 0.0;

    // Counting sort into cells, elements in ascending order within each cell.
    cell_start_.assign(columns_ * rows_ + 1, 0);
    auto for_cells = [&](const Box& b, auto&& visit) {
        const std::size_t c0 = column(b.xmin), c1 = column(b.xmax);
        const std::size_t r0 = row(b.ymin), r1 = row(b.ymax);
        for (std::size_t r = r0; r <= r1; ++r) {
            for (std::size_t c = c0; c <= c1; ++c) visit(r * columns_ + c);
        }
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < indexed.size(); ++i) {
        const Box& b = boxes[i];
        const std::size_t span = (column(b.xmax) - column(b.xmin) + 1) * (row(b.ymax) - row(b.ymin) + 1);
        if (span > kMaxCellsPerElement) {
            unindexed_.push_back(indexed[i]);
            continue;
        }
        for_cells(b, [&](std::size_t cell) { ++cell_start_[cell + 1]; });
        indexed[kept] = indexed[i];
        boxes[kept++] = b;
    }
    std::sort(unindexed_.begin(), unindexed_.end());
    for (std::size_t cell = 1; cell < cell_start_.size(); ++cell) cell_start_[cell] += cell_start_[cell - 1];
    cell_elements_.resize(cell_start_.back());
    std::vector<std::size_t> fill(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t i = 0; i < kept; ++i) {
        for_cells(boxes[i], [&](std::size_t cell) { cell_elements_[fill[cell]++] = indexed[i]; });
    }
}

ElementLocator::Box ElementLocator::inflated_box(std::size_t element) const {
    const Tri6& t = elements_[element];
    const Point c0 = nodes_[t[0]], c1 = nodes_[t[1]], c2 = nodes_[t[2]];
    Box b{std::min({c0.x, c1.x, c2.x}), std::min({c0.y, c1.y, c2.y}), std::max({c0.x, c1.x, c2.x}),
          std::max({c0.y, c1.y, c2.y})};
    const double extent = std::max(b.xmax - b.xmin, b.ymax - b.ymin);
    const double magnitude = std::max({std::fabs(b.xmin), std::fabs(b.ymin), std::fabs(b.xmax), std::fabs(b.ymax)});
    // The second term covers the rounding of the box bounds themselves.
    const double margin = kRelativeMargin * extent + 8.0 * DBL_EPSILON * magnitude;
    return {b.xmin - margin, b.ymin - margin, b.xmax + margin, b.ymax + margin};
}

std::size_t ElementLocator::column(double x) const { return cell_index(x, grid_.xmin, columns_per_mm_, columns_); }
std::size_t ElementLocator::row(double y) const { return cell_index(y, grid_.ymin, rows_per_mm_, rows_); }

std::optional<Barycentric> ElementLocator::test(std::size_t element, Point p) const {
    const Tri6& t = elements_[element];
    return corner_barycentric(nodes_[t[0]], nodes_[t[1]], nodes_[t[2]], p);
}

std::optional<ElementHit> ElementLocator::locate(Point p) const {
    std::optional<ElementHit> hit;
    // A non-finite point passes no indexed element (its coordinates come out
    // infinite or NaN); only the unindexed ones need testing.
    const bool in_grid = columns_ > 0 && p.x >= grid_.xmin && p.x <= grid_.xmax && p.y >= grid_.ymin &&
                         p.y <= grid_.ymax;
    if (in_grid) {
        const std::size_t cell = row(p.y) * columns_ + column(p.x);
        for (std::size_t i = cell_start_[cell]; i < cell_start_[cell + 1]; ++i) {
            if (std::optional<Barycentric> at = test(cell_elements_[i], p)) {
                hit = ElementHit{cell_elements_[i], *at};
                break;
            }
        }
    }
    for (std::size_t e : unindexed_) {
        if (hit && e >= hit->element) break;
        if (std::optional<Barycentric> at = test(e, p)) {
            hit = ElementHit{e, *at};
            break;
        }
    }
    return hit;
}

}  // namespace korval
