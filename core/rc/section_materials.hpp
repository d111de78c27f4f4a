// The material records and law functions the concrete section engine reads:
// concrete_law_stress / concrete_law_tangent, the bilinear steel law, and the
// strand law in both directions.
#pragma once

#include "concrete_laws.hpp"
#include "concrete_material.hpp"
#include "steel_material.hpp"
#include "strand_material.hpp"
