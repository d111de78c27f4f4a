/*
 * Bodies of the `ThinWallSection` methods for stresses and member warping, plus the `WallStress`
 * and `WarpingField` class tables. `shear_stress` and `tau_t_max` parse the frame word and gather
 * the loads while holding the interpreter lock, then solve the flows with the lock released.
 * `warping`, `secondary_shear` and `total_torsion_shear` first analyse the section, then parse the
 * two end words, then solve the member. The last two share `sample_member_torsion_shear` and
 * differ only in its `total` flag.
 */
#include "thinwall_stress_classes.hpp"

#include <utility>

#include "frame/option_words.hpp"
#include "geometry_classes.hpp"
#include "thinwall/analysis.hpp"
#include "thinwall/member_torsion.hpp"
#include "thinwall/stations.hpp"
#include "thinwall/warping_shear.hpp"
#include "thinwall/weighted_sectorial.hpp"

namespace korval::py {

namespace {

// The frame word parsed and the loads gathered, before the lock is released.
PyResult<WallShearLoad> shear_load(Finite vx, Finite vy, Finite mzz, const std::string& frame) {
    // A bad frame word is reported before any solve starts, while the interpreter lock is still
    // held.
    PyResult<EffortFrame> parsed = parse_effort_frame(frame);
    if (!parsed.ok()) return std::move(parsed.error());
    return WallShearLoad{*parsed, vx, vy, mzz};
}

struct EndConditions {
    EndCondition left;
    EndCondition right;
};

// Left before right, each after the section analysis has succeeded.
PyResult<EndConditions> parse_ends(const std::string& left, const std::string& right) {
    // Left is parsed first, so when both words are bad the error names the left one.
    PyResult<EndCondition> l = parse_end_condition(left);
    if (!l.ok()) return std::move(l.error());
    PyResult<EndCondition> r = parse_end_condition(right);
    if (!r.ok()) return std::move(r.error());
    return EndConditions{*l, *r};
}

// The shared body of secondary_shear and total_torsion_shear; the member carries the
// torque at whichever end is free (none: refused by the member solve), and no
// distributed torque.
Outcome sample_member_torsion_shear(const WallGraph& graph, const Material& material, double length,
                                    double torque, std::uint64_t station, const std::string& left,
                                    const std::string& right, std::uint64_t n_member, std::uint64_t n_wall,
                                    bool total) {
    // The range check uses the count that `station_count` derives from `n_member`; were that count
    // 21, stations 0 to 20 pass and 21 is refused before any analysis runs.
    const std::uint64_t count = station_count(n_member);
    if (station >= count) {
        return korval_error("station " + std::to_string(station) + " out of range for n_member = " +
                            std::to_string(count));
    }
    // The section is analysed before the end words are parsed, so a section error is reported
    // ahead of a bad end word.
    Result<ThinWallResults> results = analyze_thin_wall(graph);
    if (!results.ok()) return to_korval_error(std::move(results.error()));
    PyResult<EndConditions> ends = parse_ends(left, right);
    if (!ends.ok()) return std::move(ends.error());
    // Built once, for the member's constants and for its flows.
    const MemberTorsion torsion = member_torsion(graph, *results, material);
    // `sectorial` is kept as a Result: both `member_section` and `sample_warping_shear` receive it
    // as is rather than unwrapped here.
    Result<WeightedSectorial> sectorial = weighted_sectorial(graph, *results, material.elastic_modulus, torsion);
    Result<MemberWarping> member =
        solve_member(member_section(graph, *results, material, torsion, sectorial), material, length,
                     MemberLoads{0.0, torque, torque}, ends->left, ends->right);
    if (!member.ok()) return to_korval_error(std::move(member.error()));
    return to_python(
        sample_warping_shear(*member, station, n_member, graph, torsion, std::move(sectorial), n_wall, total));
}

}  // namespace

Outcome thin_wall_shear_stress(const WallGraph& self, Finite vx, Finite vy, Finite mzz, std::uint64_t n_samples,
                               std::string frame) {
    PyResult<WallShearLoad> load = shear_load(vx, vy, mzz, frame);
    if (!load.ok()) return std::move(load.error());
    // Both the flow solve and the sampling run without the lock; `load` was parsed beforehand and
    // is only read inside.
    Result<std::vector<WallStress>> stresses = without_interpreter([&]() -> Result<std::vector<WallStress>> {
        Result<ThinWallShearFlows> flows = solve_shear_flows(self);
        if (!flows.ok()) return std::move(flows.error());
        return sample_wall_shear_stress(*flows, *load, n_samples);
    });
    // `to_python` turns either the list of wall stresses or the solve's error into the Python
    // result.
    return to_python(std::move(stresses));
}

Outcome thin_wall_tau_t_max(const WallGraph& self, Finite vx, Finite vy, Finite mzz, std::uint64_t n_samples,
                            std::string frame) {
    PyResult<WallShearLoad> load = shear_load(vx, vy, mzz, frame);
    if (!load.ok()) return std::move(load.error());
    // The peak is computed in one lock-free call that solves and scans the flows itself.
    return to_python(without_interpreter([&] { return peak_wall_shear_stress(self, *load, n_samples); }));
}

Outcome thin_wall_warping(const WallGraph& self, const Material& material, Positive length, Finite torque,
                          std::string left, std::string right, std::uint64_t n_samples, Finite m_z) {
    // Analysis comes before end parsing, in the same order as the member shear path.
    Result<ThinWallResults> results = analyze_thin_wall(self);
    if (!results.ok()) return to_korval_error(std::move(results.error()));
    PyResult<EndConditions> ends = parse_ends(left, right);
    if (!ends.ok()) return std::move(ends.error());
    // Unlike the shear path, `m_z` is passed as the distributed torque; `torque` again fills both
    // end-couple fields.
    return to_python(solve_member_warping(self, *results, material, length, MemberLoads{m_z, torque, torque},
                                          ends->left, ends->right, n_samples));
}

Outcome thin_wall_secondary_shear(const WallGraph& self, const Material& material, Positive length, Finite torque,
                                  std::uint64_t station, std::string left, std::string right,
                                  std::uint64_t n_member, std::uint64_t n_wall) {
    // `false` selects the warping shear alone.
    return sample_member_torsion_shear(self, material, length, torque, station, left, right, n_member, n_wall,
                                       false);
}

Outcome thin_wall_total_torsion_shear(const WallGraph& self, const Material& material, Positive length,
                                      Finite torque, std::uint64_t station, std::string left, std::string right,
                                      std::uint64_t n_member, std::uint64_t n_wall) {
    // `true` adds the Saint-Venant flow of the remaining torque in the closed cells.
    return sample_member_torsion_shear(self, material, length, torque, station, left, right, n_member, n_wall,
                                       true);
}

// Getters for the wall index, the arc-length stations and the stresses at them.
const ClassDef wall_stress_class(
    "WallStress", "Mid-fibre shear stresses sampled along one wall, from its start node.",
    class_layout<WallStress>(),
    {
        getter<&WallStress::wall>("wall"),
        array_getter<&WallStress::s>("s", "Arc-length stations from the wall origin."),
        array_getter<&WallStress::tau>("tau", "Mid-fibre shear stress `tau(s) = q(s)/e(s)`."),
    });

// Scalars `a`, `k` and `i_omega_eff` are plain getters; the per-station fields are arrays sampled
// at the stations `x`.
const ClassDef warping_field_class(
    "WarpingField",
    "Non-uniform torsion of a member sampled at evenly spaced stations from x = 0 to the\n"
    "member length.",
    class_layout<WarpingField>(),
    {
        getter<&WarpingField::a>("a"),
        getter<&WarpingField::k>(
            "k",
            "Benscoter closed-profile reduction factor `k = 1 - K/Ic`; 1.0 for an open profile. With wall\n"
            "materials, `K` and `Ic` weigh each wall by its own shear modulus over the reference's."),
        getter<&WarpingField::i_omega_eff>(
            "i_omega_eff",
            "Effective (transformed-section) warping inertia `I_omega* = EI/E_ref`, about the\n"
            "modulus-weighted shear centre where the walls' moduli differ (the pole of the warping\n"
            "flows); equal to the geometric `i_omega` for a homogeneous section. The bimoment is\n"
            "`B = E_ref * I_omega* * chi''`."),
        array_getter<&WarpingField::x>("x"),
        array_getter<&WarpingField::theta>("theta"),
        array_getter<&WarpingField::theta_prime>("theta_prime"),
        array_getter<&WarpingField::bimoment>("bimoment"),
        array_getter<&WarpingField::t3>("t3"),
        array_getter<&WarpingField::chi_prime>(
            "chi_prime",
            "Warping-intensity rate `chi'(x)` (rad/mm), whose derivatives give the bimoment and the\n"
            "warping torque `t3` that drives the warping shear; equal to `theta'(x)` for an open\n"
            "profile (k = 1)."),
    });

}  // namespace korval::py
