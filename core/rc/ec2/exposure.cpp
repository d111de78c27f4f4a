/*
 * Maps an exposure class to its crack-width limit and decompression kind by comparing positions in
 * the class order.
 */
#include "exposure.hpp"

#include "panic.hpp"

namespace korval {

std::optional<double> exposure_crack_width_limit(std::uint8_t exposure) {
    check_index(exposure, exposure_class_count + 1);
    if (exposure == exposure_class_count) return std::nullopt;
    return exposure <= static_cast<std::uint8_t>(ExposureClass::XC1) ? 0.4 : 0.3;
}

std::optional<std::uint8_t> exposure_decompression_kind(ExposureClass exposure) {
    // Both ranges rely on the classes between their bounds being contiguous in the enum order.
    if (exposure >= ExposureClass::XC2 && exposure <= ExposureClass::XC4) return 2;
    if (exposure >= ExposureClass::XD1 && exposure <= ExposureClass::XS3) return 1;
    return std::nullopt;
}

}  // namespace korval
