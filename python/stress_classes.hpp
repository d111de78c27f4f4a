// Stress results of the finite-element analyses: StressResult and PointStress.
#pragma once

#include <array>

#include "frame/bind.hpp"
#include "section/solved_section.hpp"
#include "stress/point_stress.hpp"
#include "stress/stress_result.hpp"

namespace korval::py {

// The record of a Python StressResult: the 25 nodal fields as NumPy arrays, made
// once with the result and returned by reference at every read (writing into one
// changes what later reads see).
struct StressArrays {
    std::array<Ref, stress_slot::count> arrays;  // in key order
};

KORVAL_RECORD(StressArrays, stress_result_class, false);
KORVAL_RECORD(PointStress, point_stress_class, false);

// Hands each field over whole to its array, then moves the arrays into a new
// StressResult object.
Outcome new_stress_result_object(StressResult&& result);

// Bodies of SolvedSection.stress and stress_at.
Outcome solved_stress(const SolvedSection& self, Finite n, Finite vx, Finite vy, Finite mxx, Finite myy,
                      Finite m11, Finite m22, Finite mzz);
Result<std::vector<PointStress>> solved_stress_at(const SolvedSection& self, std::vector<Point> points,
                                                  Finite n, Finite vx, Finite vy, Finite mxx, Finite myy,
                                                  Finite m11, Finite m22, Finite mzz);

}  // namespace korval::py
