// Classes of the single-material finite-element analysis.
#pragma once

#include "frame/bind.hpp"
#include "section/section.hpp"

namespace korval::py {

KORVAL_RECORD(Section, section_class, false);

}  // namespace korval::py
