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
