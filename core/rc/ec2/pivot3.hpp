// The pivot-3 verdict: the strain of an ultimate plane at the gross centroid must
// not be a compression beyond eps_c2. The plane comes from the ultimate-bending
// solver; this is only the rule and its record.
#pragma once

namespace korval {

struct Pivot3Verdict {
    double eps_centroid = 0.0;  // tension positive
    double eps_limit = 0.0;     // eps_c2 of the base concrete, a positive magnitude
    bool ok = false;
};

// ok when eps_centroid >= -eps_c2 - 1e-12; a NaN strain fails.
inline Pivot3Verdict pivot3_verdict(double eps_centroid, double eps_c2) {
    return Pivot3Verdict{eps_centroid, eps_c2, eps_centroid >= -eps_c2 - 1e-12};
}

}  // namespace korval
