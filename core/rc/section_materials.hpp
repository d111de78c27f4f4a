// The material records and law functions the concrete section engine reads:
// concrete_law_stress / concrete_law_tangent, the bilinear steel law, and the
// strand law in both directions. The one place the section engine includes them.
#pragma once

#include "provisional_materials.hpp"
