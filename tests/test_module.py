"""Start-up and registration: module contents, order, submodule, create-once objects."""

import importlib
import sys

import korval._korval as k

CLASSES = [
    "Material", "Geometry", "Section", "SolvedSection", "GeometricResults", "PlasticResults",
    "WarpingResults", "StressResult", "PointStress", "MaterialRegion", "CompoundGeometry",
    "CompositeSection", "CompositeSolvedSection", "CompositeResults", "CompositeWarpingResults",
    "YieldMoments", "RegionStress", "CompositeStressResult", "CompositePointStress", "Mesh",
    "ThinWallSection", "ThinWallResults", "WallStress", "WarpingField", "ConcreteMaterial",
    "PiecewiseCubic", "SteelMaterial", "ConcreteSection", "UltimateResult", "MomentCurvature",
    "MomentInteraction", "BiaxialDiagram", "StressState", "SlsStressVerdict", "ShearVerdict",
    "PrincipalStressVerdict", "CrackWidth", "SimplifiedCrackVerdict", "SizingResult",
    "SizingTarget", "Sollicitation", "CombinedAction", "EffortVerdict", "JustificationResult",
    "SizingOptions", "ReinfZone", "ZoneSizingResult", "Disposition", "WallMode", "Governing",
    "MemberKind", "DiameterCatalogue", "LitsSpec", "PlacementRules", "ZoneSpec", "BarLayout",
    "PlacementResult", "ExposureClass", "StrandMaterial", "StructuralSteel", "PrestressState",
    "Reconciliation", "PrestressDecomposition", "BrittleFailureVerdict", "FatigueVerdict",
    "CoverZoneVerdict", "Pivot3Verdict", "TimeDependent", "PrestressLosses",
]
FUNCTIONS = [
    "relaxation_loss", "transform_effort", "import_dxf", "import_dxf_composite", "import_gmsh",
    "crack_width", "simplified_crack", "v_rd_c", "v_rd_s", "v_rd_max", "xi_1", "xi_bond",
    "crack_control_min_as", "crack_control_k",
]
FULL = ["__version__", "KorvalError", *CLASSES, *FUNCTIONS, "library"]
LIBRARY = [
    "rectangular_section", "circular_section", "circular_section_by_area", "elliptical_section",
    "triangular_section", "cruciform_section", "i_section", "channel_section", "tee_section",
    "i_section_asymmetric", "tee_encorbellement", "angle_section", "rectangular_hollow_section",
    "circular_hollow_section", "elliptical_hollow_section", "cee_section", "zed_section",
    "bulb_section", "box_girder_section", "caisson_section", "points_droite", "points_arc",
    "points_cercle",
]

# Names whose classes or functions have not landed yet: none any more.
PENDING: set[str] = set()
LIBRARY_PENDING: set[str] = set()


def test_full_lists_have_the_specified_sizes():
    assert len(CLASSES) == 69 and len(FUNCTIONS) == 14 and len(FULL) == 86
    assert len(LIBRARY) == 23


def test_all_is_the_full_list_filtered_in_order():
    assert k.__all__ == [name for name in FULL if name not in PENDING]
    for name in PENDING:
        assert not hasattr(k, name), name


def test_library_all_is_the_full_list_filtered_in_order():
    assert k.library.__all__ == [name for name in LIBRARY if name not in LIBRARY_PENDING]
    for name in LIBRARY_PENDING:
        assert not hasattr(k.library, name), name


def test_module_identity():
    assert k.__version__ == "0.1.1"
    assert k.__doc__ == "The `korval._korval` compiled extension module."
    assert k.library.__name__ == "library"
    assert sys.modules["korval._korval.library"] is k.library


def test_korval_error_type():
    error = k.KorvalError
    assert error.__name__ == "KorvalErrorPy"
    assert error.__module__ == "_korval"
    assert error.__bases__ == (Exception,)
    assert error.__doc__ == (
        "Error raised by the Korval engine (degenerate geometry, meshing failure, singular "
        "warping system, out-of-domain point sample)."
    )


def test_reimport_reuses_types_exception_and_enumeration_values():
    first = k
    saved = sys.modules.pop("korval._korval")
    try:
        second = importlib.import_module("korval._korval")
        assert second is not first
        assert second.KorvalError is first.KorvalError
        assert second.WallMode is first.WallMode
        assert second.Geometry is first.Geometry and second.Material is first.Material
        assert second.WallMode.Parois is first.WallMode.Parois
        assert second.library is not first.library
        assert sys.modules["korval._korval.library"] is second.library
        assert second.__all__ == first.__all__
    finally:
        sys.modules["korval._korval"] = saved
        sys.modules["korval._korval.library"] = saved.library


def test_package_reexports_the_extension():
    import korval

    assert korval.__version__ == "0.1.1"
    assert korval.KorvalError is k.KorvalError
    assert korval.library is k.library


def test_only_the_init_function_is_exported():
    import shutil
    import subprocess

    nm = shutil.which("nm")
    if nm is None:
        import pytest

        pytest.skip("nm is not installed")
    output = subprocess.run([nm, "-D", "--defined-only", k.__file__], capture_output=True,
                            text=True, check=True).stdout
    symbols = [line.split()[-1] for line in output.splitlines() if line.strip()]
    assert symbols == ["PyInit__korval"]
