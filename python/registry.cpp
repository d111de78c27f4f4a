/*
 * Keeps the module's contents as fixed tables: 69 class entries and 14 function entries, each
 * pairing a Python name with its definition, plus 23 names for the library submodule.
 * module_classes and module_functions hand out spans over the static arrays, so callers see the
 * entries in table order for the whole run. library_functions resolves each library name once, on
 * its first call, to the definition whose signature begins with that name. Where no signature
 * matches, the entry keeps a null definition.
 */
#include "registry.hpp"

#include "check_classes.hpp"
#include "composite_classes.hpp"
#include "concrete_diagram_classes.hpp"
#include "concrete_material_classes.hpp"
#include "concrete_section_classes.hpp"
#include "concrete_service_classes.hpp"
#include "design_classes.hpp"
#include "dxf_import.hpp"
#include "enumerations.hpp"
#include "geometry_classes.hpp"
#include "gmsh_import.hpp"
#include "library.hpp"
#include "mesh_classes.hpp"
#include "placement_classes.hpp"
#include "prestress_classes.hpp"
#include "section_classes.hpp"
#include "sizing_classes.hpp"
#include "stress_classes.hpp"
#include "thinwall_classes.hpp"
#include "thinwall_stress_classes.hpp"

namespace korval::py {

namespace {

// Entries are listed in the order the module presents them; the shown ClassDefs carry the same
// name as their entry, for example "Section".
const ClassEntry classes[] = {
    {"Material", &material_class},
    {"Geometry", &geometry_class},
    {"Section", &section_class},
    {"SolvedSection", &solved_section_class},
    {"GeometricResults", &geometric_results_class},
    {"PlasticResults", &plastic_results_class},
    {"WarpingResults", &warping_results_class},
    {"StressResult", &stress_result_class},
    {"PointStress", &point_stress_class},
    {"MaterialRegion", &material_region_class},
    {"CompoundGeometry", &compound_geometry_class},
    {"CompositeSection", &composite_section_class},
    {"CompositeSolvedSection", &composite_solved_section_class},
    {"CompositeResults", &composite_results_class},
    {"CompositeWarpingResults", &composite_warping_results_class},
    {"YieldMoments", &yield_moments_class},
    {"RegionStress", &region_stress_class},
    {"CompositeStressResult", &composite_stress_result_class},
    {"CompositePointStress", &composite_point_stress_class},
    {"Mesh", &mesh_class},
    {"ThinWallSection", &thin_wall_section_class},
    {"ThinWallResults", &thin_wall_results_class},
    {"WallStress", &wall_stress_class},
    {"WarpingField", &warping_field_class},
    {"ConcreteMaterial", &concrete_material_class},
    {"PiecewiseCubic", &piecewise_cubic_class},
    {"SteelMaterial", &steel_material_class},
    {"ConcreteSection", &concrete_section_class},
    {"UltimateResult", &ultimate_result_class},
    {"MomentCurvature", &moment_curvature_class},
    {"MomentInteraction", &moment_interaction_class},
    {"BiaxialDiagram", &biaxial_diagram_class},
    {"StressState", &stress_state_class},
    {"SlsStressVerdict", &sls_stress_verdict_class},
    {"ShearVerdict", &shear_verdict_class},
    {"PrincipalStressVerdict", &principal_stress_verdict_class},
    {"CrackWidth", &crack_width_class},
    {"SimplifiedCrackVerdict", &simplified_crack_verdict_class},
    {"SizingResult", &sizing_result_class},
    {"SizingTarget", &sizing_target_class},
    {"Sollicitation", &sollicitation_class},
    {"CombinedAction", &combined_action_class},
    {"EffortVerdict", &effort_verdict_class},
    {"JustificationResult", &justification_result_class},
    {"SizingOptions", &sizing_options_class},
    {"ReinfZone", &reinf_zone_class},
    {"ZoneSizingResult", &zone_sizing_result_class},
    {"Disposition", &disposition_class},
    {"WallMode", &wall_mode_class},
    {"Governing", &governing_class},
    {"MemberKind", &member_kind_class},
    {"DiameterCatalogue", &diameter_catalogue_class},
    {"LitsSpec", &lits_spec_class},
    {"PlacementRules", &placement_rules_class},
    {"ZoneSpec", &zone_spec_class},
    {"BarLayout", &bar_layout_class},
    {"PlacementResult", &placement_result_class},
    {"ExposureClass", &exposure_class_class},
    {"StrandMaterial", &strand_material_class},
    {"StructuralSteel", &structural_steel_class},
    {"PrestressState", &prestress_state_class},
    {"Reconciliation", &reconciliation_class},
    {"PrestressDecomposition", &prestress_decomposition_class},
    {"BrittleFailureVerdict", &brittle_failure_verdict_class},
    {"FatigueVerdict", &fatigue_verdict_class},
    {"CoverZoneVerdict", &cover_zone_verdict_class},
    {"Pivot3Verdict", &pivot3_verdict_class},
    {"TimeDependent", &time_dependent_class},
    {"PrestressLosses", &prestress_losses_class},
};
// The count makes adding or removing a class a compile error until it is updated, keeping it equal
// to the 69 that the registry header states.
static_assert(std::size(classes) == 69);

const FunctionEntry functions[] = {
    {"relaxation_loss", &relaxation_loss_function},
    {"transform_effort", &transform_effort_function},
    {"import_dxf", &import_dxf_function},
    {"import_dxf_composite", &import_dxf_composite_function},
    {"import_gmsh", &import_gmsh_function},
    {"crack_width", &crack_width_function},
    {"simplified_crack", &simplified_crack_function},
    {"v_rd_c", &v_rd_c_function},
    {"v_rd_s", &v_rd_s_function},
    {"v_rd_max", &v_rd_max_function},
    {"xi_1", &xi_1_function},
    {"xi_bond", &xi_bond_function},
    {"crack_control_min_as", &crack_control_min_as_function},
    {"crack_control_k", &crack_control_k_function},
};
// The same guard for the 14 free functions; "xi_1" and "xi_bond" point at the definitions declared
// in prestress_classes.hpp.
static_assert(std::size(functions) == 14);

// Only names are stored here: each one must equal, exactly, the text before "(" in the signature
// of its definition in library_definitions().
const char* const library_names[] = {
    "rectangular_section",
    "circular_section",
    "circular_section_by_area",
    "elliptical_section",
    "triangular_section",
    "cruciform_section",
    "i_section",
    "channel_section",
    "tee_section",
    "i_section_asymmetric",
    "tee_encorbellement",
    "angle_section",
    "rectangular_hollow_section",
    "circular_hollow_section",
    "elliptical_hollow_section",
    "cee_section",
    "zed_section",
    "bulb_section",
    "box_girder_section",
    "caisson_section",
    "points_droite",
    "points_arc",
    "points_cercle",
};
// Guards the 23 library names that the header documents.
static_assert(std::size(library_names) == 23);

}  // namespace

// The arrays have static storage, so the returned spans stay valid for the whole run.
std::span<const ClassEntry> module_classes() { return classes; }
std::span<const FunctionEntry> module_functions() { return functions; }
// A function's definition, found by the name of its signature line; null when the
// function has not been built yet.
static const FunctionDef* definition_named(std::span<const FunctionDef> definitions, std::string_view name) {
    // A linear scan in which the first definition whose name part matches wins, so a later
    // duplicate is never returned.
    for (const FunctionDef& definition : definitions) {
        std::string_view signature = definition.signature;
        // The name part is everything before the first "(": for "i_section(d, b)" it is
        // "i_section". A signature with no "(" makes find return npos, and substr then keeps the
        // whole string.
        if (signature.substr(0, signature.find('(')) == name) return &definition;
    }
    return nullptr;
}

std::span<const FunctionEntry> library_functions() {
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe; later calls return the same vector.
    static const std::vector<FunctionEntry> entries = [] {
        std::vector<FunctionEntry> resolved;
        for (const char* name : library_names) {
            // One entry is made per name, in library_names order, even when definition_named finds
            // nothing and the definition is null.
            resolved.push_back({name, definition_named(library_definitions(), name)});
        }
        return resolved;
    }();
    return entries;
}

}  // namespace korval::py
