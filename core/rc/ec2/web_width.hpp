// The web width of the shear checks, measured along x over a level band of the
// section: the gross width of the concrete, and the nominal width b_w,nom of
// EN 1992-1-1 6.2.3(6), where the ducts that cross the band take their share off it:
// 0.5 phi for a grouted duct wider than an eighth of the web that holds it, 1.2 phi
// for an ungrouted one (an unbonded tendon's). Widths and heights in mm.
#pragma once

#include <span>
#include <vector>

#include "geometry/polygon.hpp"
#include "rc/concrete_section.hpp"

namespace korval {

struct WebWidth {
    double gross = 0.0;
    double nominal = 0.0;  // the gross width less the ducts' shares, never below 0
};

// What one duct takes off every band its disc reaches into.
struct DuctShare {
    double lo = 0.0;  // the disc's vertical extent
    double hi = 0.0;
    double width = 0.0;
};

// One share per tendon with a bore whose centre lies in the concrete; the web that
// holds a duct is the run of concrete across it at its centre's height.
std::vector<DuctShare> duct_shares(const Geometry& region, std::span<const Tendon> tendons);

// The narrowest widths of a scan of 256 strips of equal height over [y_min, y_min +
// h], each strip's gross width its mean width (the area between its levels over its
// height). Strips of width 1e-9 or less cross no concrete (gaps between separate
// parts) and are skipped; each width is 0 when no strip is left. The two minima may
// lie at different levels.
WebWidth narrowest_web_width(const Geometry& region, std::span<const DuctShare> ducts, double y_min, double h);

}  // namespace korval
