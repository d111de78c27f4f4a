// The pivot-C planes of a wholly compressed section: the strain plane turns about
// the strain -eps_c at the depth (1 - eps_c / eps_cu) h below the most compressed
// face, from the plane with -eps_cu at that face and zero strain at the depth h
// (the neutral axis at the bottom) to the uniform plane -eps_c. One rule for the
// ultimate-bending solver and the fully compressed range of the interaction
// diagrams.
//
// Levels y' are measured across the neutral axis, the compressed face the highest;
// the strain at level y' is eps0 + chi y', tension positive, chi <= 0 (1/mm).
#pragma once

namespace korval {

struct PivotCPlanes {
    double level = 0.0;       // y' of the pivot
    double strain = 0.0;      // -eps_c, the strain at the pivot
    double chi_bottom = 0.0;  // -eps_cu / h: the plane with the neutral axis at the bottom

    // eps0 of the plane of curvature chi through the pivot.
    double eps0(double chi) const { return strain - chi * level; }
};

// `top` is the level of the most compressed face, `depth` the depth h below it;
// eps_c and eps_cu are positive magnitudes.
inline PivotCPlanes pivot_c_planes(double top, double depth, double eps_c, double eps_cu) {
    return PivotCPlanes{top - (1.0 - eps_c / eps_cu) * depth, -eps_c, -eps_cu / depth};
}

}  // namespace korval
