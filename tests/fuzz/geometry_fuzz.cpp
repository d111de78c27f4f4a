// libFuzzer target: regions built from a stream of coordinates, then a boolean
// operation between two of them and an offset.
//
// Stream: an operation byte; the contour counts of the two regions (1 to 4 each);
// per contour a byte n (3 + n % 14 points) and its coordinates; then the offset
// amount and a segment count. Each coordinate is a tag byte and its payload, chosen
// to reach the cases the boolean engine finds hard: whole and fine grid values,
// values a few ulps or 1e-9 away from the previous one (near-coincident points),
// the previous value again (collinear and repeated points), values about the widest
// that a region may span, tiny values,
// and raw doubles (NaN, infinities and subnormals included). The stream ends early
// by reading zeros.
//
// Every region that comes back must keep the Geometry invariants: closed rings of
// finite points within the exact range, exteriors counter-clockwise and holes
// clockwise (the net area is the engine's own check).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/exact_range.hpp"
#include "geometry/offset.hpp"
#include "geometry/region.hpp"

namespace {

class Stream {
public:
    Stream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }

    std::int16_t word() {
        const std::uint8_t low = byte();
        return static_cast<std::int16_t>(low | (byte() << 8));
    }

    double raw() {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(byte()) << (8 * k);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    double coordinate() {
        double value = 0.0;
        switch (byte() % 8) {
            case 0: value = static_cast<std::int8_t>(byte()); break;
            case 1: value = word() / 256.0; break;
            case 2: value = std::nextafter(previous_, byte() % 2 ? INFINITY : -INFINITY); break;
            case 3: value = previous_ + static_cast<std::int8_t>(byte()) * 1e-9; break;
            case 4: value = word() * 32.0; break;  // up to 1e6 mm: about the widest region taken
            case 5: value = raw(); break;
            case 6: value = previous_; break;
            case 7: value = word() * 1e-9; break;
        }
        previous_ = value;
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
    double previous_ = 0.0;
};

std::vector<korval::Contour> contours(Stream& in, std::size_t count) {
    std::vector<korval::Contour> result(count);
    for (korval::Contour& contour : result) {
        contour.resize(3 + in.byte() % 14);
        for (korval::Point& point : contour) {
            point.x = in.coordinate();
            point.y = in.coordinate();
        }
    }
    return result;
}

// Twice the signed area, from the first point so that the products stay small, is
// checked against the orientation. The engine orients rings by their area summed
// from absolute coordinates, whose rounding grows with the square of the distance
// from the origin: a sliver whose area lies within that bound (as the boolean
// engine can leave after snapping) has no orientation to check.
void check_ring(const korval::Ring& ring, bool exterior) {
    if (ring.size() < 4 || !(ring.front() == ring.back())) std::abort();
    double twice_area = 0.0;
    double extent = 0.0;
    const korval::Point origin = ring.front();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const korval::Point& p = ring[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
        const korval::Point& q = ring[(i + 1) % ring.size()];
        twice_area += (p.x - origin.x) * (q.y - origin.y) - (q.x - origin.x) * (p.y - origin.y);
        extent = std::max({extent, std::fabs(p.x - origin.x), std::fabs(p.y - origin.y)});
    }
    const double reach = extent + std::max(std::fabs(origin.x), std::fabs(origin.y));
    const double rounding = 16.0 * static_cast<double>(ring.size()) * DBL_EPSILON * reach * reach;
    if (std::fabs(twice_area) > rounding && (twice_area > 0.0) != exterior) std::abort();
}

void check(const korval::Result<korval::Geometry>& geometry) {
    if (!geometry) return;
    if (geometry->polygons.empty()) std::abort();
    if (korval::exact_range_violation(korval::polygons_bounds(geometry->polygons))) std::abort();
    for (const korval::Polygon& polygon : geometry->polygons) {
        check_ring(polygon.exterior, true);
        for (const korval::Ring& hole : polygon.holes) check_ring(hole, false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Stream in(data, size);
    const std::uint8_t operation = in.byte();
    const std::size_t first_count = 1 + in.byte() % 4;
    const std::size_t second_count = 1 + in.byte() % 4;
    const std::vector<korval::Contour> first = contours(in, first_count);
    const std::vector<korval::Contour> second = contours(in, second_count);
    const double amount = in.coordinate();
    const std::uint64_t segments = in.byte();

    // Bit 2: the first region from outers and holes (Geometry(outers, holes)) rather
    // than by nesting (Geometry.from_polygons).
    korval::Result<korval::Geometry> a =
        operation & 4 ? korval::build_geometry({first.front()}, {first.begin() + 1, first.end()})
                      : korval::geometry_from_contours(first);
    check(a);
    korval::Result<korval::Geometry> b = korval::geometry_from_contours(second);
    check(b);
    if (!a) return 0;
    if (b) {
        switch (operation % 4) {
            case 0: check(korval::geometry_union(*a, *b)); break;
            case 1: check(korval::geometry_difference(*a, *b)); break;
            case 2: check(korval::geometry_intersection(*a, *b)); break;
            case 3: check(korval::geometry_symmetric_difference(*a, *b)); break;
        }
    }
    check(korval::offset_geometry(*a, amount, segments));
    return 0;
}
