// EN 1992 Table 4.1 exposure classes: the crack-width limits and the combination
// under which decompression is checked (Table 7.1N).
#pragma once

#include <cstdint>
#include <optional>

#include "options.hpp"

namespace korval {

// Crack-width limit (mm) of a reinforced section: 0.4 for X0 and XC1, 0.3 for the
// others. `exposure` is a class index 0 to 17, or 18 for a steel without class,
// which has no limit of its own.
std::optional<double> exposure_crack_width_limit(std::uint8_t exposure);

// Crack-width limit (mm) of a bonded prestressed section, the same for every class.
inline constexpr double prestressed_crack_width_limit = 0.2;

// The serviceability kind of the decompression check (1 frequent for XD and XS,
// 2 quasi-permanent for XC2 to XC4, as in LimitState), none for the other classes.
std::optional<std::uint8_t> exposure_decompression_kind(ExposureClass exposure);

}  // namespace korval
