// Classes of the composite (multi-material) section: the section, its property
// records, the solved section and its per-material stress results.
#pragma once

#include <string>
#include <vector>

#include "composite/composite_analysis.hpp"
#include "composite/composite_section.hpp"
#include "composite/composite_stress.hpp"
#include "composite/yield_moments.hpp"
#include "frame/bind.hpp"

namespace korval::py {

// The record of a Python RegionStress: the material name and the region's
// StressResult object, returned itself at every read.
struct RegionStress {
    std::string material;
    Ref stress;
};

// The record of a Python CompositeStressResult: one RegionStress object per region.
struct CompositeStressResult {
    std::vector<Ref> regions;  // in region order
};

// A getter body reading `field` of the record's member `inner` (the composite
// results wrap the single-material records).
template <auto inner, auto field>
auto nested_field(const typename detail::MemberPointer<decltype(inner)>::Owner& self) {
    return (self.*inner).*field;
}

KORVAL_RECORD(CompositeSection, composite_section_class, false);
KORVAL_RECORD(CompositeResults, composite_results_class, false);
KORVAL_RECORD(YieldMoments, yield_moments_class, false);
KORVAL_RECORD(CompositeSolvedSection, composite_solved_section_class, true);
KORVAL_RECORD(CompositeWarpingResults, composite_warping_results_class, false);
KORVAL_RECORD(CompositeStressResult, composite_stress_result_class, false);
KORVAL_RECORD(RegionStress, region_stress_class, false);
KORVAL_RECORD(CompositePointStress, composite_point_stress_class, false);

// Bodies of CompositeSolvedSection.stress and stress_at.
Outcome composite_stress(const CompositeSolvedSection& self, Finite n, Finite vx, Finite vy, Finite mxx,
                         Finite myy, Finite m11, Finite m22, Finite mzz);
Result<std::vector<CompositePointStress>> composite_stress_at(const CompositeSolvedSection& self,
                                                              std::vector<Point> points, Finite n, Finite vx,
                                                              Finite vy, Finite mxx, Finite myy, Finite m11,
                                                              Finite m22, Finite mzz);

}  // namespace korval::py
