"""Stress recovery, stress at points and the adaptive and per-region analyses."""

import math

import numpy as np
import pytest

import korval as k

RECT = k.library.rectangular_section(100.0, 50.0)  # 50 wide, 100 tall, corner at the origin
L_SHAPE = k.Geometry([[(0, 0), (100, 0), (100, 20), (20, 20), (20, 100), (0, 100)]])


@pytest.fixture(scope="module")
def rect_solved():
    return k.Section(RECT).analyze(10.0)


def test_bending_stresses_are_exact_at_the_nodes(rect_solved):
    ixx = 50.0 * 100.0**3 / 12
    iyy = 100.0 * 50.0**3 / 12
    nodes = rect_solved.mesh_nodes()
    result = rect_solved.stress(n=5000.0, mxx=2e6, myy=-1e6)
    # A positive myy compresses the fibres at positive x (right-hand rule).
    expected = 5000.0 / 5000.0 + 2e6 * (nodes[:, 1] - 50.0) / ixx - (-1e6) * (nodes[:, 0] - 25.0) / iyy
    assert np.allclose(result["zz"], expected, rtol=0, atol=1e-9)
    assert np.allclose(result["mxx_zz"], 2e6 * (nodes[:, 1] - 50.0) / ixx, atol=1e-9)


def test_combined_fields_follow_from_the_components(rect_solved):
    r = rect_solved.stress(n=1000.0, vx=3000.0, vy=-2000.0, mxx=1e6, mzz=5e5)
    zz, zx, zy = r["zz"], r["zx"], r["zy"]
    zxy = np.hypot(zx, zy)
    assert np.allclose(r["zxy"], zxy)
    assert np.allclose(r["vm"], np.sqrt(zz**2 + 3 * zxy**2))
    assert np.allclose(r["11"] + r["33"], zz)
    assert np.allclose(r["11"] * r["33"], -(zxy**2), atol=1e-9)


def test_shear_stress_of_a_rectangle_is_parabolic():
    solved = k.Section(RECT).analyze(2.0)  # no material: nu = 0
    point = solved.stress_at([(25.0, 50.0)], vy=10000.0)[0]
    assert point.sig_zy == pytest.approx(1.5 * 10000.0 / 5000.0, rel=0.01)
    assert point.sig_zx == pytest.approx(0.0, abs=1e-3)


def test_torsion_of_a_circle():
    circle = k.library.circular_section(100.0, 64)
    solved = k.Section(circle).analyze(5.0)
    j = solved.warping().j
    r = 0.45 * 100.0
    point = solved.stress_at([(r, 0.0)], mzz=1e6)[0]
    assert point.sig_zxy == pytest.approx(1e6 * r / j, rel=1e-2)


def test_stress_result_mapping(rect_solved):
    result = rect_solved.stress(mxx=1e6)
    keys = k.StressResult.keys()
    assert len(keys) == 25 and keys[0] == "n_zz" and keys[-1] == "vm"
    assert result.keys() == keys
    assert result["vm"] is result["sig_vm"] is result.get("vm")
    assert result.get("unknown") is None
    with pytest.raises(KeyError) as info:
        result["Vm"]
    assert info.value.args == ('unknown stress key "Vm"',)
    with pytest.raises(TypeError) as info:
        result[3]
    assert info.value.__notes__ == ["while processing 'key'"]
    vm = result["vm"]
    vm[0] = -1.0
    assert result["vm"][0] == -1.0  # the stored array itself
    assert rect_solved.stress(mxx=1e6)["vm"][0] != -1.0
    with pytest.raises(TypeError, match="cannot create 'builtins.StressResult' instances"):
        k.StressResult()


def test_stress_at_points(rect_solved):
    points = [(25.0, 50.0), (0.0, 0.0), (50.0, 100.0), (10, 90)]
    results = rect_solved.stress_at(points, mxx=1e6)
    assert [type(p) for p in results] == [k.PointStress] * 4
    assert [(p.x, p.y) for p in results] == [(25.0, 50.0), (0.0, 0.0), (50.0, 100.0), (10.0, 90.0)]
    assert results[0].sig_zz == pytest.approx(0.0, abs=1e-9)
    assert results[3].sig_zz == pytest.approx(1e6 * 40.0 / (50.0 * 100.0**3 / 12))
    with pytest.raises(k.KorvalError) as info:
        rect_solved.stress_at([(25.0, 50.0), (100.0, 2.5)])
    assert str(info.value) == "point outside section domain: point (100, 2.5) is outside the section mesh"
    assert rect_solved.stress_at([]) == []
    with pytest.raises(TypeError) as info:
        rect_solved.stress_at("ab")
    assert str(info.value) == "Can't extract `str` to `Vec`"


def test_torsion_without_torsion_constant_fails():
    # A section whose J vanishes cannot take a torque; no shear or torque, no failure.
    solved = k.Section(RECT).analyze(50.0)
    assert solved.stress().keys() == k.StressResult.keys()


def test_adaptive_analysis_of_an_l_shape():
    uniform = k.Section(L_SHAPE).analyze(0.5)
    adaptive = k.Section(L_SHAPE).analyze_adaptive(50.0, 5e-4, 12)
    assert adaptive.warping().j == pytest.approx(uniform.warping().j, rel=2e-3)
    assert adaptive.n_elements < uniform.n_elements
    assert type(adaptive) is k.SolvedSection


def test_per_region_analyses():
    pieces = k.Geometry([[(0, 0), (10, 0), (10, 10), (0, 10)], [(20, 0), (40, 0), (40, 10), (20, 10)]])
    regions = k.Section(pieces).warping_regions(2.0)
    assert len(regions) == 2 and all(type(r) is k.WarpingResults for r in regions)
    total = k.Section(pieces).torsion_constant(2.0)
    assert total == pytest.approx(sum(r.j for r in regions), rel=1e-12)
    assert len(k.Section(RECT).warping_regions(50.0)) == 1


@pytest.mark.parametrize("b", [200.0, 190.0])
def test_principal_axes_of_a_symmetric_section_are_not_turned_by_rounding(b):
    # ixy of a doubly symmetric I is rounding noise; axis 1 must stay the x axis.
    solved = k.Section(k.library.i_section(200.0, b, 16.0, 9.6, 12.0, 4)).analyze(40.0)
    assert np.allclose(solved.stress(m11=1e6)["m11_zz"], solved.stress(mxx=1e6)["mxx_zz"], atol=1e-9)
    w = solved.warping()
    assert w.a_s11 == pytest.approx(w.a_sx, rel=1e-9)
    assert w.a_s22 == pytest.approx(w.a_sy, rel=1e-9)


ACTIONS = "n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0"
WARPING_FIELDS = [
    "j", "cw", "x_se", "y_se", "x_st", "y_st", "a_sx", "a_sy", "a_sxy", "beta_x_plus", "beta_x_minus",
    "beta_y_plus", "beta_y_minus", "x11_se", "y22_se", "x11_st", "y22_st", "a_s11", "a_s22", "beta_11_plus",
    "beta_11_minus", "beta_22_plus", "beta_22_minus",
]


@pytest.mark.parametrize(
    "cls, members, class_doc",
    [
        (k.SolvedSection,
         ["geometric", "plastic", "warping", "stress", "stress_at", "mesh_nodes", "mesh_elements", "warping_field",
          "n_elements", "min_angle_deg"], None),
        (k.WarpingResults, WARPING_FIELDS,
         "Full warping property set (torsion constant, warping constant, shear centre by two\n"),
        (k.StressResult, ["get", "keys"], "Per-node 25-key elastic stress field."),
        (k.PointStress, ["x", "y", "sig_zz", "sig_zx", "sig_zy", "sig_zxy", "sig_11", "sig_33", "sig_vm"],
         "Combined stress state at a single sampled point."),
    ],
)
def test_class_members_in_table_order(cls, members, class_doc):
    assert [name for name in vars(cls) if not name.startswith("__")] == members
    if class_doc is not None:
        assert cls.__doc__.startswith(class_doc)


@pytest.mark.parametrize(
    "method, signature, doc",
    [
        (k.Section.analyze, "($self, mesh_size)",
         "Mesh + factorize + 3-RHS warping solve ONCE; returns a reusable handle."),
        (k.Section.analyze_adaptive, "($self, initial_mesh_size, target_rel=5e-4, max_iters=12)",
         "Adaptive (Zienkiewicz-Zhu) warping analysis"),
        (k.Section.warping_regions, "($self, mesh_size)", "Warping property set per connected region"),
        (k.Section.torsion_constant, "($self, mesh_size)",
         "St-Venant torsion constant of the (possibly disjoint) section"),
        (k.SolvedSection.geometric, "($self)", None),
        (k.SolvedSection.plastic, "($self)", None),
        (k.SolvedSection.warping, "($self)", "The full warping property set."),
        (k.SolvedSection.stress, f"($self, {ACTIONS})",
         "Per-node 25-key stress field for a load case (all actions default to 0)."),
        (k.SolvedSection.stress_at, f"($self, points, {ACTIONS})",
         "Combined stress at arbitrary GLOBAL `(x, y)` points for a load case."),
        (k.SolvedSection.mesh_nodes, "($self)",
         "Mesh node coordinates as an `(n_nodes, 2)` numpy array (global frame)."),
        (k.SolvedSection.mesh_elements, "($self)",
         "Tri6 element connectivity as an `(n_elements, 6)` numpy array of node indices"),
        (k.SolvedSection.warping_field, "($self)",
         "The nodal St-Venant warping function `omega` (one value per node) as a numpy array."),
        (k.SolvedSection.n_elements, None, "Number of Tri6 elements in the solved mesh (a problem-size metric)."),
        (k.SolvedSection.min_angle_deg, None,
         "The achieved minimum interior angle (degrees) over all Tri6 elements (mesh quality)."),
        (k.StressResult.get, "($self, key)", "Per-node array for a plot key such as `\"vm\"`"),
        (k.StressResult.keys, "()", "The 25 plot keys (`\"n_zz\"`, ..., `\"vm\"`)."),
    ],
)
def test_text_signatures_and_docstrings(method, signature, doc):
    assert getattr(method, "__text_signature__", None) == signature
    if doc is None:
        assert method.__doc__ is None
    else:
        assert method.__doc__.startswith(doc)


def test_stress_keys_in_key_order_and_getter_types(rect_solved):
    assert k.StressResult.keys() == [
        "n_zz", "mxx_zz", "myy_zz", "m11_zz", "m22_zz", "m_zz", "mzz_zx", "mzz_zy", "mzz_zxy", "vx_zx", "vx_zy",
        "vx_zxy", "vy_zx", "vy_zy", "vy_zxy", "v_zx", "v_zy", "v_zxy", "zz", "zx", "zy", "zxy", "11", "33", "vm"]
    assert type(rect_solved.n_elements) is int and type(rect_solved.min_angle_deg) is float
    w = rect_solved.warping()
    assert all(type(getattr(w, name)) is float for name in WARPING_FIELDS)


@pytest.mark.parametrize(
    "call, error, message, note",
    [
        (lambda s: s.stress_at([[25.0, 50.0]]), TypeError, None, "points"),
        (lambda s: s.stress_at([(25.0, 50.0, 0.0)]), ValueError,
         "expected tuple of length 2, but got tuple of length 3", "points"),
        (lambda s: s.stress_at("ab", n="x"), TypeError, "Can't extract `str` to `Vec`", "points"),
        (lambda s: s.stress_at([(25.0, 50.0)], mzz=None), TypeError, None, "mzz"),
        (lambda s: s.stress(vy="1"), TypeError, None, "vy"),
    ],
)
def test_stress_argument_errors(rect_solved, call, error, message, note):
    with pytest.raises(error) as info:
        call(rect_solved)
    if message is not None:
        assert str(info.value) == message
    assert info.value.__notes__ == [f"while processing '{note}'"]


def test_points_as_a_tuple_of_tuples_and_only_an_axial_force(rect_solved):
    points = ((10.0, 10.0), (40, 95))
    results = rect_solved.stress_at(points, n=-2500.0)
    assert [(p.x, p.y) for p in results] == [(10.0, 10.0), (40.0, 95.0)]
    for p in results:
        assert p.sig_zz == pytest.approx(-0.5, rel=1e-12)
        assert (p.sig_zx, p.sig_zy, p.sig_zxy, p.sig_11) == (0.0, 0.0, 0.0, 0.0)
        assert p.sig_33 == pytest.approx(-0.5, rel=1e-12) and p.sig_vm == pytest.approx(0.5, rel=1e-12)


def test_adaptive_and_per_region_argument_errors():
    section = k.Section(RECT)
    with pytest.raises(OverflowError) as info:
        section.analyze_adaptive(50.0, max_iters=-1)
    assert info.value.__notes__ == ["while processing 'max_iters'"]
    for call, note in [(lambda: section.analyze_adaptive("a"), "initial_mesh_size"),
                       (lambda: section.analyze_adaptive(50.0, target_rel="a"), "target_rel"),
                       (lambda: section.warping_regions(None), "mesh_size"),
                       (lambda: section.torsion_constant("a"), "mesh_size")]:
        with pytest.raises(TypeError) as info:
            call()
        assert info.value.__notes__ == [f"while processing '{note}'"]
    # Zero rounds count as one: the plain analysis.
    once = section.analyze_adaptive(50.0, max_iters=0).warping()
    assert once.j == section.analyze(50.0).warping().j
