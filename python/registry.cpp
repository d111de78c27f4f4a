#include "registry.hpp"

#include "enumerations.hpp"
#include "geometry_classes.hpp"

namespace korval::py {

namespace {

const ClassEntry classes[] = {
    {"Material", &material_class},
    {"Geometry", &geometry_class},
    {"Section", nullptr},
    {"SolvedSection", nullptr},
    {"GeometricResults", &geometric_results_class},
    {"PlasticResults", &plastic_results_class},
    {"WarpingResults", nullptr},
    {"StressResult", nullptr},
    {"PointStress", nullptr},
    {"MaterialRegion", &material_region_class},
    {"CompoundGeometry", &compound_geometry_class},
    {"CompositeSection", nullptr},
    {"CompositeSolvedSection", nullptr},
    {"CompositeResults", nullptr},
    {"CompositeWarpingResults", nullptr},
    {"YieldMoments", nullptr},
    {"RegionStress", nullptr},
    {"CompositeStressResult", nullptr},
    {"CompositePointStress", nullptr},
    {"Mesh", nullptr},
    {"ThinWallSection", nullptr},
    {"ThinWallResults", nullptr},
    {"WallStress", nullptr},
    {"WarpingField", nullptr},
    {"ConcreteMaterial", nullptr},
    {"PiecewiseCubic", nullptr},
    {"SteelMaterial", nullptr},
    {"ConcreteSection", nullptr},
    {"UltimateResult", nullptr},
    {"MomentCurvature", nullptr},
    {"MomentInteraction", nullptr},
    {"BiaxialDiagram", nullptr},
    {"StressState", nullptr},
    {"SlsStressVerdict", nullptr},
    {"ShearVerdict", nullptr},
    {"PrincipalStressVerdict", nullptr},
    {"CrackWidth", nullptr},
    {"SimplifiedCrackVerdict", nullptr},
    {"SizingResult", nullptr},
    {"SizingTarget", nullptr},
    {"Sollicitation", nullptr},
    {"CombinedAction", nullptr},
    {"EffortVerdict", nullptr},
    {"JustificationResult", nullptr},
    {"SizingOptions", nullptr},
    {"ReinfZone", nullptr},
    {"ZoneSizingResult", nullptr},
    {"Disposition", &disposition_class},
    {"WallMode", &wall_mode_class},
    {"Governing", &governing_class},
    {"MemberKind", nullptr},
    {"DiameterCatalogue", nullptr},
    {"LitsSpec", nullptr},
    {"PlacementRules", nullptr},
    {"ZoneSpec", nullptr},
    {"BarLayout", nullptr},
    {"PlacementResult", nullptr},
    {"ExposureClass", nullptr},
    {"StrandMaterial", nullptr},
    {"StructuralSteel", nullptr},
    {"PrestressState", nullptr},
    {"Reconciliation", nullptr},
    {"PrestressDecomposition", nullptr},
    {"BrittleFailureVerdict", nullptr},
    {"FatigueVerdict", nullptr},
    {"CoverZoneVerdict", nullptr},
    {"Pivot3Verdict", nullptr},
    {"TimeDependent", nullptr},
    {"PrestressLosses", nullptr},
};
static_assert(std::size(classes) == 69);

const FunctionEntry functions[] = {
    {"relaxation_loss", nullptr},
    {"transform_effort", nullptr},
    {"import_dxf", nullptr},
    {"import_dxf_composite", nullptr},
    {"import_gmsh", nullptr},
    {"crack_width", nullptr},
    {"simplified_crack", nullptr},
    {"v_rd_c", nullptr},
    {"v_rd_s", nullptr},
    {"v_rd_max", nullptr},
    {"xi_1", nullptr},
    {"xi_bond", nullptr},
    {"crack_control_min_as", nullptr},
    {"crack_control_k", nullptr},
};
static_assert(std::size(functions) == 14);

const FunctionEntry library[] = {
    {"rectangular_section", nullptr},
    {"circular_section", nullptr},
    {"circular_section_by_area", nullptr},
    {"elliptical_section", nullptr},
    {"triangular_section", nullptr},
    {"cruciform_section", nullptr},
    {"i_section", nullptr},
    {"channel_section", nullptr},
    {"tee_section", nullptr},
    {"i_section_asymmetric", nullptr},
    {"tee_encorbellement", nullptr},
    {"angle_section", nullptr},
    {"rectangular_hollow_section", nullptr},
    {"circular_hollow_section", nullptr},
    {"elliptical_hollow_section", nullptr},
    {"cee_section", nullptr},
    {"zed_section", nullptr},
    {"bulb_section", nullptr},
    {"box_girder_section", nullptr},
    {"caisson_section", nullptr},
    {"points_droite", nullptr},
    {"points_arc", nullptr},
    {"points_cercle", nullptr},
};
static_assert(std::size(library) == 23);

}  // namespace

std::span<const ClassEntry> module_classes() { return classes; }
std::span<const FunctionEntry> module_functions() { return functions; }
std::span<const FunctionEntry> library_functions() { return library; }

}  // namespace korval::py
