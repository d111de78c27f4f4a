// Classes of the single-material finite-element analysis.
#pragma once

#include "frame/bind.hpp"
#include "section/section.hpp"
#include "section/solved_section.hpp"
#include "section/warping_properties.hpp"

namespace korval::py {

KORVAL_RECORD(Section, section_class, false);
KORVAL_RECORD(SolvedSection, solved_section_class, true);
KORVAL_RECORD(WarpingResults, warping_results_class, false);

}  // namespace korval::py
