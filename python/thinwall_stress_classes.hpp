// Stresses and member warping of thin-walled sections: WallStress, WarpingField.
#pragma once

#include "frame/bind.hpp"
#include "thinwall/warping.hpp"

namespace korval::py {

KORVAL_RECORD(WarpingField, warping_field_class, false);

}  // namespace korval::py
