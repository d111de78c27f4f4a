"""Sections drawn far from the origin (site coordinates): the same results as at the
origin. Vertices on a 1/64 mm grid and shifts exact in binary make the shifted
section exactly the translate of the other, so every shift-invariant result must
agree; the looser bound at 1e9 mm allows for node coordinates rounded to the
spacing of doubles there (1.2e-7 mm)."""

import math

import ezdxf
import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import korval as k
import korval._korval_test as ext
from thinwall_figures import assert_figures_agree, engine_figures, scales
from thinwall_shapes import wall_graphs

SHIFTS = [(1e3, 1e-9), (1e5, 1e-9), (1e7, 1e-9), (1e9, 1e-6)]
GRID = 64.0
STEEL = k.Material("steel", 200000.0, 0.3, 355.0, 7.85e-6)
CONCRETE = k.Material("concrete", 30000.0, 0.2, 30.0, 2.5e-6)

GEOMETRIC = ["area", "ixx_c", "iyy_c", "ixy_c", "i11", "i22", "zxx_plus", "zxx_minus", "zyy_plus", "zyy_minus",
             "rx", "ry", "perimeter"]
WARPING = ["j", "cw", "x_se", "y_se", "x_st", "y_st", "a_sx", "a_sy", "a_sxy", "beta_x_plus", "beta_y_plus",
           "a_s11", "a_s22"]
COMPOSITE = ["area", "ga", "e_ixx_c", "e_iyy_c", "e_ixy_c", "e_i11", "e_i22", "perimeter"]
LOAD = dict(n=1e4, vx=2e3, vy=-3e3, mxx=1e6, myy=-2e5, mzz=4e5)


def on_grid(points):
    return [(round(x * GRID) / GRID, round(y * GRID) / GRID) for x, y in points]


def agree(a, b, tol, scale):
    """|a - b| within tol of the quantity's natural size (values near zero, such as
    ixy_c of a symmetric section, are compared against that size)."""
    return abs(a - b) <= tol * max(abs(a), abs(b), scale)


def check_records(base, shifted, names, tol, scale):
    for name in names:
        a, b = getattr(base, name), getattr(shifted, name)
        assert agree(a, b, tol, scale(name)), (name, a, b)


def check_mesh(base_nodes, base_elements, nodes, elements, d):
    assert np.array_equal(base_elements, elements)
    assert np.abs(nodes - d - base_nodes).max() <= 2.0 * np.spacing(d)


def check_single(geometry, mesh_size, points):
    base = k.Section(geometry).analyze(mesh_size)
    g0, w0, s0 = base.geometric(), base.warping(), base.stress_at(points, **LOAD)
    size = math.sqrt(g0.area)
    moment = max(g0.ixx_c, g0.iyy_c)
    scale = {"area": g0.area, "perimeter": size, "rx": size, "ry": size}
    peak = max(abs(getattr(p, c)) for p in s0 for c in ("sig_zz", "sig_zxy"))
    for d, tol in SHIFTS:
        moved = k.Section(geometry.shift(d, d)).analyze(mesh_size)
        check_mesh(base.mesh_nodes(), base.mesh_elements(), moved.mesh_nodes(), moved.mesh_elements(), d)
        g1 = moved.geometric()
        check_records(g0, g1, GEOMETRIC, tol,
                      lambda name: scale.get(name, moment if name[0] == "i" else moment / size))
        assert agree(g0.phi_deg, g1.phi_deg, tol, 90.0)
        assert agree(g0.cx + d, g1.cx, tol, size) and agree(g0.cy + d, g1.cy, tol, size)
        check_records(w0, moved.warping(), WARPING, tol, lambda name: {"j": 2 * moment, "cw": w0.cw}.get(
            name, size if name[0] in "xyb" else g0.area))
        s1 = moved.stress_at([(x + d, y + d) for x, y in points], **LOAD)
        for p0, p1 in zip(s0, s1):
            for name in ("sig_zz", "sig_zx", "sig_zy", "sig_vm"):
                assert agree(getattr(p0, name), getattr(p1, name), tol, peak), name


def star(center, radii, turns):
    """A star-shaped polygon about `center` (simple: angles strictly increasing)."""
    angles = np.cumsum(turns) / np.sum(turns) * 2 * math.pi
    return on_grid([(center[0] + r * math.cos(a), center[1] + r * math.sin(a)) for r, a in zip(radii, angles)])


@settings(max_examples=4, deadline=None, suppress_health_check=[HealthCheck.too_slow])
@given(
    center=st.tuples(st.integers(-200, 200), st.integers(-200, 200)),
    radii=st.lists(st.floats(20.0, 60.0), min_size=5, max_size=9),
    turns=st.lists(st.floats(1.0, 3.0), min_size=9, max_size=9),
)
def test_random_polygons_far_from_the_origin(center, radii, turns):
    geometry = k.Geometry([star(center, radii, turns[: len(radii)])])
    check_single(geometry, geometry.area / 80.0, [center, (center[0] + 7.5, center[1] - 3.25)])


def test_filleted_i_section_far_from_the_origin():
    outers, _ = k.library.i_section(200.0, 100.0, 10.0, 6.0, 12.0, 8).contours()
    geometry = k.Geometry([on_grid(outers[0])])
    points = [(50.0, 100.0), (50.0, 5.0), (10.0, 195.0), (52.5, 60.25)]
    check_single(geometry, 50.0, points)


def test_composite_section_far_from_the_origin():
    def section(d):
        slab = k.Geometry([[(0 + d, 0 + d), (300 + d, 0 + d), (300 + d, 80 + d), (0 + d, 80 + d)]])
        web = k.Geometry([on_grid([(140 + d, -150 + d), (160.5 + d, -150 + d), (160.5 + d, 0 + d),
                                   (140 + d, 0 + d)])])
        return k.CompositeSection(k.CompoundGeometry([k.MaterialRegion(slab, CONCRETE),
                                                      k.MaterialRegion(web, STEEL)]))

    base = section(0.0)
    solved = base.analyze([100.0, 20.0])
    points = [(150.0, 40.0), (150.25, -100.0), (10.0, 70.0)]
    s0 = solved.stress_at(points, **LOAD)
    r0, y0, w0 = base.composite(), base.yield_moments(), solved.warping()
    for d, tol in SHIFTS:
        moved = section(d)
        shifted = moved.analyze([100.0, 20.0])
        assert np.abs(shifted.mesh_nodes() - d - solved.mesh_nodes()).max() <= 2.0 * np.spacing(d)
        r1 = moved.composite()
        check_records(r0, r1, COMPOSITE, tol, lambda name: {"area": r0.area, "ga": r0.ga, "perimeter": 300.0}.get(
            name, r0.e_ixx_c))
        assert agree(r0.phi_deg, r1.phi_deg, tol, 90.0)
        assert agree(r0.get_ea(), r1.get_ea(), tol, r0.get_ea())
        for a, b in zip(r0.get_ez(), r1.get_ez()):
            assert agree(a, b, tol, r0.e_ixx_c / 300.0)
        y1 = moved.yield_moments()
        for name in ("my_xx", "my_yy", "my_11", "my_22"):
            assert agree(getattr(y0, name), getattr(y1, name), tol, 0.0), name
        w1 = shifted.warping()
        assert agree(w0.ej, w1.ej, tol, w0.ej) and agree(w0.gj, w1.gj, tol, w0.gj)
        s1 = shifted.stress_at([(x + d, y + d) for x, y in points], **LOAD)
        peak = max(abs(p.sig_vm) for p in s0)
        for p0, p1 in zip(s0, s1):
            for name in ("sig_zz", "sig_zx", "sig_zy"):
                assert agree(getattr(p0, name), getattr(p1, name), tol, peak), name


def test_dxf_drawing_in_site_coordinates(tmp_path):
    # An outline with vertices on no grid, drawn 2.5e9 mm from the survey origin and
    # again about the origin.
    offset = (2.5e9 + 0.123456789, -7.3e8 + 0.987654321)
    outline = [(0.0, 0.0), (300.1234567, 0.0), (300.1234567, 20.7654321), (160.33, 20.7654321),
               (160.33, 180.111), (300.1234567, 180.111), (300.1234567, 200.9876), (0.0, 200.9876),
               (0.0, 180.111), (139.77, 180.111), (139.77, 20.7654321), (0.0, 20.7654321)]
    results = []
    for dx, dy in [(0.0, 0.0), offset]:
        doc = ezdxf.new("R2010")
        doc.header["$INSUNITS"] = 4
        doc.modelspace().add_lwpolyline([(x + dx, y + dy) for x, y in outline], close=True)
        path = tmp_path / f"far_{dx}.dxf"
        doc.saveas(path)
        section = k.Section(k.import_dxf(str(path)))
        results.append((section.geometric(), section.analyze(4.0)))
    (g0, s0), (g1, s1) = results
    check_records(g0, g1, ["area", "ixx_c", "iyy_c", "i11", "i22", "zxx_plus", "zyy_plus", "rx", "ry"], 1e-6,
                  lambda name: g0.area if name == "area" else g0.ixx_c if name[0] == "i" else 1.0)
    # The two meshes differ (the vertices are not the same translate after rounding
    # at 2.5e9), so their FE results differ by the discretisation: 1e-4 at this size.
    w0, w1 = s0.warping(), s1.warping()
    assert w1.j == pytest.approx(w0.j, rel=1e-4)
    assert w1.cw == pytest.approx(w0.cw, rel=1e-4)
    assert w1.a_sx == pytest.approx(w0.a_sx, rel=1e-3)


# --- thin-walled sections: every figure shifts with the drawing, and the mid-line's
# second moments are summed about a point of the section, not the origin.

def check_thin_wall(nodes, walls):
    base_section = k.ThinWallSection(nodes, walls)
    base = engine_figures(base_section, nodes, walls)
    scale = scales(base, nodes, walls)
    area, cx, cy, *moments = ext.thin_wall_properties(base_section)
    for d, tol in SHIFTS:
        moved_nodes = [(x + d, y + d) for x, y in nodes]
        moved = k.ThinWallSection(moved_nodes, walls)
        assert_figures_agree(base, engine_figures(moved, moved_nodes, walls), scale, tol)
        area1, cx1, cy1, *moments1 = ext.thin_wall_properties(moved)
        assert agree(area, area1, tol, area) and agree(cx + d, cx1, tol, 100.0) and agree(cy + d, cy1, tol, 100.0)
        for a, b in zip(moments, moments1):
            assert agree(a, b, tol, max(moments[:2]))


def test_thin_wall_channel_far_from_the_origin():
    """a_red[0] once 3e-8 off at 1e6 mm, 1.3e-4 at 1e8 and 1359.85 at 1e9 (937.729)."""
    channel = [(100.0, 0.0), (0.0, 0.0), (0.0, 200.0), (100.0, 200.0)]
    walls = [(0, 1, 8.0, 8.0), (1, 2, 6.0, 6.0), (2, 3, 8.0, 8.0)]
    check_thin_wall(channel, walls)
    far = k.ThinWallSection([(x + 1e9, y + 1e9) for x, y in channel], walls).analyze()
    assert far.a_red[0] == pytest.approx(937.7289377289377, rel=1e-12)


@settings(max_examples=40, deadline=None, suppress_health_check=[HealthCheck.filter_too_much])
@given(wall_graphs())
def test_thin_wall_graphs_far_from_the_origin(graph):
    check_thin_wall(*graph)


# A 300 x 500 rectangle split at x = 100 (left of the upward line: 50,000 mm^2; right:
# 100,000). Its cut rectangles once reached ten times the line points' distance from
# the origin, which snapped a section at 1e9 mm to steps of 64 mm (65,536 and 131,072).
@pytest.mark.parametrize("d, p1, p2, left, right", [
    (1e9, (1e9 + 100.0, 1e9), (1e9 + 100.0, 1e9 + 1.0), 50000.0, 100000.0),
    (1e9, (1e9 + 100.0, -1e10), (1e9 + 100.0, 1e10), 50000.0, 100000.0),
    (0.0, (100.0, -1e12), (100.0, 1e12), 50000.0, 100000.0),
    (1e9, (0.0, 0.0), (0.0, 1.0), None, 150000.0),
    (1e9, (0.0, 1.0), (0.0, 0.0), 150000.0, None),
], ids=["through the section", "line points far along", "line points beyond the range", "section right of the line",
        "section left of the line"])
def test_split_far_from_the_origin_keeps_the_section_exact(d, p1, p2, left, right):
    section = k.library.rectangular_section(500.0, 300.0).shift(d, d)
    halves = section.split(p1, p2)
    assert [half.area if half else None for half in halves] == [left, right]


# --- mesh requests that cannot be met -------------------------------------------------

SQUARE = k.Geometry([[(0, 0), (10, 0), (10, 10), (0, 10)]])
NOT_FINITE = [(math.nan, "NaN"), (math.inf, "inf"), (-math.inf, "-inf")]


@pytest.mark.parametrize("size, text", NOT_FINITE)
@pytest.mark.parametrize("call", ["analyze", "analyze_adaptive", "warping_regions", "torsion_constant"])
def test_non_finite_mesh_sizes_are_refused(call, size, text):
    with pytest.raises(k.KorvalError) as info:
        getattr(k.Section(SQUARE), call)(size)
    name = "initial_mesh_size" if call == "analyze_adaptive" else "mesh_size"
    assert str(info.value) == f"unsupported operation: {name} must be a finite positive value, got {text}"


@pytest.mark.parametrize("size, text", NOT_FINITE)
def test_non_finite_region_mesh_sizes_are_refused(size, text):
    section = k.CompositeSection(k.CompoundGeometry([k.MaterialRegion(SQUARE, STEEL),
                                                     k.MaterialRegion(SQUARE.shift(10, 0), CONCRETE)]))
    with pytest.raises(k.KorvalError) as info:
        section.analyze([5.0, size])
    assert str(info.value) == f"unsupported operation: region_mesh_sizes must be a finite positive value, got {text}"


@pytest.mark.parametrize("analyze, elements", [
    (lambda: k.Section(SQUARE).analyze(1e-300), "9223372036854775807"),
    (lambda: k.CompositeSection(k.CompoundGeometry([k.MaterialRegion(SQUARE, STEEL)])).analyze([1e-7]),
     "2000000000"),
    (lambda: k.Section(SQUARE).torsion_constant(1e-9), "200000000000"),
])
def test_meshes_beyond_physical_memory_raise_memory_error_at_once(analyze, elements):
    with pytest.raises(MemoryError, match=f"^a mesh of about {elements} elements would need about "):
        analyze()
