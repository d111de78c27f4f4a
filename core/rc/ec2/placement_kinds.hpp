// Kinds used by the placement of bars in reinforcement zones.
#pragma once

#include <cstdint>

namespace korval {

// How bars of a zone are laid: strictly in the zone, or along its walls.
enum class WallMode : std::uint8_t { Stricte, Parois };

// What limited a placement.
enum class Governing : std::uint8_t {
    SpacingMax,
    DiameterMax,
    SpacingMin,
    LayersExhausted,
    AreaMin,
    Corners,
};

// Where a zone's bars go.
enum class Disposition : std::uint8_t { Top, Bottom, Side, Peripheral };

}  // namespace korval
