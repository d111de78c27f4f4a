// Classes of the thin-walled sections: the section (its wall graph) and the
// results of its cross-section analysis.
#pragma once

#include "frame/bind.hpp"
#include "thinwall/analysis.hpp"
#include "thinwall/graph.hpp"

namespace korval::py {

KORVAL_RECORD(WallGraph, thin_wall_section_class, false);
KORVAL_RECORD(ThinWallResults, thin_wall_results_class, false);

}  // namespace korval::py
