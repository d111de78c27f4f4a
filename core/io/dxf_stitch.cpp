#include "io/dxf_stitch.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/nearest_point.hpp"

namespace korval {

namespace {

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

bool within(const Point& a, const Point& b, double tol) {
    return std::hypot(a.x - b.x, a.y - b.y) <= tol;
}

// The end points of the pieces, to find the first remaining piece (in list order)
// with an end within the tolerance of a point.
//
// With a finite positive tolerance the ends are filed in square cells twice the
// tolerance wide, so a match lies in the 3 x 3 cells around the point. With a
// zero tolerance only equal points match, filed by their exact value. Points with
// a coordinate that is not finite never match a finite tolerance and are not
// filed; finite points too far out for a precise cell number are checked one by one. A
// negative or NaN tolerance matches nothing; an infinite one (or one whose double
// overflows) falls back to the plain scan.
class EndpointIndex {
public:
    EndpointIndex(const std::vector<Contour>& pieces, double tol)
        : pieces_(pieces), tol_(tol), removed_(pieces.size()) {
        if (!(tol >= 0.0)) {
            mode_ = Mode::Never;
        } else if (tol == 0.0) {
            mode_ = Mode::Exact;
        } else if (std::isfinite(2.0 * tol)) {
            mode_ = Mode::Grid;
            cell_size_ = 2.0 * tol;
        } else {
            mode_ = Mode::Scan;
        }
        if (mode_ == Mode::Exact || mode_ == Mode::Grid) build();
    }

    void remove(std::size_t piece) { removed_[piece] = true; }
    bool removed(std::size_t piece) const { return removed_[piece]; }

    // The first remaining piece with an end within the tolerance of `p`, or `none`.
    std::size_t first_match(const Point& p) {
        switch (mode_) {
            case Mode::Never: return none;
            case Mode::Scan: return scan(p);
            case Mode::Exact:
            case Mode::Grid: break;
        }
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return none;
        Key key;
        if (!key_of(p, key)) return scan(p);
        std::size_t best = none;
        const int reach = mode_ == Mode::Grid ? 1 : 0;
        for (int dx = -reach; dx <= reach; ++dx) {
            // The cells of one column are adjacent in key order.
            const Key first{key.x + dx, key.y - reach};
            auto cell = std::lower_bound(cells_.begin(), cells_.end(), first,
                                         [](const Cell& c, const Key& k) { return c.key < k; });
            for (; cell != cells_.end() && cell->key.x == first.x && cell->key.y <= key.y + reach; ++cell) {
                best = search_cell(*cell, p, best);
            }
        }
        for (const Entry& entry : outliers_) {
            if (entry.piece >= best) break;
            if (!removed_[entry.piece] && within(end_point(entry), p, tol_)) best = entry.piece;
        }
        return best;
    }

private:
    enum class Mode { Never, Exact, Grid, Scan };

    struct Key {
        std::int64_t x, y;
        friend bool operator<(const Key& a, const Key& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry {
        Key key;
        std::size_t piece;
        bool last;  // the piece's last point, else its first
    };
    struct Cell {
        Key key;
        std::size_t begin, end;  // entries of the cell, by piece
        std::size_t cursor;      // entries before it belong to removed pieces
    };

    const Point& end_point(const Entry& entry) const {
        const Contour& piece = pieces_[entry.piece];
        return entry.last ? piece.back() : piece.front();
    }

    // The cell of a finite point; false when its cell number would not fit.
    bool key_of(const Point& p, Key& key) const {
        if (mode_ == Mode::Exact) {
            // +0.0 turns -0.0 into +0.0: both are the same point.
            key = {std::bit_cast<std::int64_t>(p.x + 0.0), std::bit_cast<std::int64_t>(p.y + 0.0)};
            return true;
        }
        // Below 2^50 the rounding of x / size moves two points within the
        // tolerance (half a cell apart) less than a cell apart, so the 3 x 3
        // cells around a point hold all its matches; beyond, points are checked
        // one by one (2^50 cells of 2 um reach over 2000 km).
        constexpr double limit = 0x1p50;
        const double cx = std::floor(p.x / cell_size_);
        const double cy = std::floor(p.y / cell_size_);
        if (!(std::fabs(cx) < limit && std::fabs(cy) < limit)) return false;
        key = {static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy)};
        return true;
    }

    void build() {
        std::vector<Entry> entries;
        entries.reserve(2 * pieces_.size());
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            for (bool last : {false, true}) {
                Entry entry{{0, 0}, i, last};
                const Point& p = end_point(entry);
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // matches nothing
                if (key_of(p, entry.key)) {
                    entries.push_back(entry);
                } else {
                    outliers_.push_back(entry);  // already in piece order
                }
            }
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (!(a.key == b.key)) return a.key < b.key;
            return a.piece != b.piece ? a.piece < b.piece : a.last < b.last;
        });
        for (std::size_t i = 0; i < entries.size();) {
            std::size_t j = i;
            while (j < entries.size() && entries[j].key == entries[i].key) ++j;
            cells_.push_back({entries[i].key, i, j, i});
            i = j;
        }
        entries_ = std::move(entries);
    }

    // The first remaining piece of a cell within the tolerance of `p` if it comes
    // before `best`, else `best`.
    std::size_t search_cell(Cell& cell, const Point& p, std::size_t best) {
        while (cell.cursor < cell.end && removed_[entries_[cell.cursor].piece]) ++cell.cursor;
        for (std::size_t e = cell.cursor; e < cell.end; ++e) {
            const Entry& entry = entries_[e];
            if (entry.piece >= best) break;
            if (!removed_[entry.piece] && within(end_point(entry), p, tol_)) return entry.piece;
        }
        return best;
    }

    // The plain scan over the remaining pieces in list order.
    std::size_t scan(const Point& p) {
        while (first_remaining_ < pieces_.size() && removed_[first_remaining_]) ++first_remaining_;
        for (std::size_t i = first_remaining_; i < pieces_.size(); ++i) {
            if (removed_[i]) continue;
            if (within(pieces_[i].front(), p, tol_) || within(pieces_[i].back(), p, tol_)) return i;
        }
        return none;
    }

    const std::vector<Contour>& pieces_;
    double tol_;
    std::vector<bool> removed_;
    Mode mode_ = Mode::Never;
    double cell_size_ = 0.0;
    std::vector<Entry> entries_;
    std::vector<Cell> cells_;
    std::vector<Entry> outliers_;
    std::size_t first_remaining_ = 0;
};

// Fills in the gap of every chain that could not close: their ends are pairwise
// farther apart than the tolerance, or they would have joined.
void measure_gaps(std::vector<DxfOpenChain>& chains) {
    std::vector<Point> ends;
    ends.reserve(2 * chains.size());
    for (const DxfOpenChain& chain : chains) {
        ends.push_back(chain.start);
        ends.push_back(chain.end);
    }
    const NearestPoints nearest(ends);
    for (std::size_t c = 0; c < chains.size(); ++c) {
        chains[c].gap =
            std::min(nearest.distance_to_nearest_other(2 * c), nearest.distance_to_nearest_other(2 * c + 1));
    }
}

}  // namespace

std::vector<Contour> stitch_dxf_loops(std::vector<Contour> pieces, double merge_tol,
                                      std::vector<DxfOpenChain>* dropped) {
    // Pieces of fewer than 2 points go; `given` keeps the index of each other one.
    std::vector<std::size_t> given;
    given.reserve(pieces.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].size() < 2) continue;
        if (kept != i) pieces[kept] = std::move(pieces[i]);
        given.push_back(i);
        ++kept;
    }
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(kept), pieces.end());

    EndpointIndex index(pieces, merge_tol);
    std::vector<Contour> loops;
    std::vector<DxfOpenChain> open_chains;
    std::vector<std::size_t> joined;  // the pieces of the current chain, when reported
    std::size_t remaining_end = pieces.size();  // pieces at or after it are all taken
    while (true) {
        while (remaining_end > 0 && index.removed(remaining_end - 1)) --remaining_end;
        if (remaining_end == 0) break;
        const std::size_t start = remaining_end - 1;
        index.remove(start);
        Contour chain = std::move(pieces[start]);
        joined.assign(1, given[start]);
        while (true) {
            if (chain.size() > 2 && within(chain.back(), chain.front(), merge_tol)) {
                chain.pop_back();
                loops.push_back(std::move(chain));
                break;
            }
            std::size_t taken = index.first_match(chain.back());
            if (taken == none) {
                std::reverse(chain.begin(), chain.end());
                taken = index.first_match(chain.back());
                if (taken == none) {  // neither end fits: the chain cannot close
                    if (dropped) open_chains.push_back({chain.front(), chain.back(), joined, 0.0});
                    break;
                }
            }
            index.remove(taken);
            if (dropped) joined.push_back(given[taken]);
            Contour piece = std::move(pieces[taken]);
            if (!within(piece.front(), chain.back(), merge_tol)) std::reverse(piece.begin(), piece.end());
            chain.insert(chain.end(), piece.begin() + 1, piece.end());
        }
    }
    if (dropped) {
        measure_gaps(open_chains);
        for (DxfOpenChain& chain : open_chains) dropped->push_back(std::move(chain));
    }
    return loops;
}

}  // namespace korval
