"""DXF drawings as users make them, with the parts that the import used to get wrong
without a word: a sheet layout, a piece that does not join, entities that are not read,
splines given by fit points and layer names spelled in another case. Each drawing is
made by ezdxf, in text and binary form, and its section is checked against exact
area, centroid and second moments, together with the warnings written."""

import math

import ezdxf
import numpy as np
import pytest
from scipy.interpolate import CubicSpline

import korval as k

STEEL = k.Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)
CONCRETE = k.Material("C30", 33000.0, 0.2, 30.0, 2.5e-6)
FORMATS = ["text", "binary"]
NO_LOOPS = ("import error: no closed loops found in DXF (need closed polylines, circles, or stitchable "
            "arcs/lines)")

# The 200 x 100 plate of every drawing; a 100 x 50 hole centred in it.
PLATE = [(0, 0), (200, 0), (200, 100), (0, 100)]
HOLE = [(50, 25), (150, 25), (150, 75), (50, 75)]


def plate_drawing(version="R2018"):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    msp.add_lwpolyline(PLATE, close=True) if version != "R12" else msp.add_polyline2d(PLATE, close=True)
    return doc, msp


def save(doc, tmp_path, form, name="drawing"):
    path = str(tmp_path / f"{name}_{form}.dxf")
    doc.saveas(path, fmt="bin" if form == "binary" else "asc")
    return path


def moments(rings):
    """Area, centroid and centroidal second moments of the region bounded by the
    rings (outer counter-clockwise, holes clockwise), by the polygon formulas."""
    a = sx = sy = ixx = iyy = ixy = 0.0
    for ring in rings:
        p = np.asarray(ring, dtype=float)
        x, y = p[:, 0], p[:, 1]
        xn, yn = np.roll(x, -1), np.roll(y, -1)
        cross = x * yn - xn * y
        a += cross.sum() / 2
        sx += ((x + xn) * cross).sum() / 6
        sy += ((y + yn) * cross).sum() / 6
        ixx += ((y * y + y * yn + yn * yn) * cross).sum() / 12
        iyy += ((x * x + x * xn + xn * xn) * cross).sum() / 12
        ixy += ((x * yn + 2 * x * y + 2 * xn * yn + xn * y) * cross).sum() / 24
    cx, cy = sx / a, sy / a
    return {"area": a, "cx": cx, "cy": cy, "ixx_c": ixx - a * cy * cy, "iyy_c": iyy - a * cx * cx,
            "ixy_c": ixy - a * cx * cy}


def clockwise(ring):
    return list(reversed(ring))


def check_section(geometry, exact, rel=1e-9):
    got = k.Section(geometry).geometric()
    scale = math.sqrt(exact["area"])
    assert got.area == pytest.approx(exact["area"], rel=rel)
    assert got.cx == pytest.approx(exact["cx"], rel=rel, abs=rel * scale)
    assert got.cy == pytest.approx(exact["cy"], rel=rel, abs=rel * scale)
    for name in ("ixx_c", "iyy_c"):
        assert getattr(got, name) == pytest.approx(exact[name], rel=rel), name
    assert got.ixy_c == pytest.approx(exact["ixy_c"], abs=rel * exact["ixx_c"])


PLATE_ONLY = moments([PLATE])
PLATE_WITH_HOLE = moments([PLATE, clockwise(HOLE)])


# ---------------------------------------------------------------- model space only


@pytest.mark.parametrize("form", FORMATS)
@pytest.mark.parametrize("version", ["R12", "R2000", "R2018"])
def test_sheet_layouts_take_no_part(tmp_path, capfd, version, form):
    doc, msp = plate_drawing(version)
    # The sheet's frame, a title-block circle and, R2000 on, a block reference and a
    # second layout (kept in the block definitions): none is in the section.
    sheet = doc.layout("Layout1")
    sheet.add_polyline2d([(0, 0), (400, 0), (400, 300), (0, 300)], close=True)
    sheet.add_circle((380, 20), 5)
    if version != "R12":
        title = doc.blocks.new("TITLE")
        title.add_circle((0, 0), 5)
        sheet.add_blockref("TITLE", (300, 10))
        doc.layouts.new("Layout2").add_lwpolyline([(0, 0), (900, 0), (900, 900)], close=True)
    g = k.import_dxf(save(doc, tmp_path, form))
    check_section(g, PLATE_ONLY)
    # R12 has no $INSUNITS: only the unitless line.
    assert capfd.readouterr().err == ("" if version != "R12" else
                                      "korval: DXF $INSUNITS is Unitless; assuming millimetres (set "
                                      "DxfOptions.unit_scale to override)\n")


def draw_on_sheet(doc, sheet, version):
    """Draws on one sheet layout the kinds the import reads in model space (a closed
    polyline, a line, an arc and, R2000 on, a spline) and kinds it never reads (a
    text and, R2000 on, an ellipse and a block reference). Returns how many of the
    former it drew."""
    layout = doc.layout(sheet) if sheet in doc.layouts else doc.layouts.new(sheet)
    frame = [(0, 0), (400, 0), (400, 300), (0, 300)]
    layout.add_polyline2d(frame, close=True) if version == "R12" else layout.add_lwpolyline(frame, close=True)
    layout.add_line((10, 10), (390, 10))
    layout.add_arc((380, 20), 5, 0, 90)
    layout.add_text("SECTION A-A")
    if version == "R12":
        return 3
    layout.add_spline([(0, 0), (50, 40), (100, 0), (150, 40)])
    layout.add_ellipse((200, 150), major_axis=(50, 0), ratio=0.5)
    if "TITLE" not in doc.blocks:
        doc.blocks.new("TITLE").add_circle((0, 0), 5)  # its circle is in no layout
    layout.add_blockref("TITLE", (300, 10))
    return 4


# Layout1 is the active sheet, whose entities lie in the entity section; the other
# sheets keep theirs in block definitions of their own.
@pytest.mark.parametrize("form", FORMATS)
@pytest.mark.parametrize("version", ["R12", "R2010", "R2018"])
@pytest.mark.parametrize("sheets", [("Sheet2",), ("Layout1", "Sheet2"), ("Sheet2", "Sheet3")])
def test_a_section_drawn_on_sheets_is_refused_counting_every_sheet(tmp_path, capfd, version, form, sheets):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = 4
    count = sum(draw_on_sheet(doc, sheet, version) for sheet in sheets)
    path = save(doc, tmp_path, form)
    hint = f"; {count} entities of paper space were not read: only model space is, so draw the section there"
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf(path)
    assert str(info.value) == NO_LOOPS + hint
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf_composite(path, {"0": CONCRETE})
    assert str(info.value) == ("non-positive material area: no DXF layer with closed loops matched a material "
                               "in layer_materials" + hint)
    # With the section in model space the sheets take no part and nothing on them is reported.
    unitless = ("korval: DXF $INSUNITS is Unitless; assuming millimetres (set DxfOptions.unit_scale to "
                "override)\n") if version == "R12" else ""  # R12 has no $INSUNITS
    assert capfd.readouterr().err == unitless * 2
    plate = doc.modelspace()
    plate.add_polyline2d(PLATE, close=True) if version == "R12" else plate.add_lwpolyline(PLATE, close=True)
    path = save(doc, tmp_path, form, name="with_plate")
    check_section(k.import_dxf(path), PLATE_ONLY)
    composite = k.import_dxf_composite(path, {"0": CONCRETE})
    assert composite.n_regions == 1 and composite.area == pytest.approx(PLATE_ONLY["area"], rel=1e-12)
    assert capfd.readouterr().err == unitless * 2


# ---------------------------------------------------------------- pieces that do not join


def hole_lines(msp, gap=0.0, twice=False):
    sides = [(HOLE[i], HOLE[(i + 1) % 4]) for i in range(4)]
    if twice:
        sides.insert(1, sides[0])  # the first side drawn again
    start, end = sides[-1]
    sides[-1] = (start, (end[0], end[1] + gap))  # one corner left open by `gap`
    for a, b in sides:
        msp.add_line(a, b)


@pytest.mark.parametrize("form", FORMATS)
def test_a_corner_left_open_is_reported_with_its_gap(tmp_path, capfd, form):
    doc, msp = plate_drawing()
    hole_lines(msp, gap=1e-5)
    path = save(doc, tmp_path, form)
    check_section(k.import_dxf(path), PLATE_ONLY)
    assert capfd.readouterr().err == (
        'korval: DXF open chain on layer "0" from (50, 25) to (50, 25.00001) could not close and was dropped; '
        "the nearest free end is 0.00001 mm away (merge_tol 0.000001 mm)\n")
    # A tolerance above the gap closes the hole.
    check_section(k.import_dxf(path, merge_tol=2e-5), PLATE_WITH_HOLE, rel=1e-6)
    assert capfd.readouterr().err == ""


def test_a_side_drawn_twice_is_reported(tmp_path, capfd):
    doc, msp = plate_drawing()
    hole_lines(msp, twice=True)
    check_section(k.import_dxf(save(doc, tmp_path, "text")), PLATE_ONLY)
    # The joining runs along the repeated side and back: one chain, whose ends are
    # the side's ends, a side length apart.
    assert capfd.readouterr().err == (
        'korval: DXF open chain on layer "0" from (150, 25) to (50, 25) could not close and was dropped; '
        "the nearest free end is 100 mm away (merge_tol 0.000001 mm)\n")


def test_stray_pieces_on_several_layers_are_each_reported(tmp_path, capfd):
    doc, msp = plate_drawing()
    msp.add_line((300, 0), (310, 0), dxfattribs={"layer": "Axis"})
    msp.add_line((310, 0), (320, 5), dxfattribs={"layer": "AXIS"})  # the same layer, joined
    msp.add_arc((300, 50), 10, 0, 90, dxfattribs={"layer": "Notes"})
    check_section(k.import_dxf(save(doc, tmp_path, "text")), PLATE_ONLY)
    lines = capfd.readouterr().err.splitlines()
    assert lines == [
        'korval: DXF open chain on layer "Notes" from (300, 60) to (310, 50) could not close and was dropped; '
        "the nearest free end is 14.1 mm away (merge_tol 0.000001 mm)",
        'korval: DXF open chain on layer "Axis" from (300, 0) to (320, 5) could not close and was dropped; '
        "the nearest free end is 20.6 mm away (merge_tol 0.000001 mm)",
    ]


# ---------------------------------------------------------------- entities that are not read


@pytest.mark.parametrize("form", FORMATS)
def test_entities_not_read_are_named_by_kind_count_and_layer(tmp_path, capfd, form):
    doc, msp = plate_drawing()
    msp.add_ellipse((100, 50), (40, 0), ratio=0.5)  # exact hole area 1,256.64
    bolt = doc.blocks.new("BOLT")
    bolt.add_circle((0, 0), 10)
    for x, layer in ((50, "Bolts"), (150, "BOLTS")):
        msp.add_blockref("BOLT", (x, 50), dxfattribs={"xscale": 1.5, "yscale": 1.5, "layer": layer})
    # Text, dimensions and points carry no section: passed over without a word.
    msp.add_text("PLATE 200 x 100", dxfattribs={"layer": "Notes"})
    msp.add_point((10, 10))
    msp.add_linear_dim(base=(0, -20), p1=(0, 0), p2=(200, 0)).render()
    check_section(k.import_dxf(save(doc, tmp_path, form)), PLATE_ONLY)
    assert capfd.readouterr().err == (
        'korval: DXF ELLIPSE entities are not read: 1 skipped, on layers ["0"]\n'
        'korval: DXF INSERT entities are not read: 2 skipped, on layers ["Bolts"]\n')


@pytest.mark.parametrize("form", FORMATS)
def test_a_section_drawn_only_with_entities_not_read_names_them(tmp_path, capfd, form):
    doc = ezdxf.new("R2018", units=4)
    msp = doc.modelspace()
    msp.add_ellipse((100, 50), (40, 0), ratio=0.5)
    msp.add_solid([(0, 0), (10, 0), (10, 10), (0, 10)], dxfattribs={"layer": "Fill"})
    msp.add_3dface([(0, 0), (10, 0), (10, 10)])
    hatch = msp.add_hatch(dxfattribs={"layer": "Fill"})
    hatch.paths.add_polyline_path(PLATE)
    msp.add_mline([(0, 0), (100, 0)])
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf(save(doc, tmp_path, form))
    assert str(info.value) == NO_LOOPS + "; entities not read: ELLIPSE, HATCH, SOLID, 3DFACE, MLINE"
    assert capfd.readouterr().err.splitlines() == [
        'korval: DXF ELLIPSE entities are not read: 1 skipped, on layers ["0"]',
        'korval: DXF HATCH entities are not read: 1 skipped, on layers ["Fill"]',
        'korval: DXF SOLID entities are not read: 1 skipped, on layers ["Fill"]',
        'korval: DXF 3DFACE entities are not read: 1 skipped, on layers ["0"]',
        'korval: DXF MLINE entities are not read: 1 skipped, on layers ["0"]',
    ]
    # The composite import names those met on its mapped layers.
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf_composite(save(doc, tmp_path, form), {"FILL": STEEL})
    assert str(info.value) == ("non-positive material area: no DXF layer with closed loops matched a material "
                               "in layer_materials; entities not read: HATCH, SOLID")


# ---------------------------------------------------------------- splines given by fit points


def fit_curve(points, closed, tangents=(None, None), samples=200_000):
    """The chord-length C2 cubic through the points, sampled densely: periodic when
    closed, else clamped to the unit tangents given and free of curvature elsewhere."""
    p = np.asarray(points, dtype=float)
    if closed:
        p = np.vstack([p, p[:1]])
    t = np.concatenate([[0.0], np.cumsum(np.hypot(*np.diff(p, axis=0).T))])
    if closed:
        bc = "periodic"
    else:
        bc = tuple((1, np.asarray(v, float) / np.hypot(*v)) if v is not None else (2, np.zeros(2))
                   for v in tangents)
    curve = CubicSpline(t, p, bc_type=bc)
    return curve(np.linspace(0.0, t[-1], samples + 1))


CIRCLE_FIT = [(100 + 30 * math.cos(2 * math.pi * i / 12), 50 + 30 * math.sin(2 * math.pi * i / 12))
              for i in range(12)]


@pytest.mark.parametrize("form", FORMATS)
def test_a_hole_through_twelve_fit_points_is_the_closed_curve(tmp_path, capfd, form):
    doc, msp = plate_drawing()
    msp.add_spline(fit_points=CIRCLE_FIT + [CIRCLE_FIT[0]])  # closed by its last fit point
    path = save(doc, tmp_path, form)
    curve = fit_curve(CIRCLE_FIT, closed=True)[:-1]
    exact = moments([PLATE, clockwise(curve)])
    # The periodic cubic lies within 0.03 % of the circle it was drawn from: 2,826.80
    # against 2,827.43 for r = 30 (the 12-gon of the fit points gives 2,700).
    assert 20000 - exact["area"] == pytest.approx(2826.8036, abs=1e-4)
    check_section(k.import_dxf(path, arc_segments=4096), exact, rel=1e-6)
    # At the default 64 segments the hole is a 72-gon on the curve.
    assert 20000 - k.import_dxf(path).area == pytest.approx(20000 - exact["area"], rel=2e-3)
    assert capfd.readouterr().err == ""
    # Flagged closed instead, without the repeated point: the same curve.
    doc, msp = plate_drawing()
    msp.add_spline(fit_points=CIRCLE_FIT).closed = True
    flagged = k.import_dxf(save(doc, tmp_path, form, "flagged"), arc_segments=4096)
    assert flagged.contours() == k.import_dxf(path, arc_segments=4096).contours()


# A cross-section edge drawn as a spline from (0, 0) to (100, 40), closed by three lines.
EDGE_FIT = [(0, 0), (30, 20), (60, 10), (100, 40)]
EDGE_CLOSURE = [(100, -20), (0, -20)]


@pytest.mark.parametrize("form", FORMATS)
@pytest.mark.parametrize("tangents", [(None, None), ((0, 1), (1, 0)), ((1, 1), None)])
def test_an_open_fit_spline_follows_its_end_tangents(tmp_path, form, tangents):
    doc, msp = plate_drawing()
    msp.delete_all_entities()
    spline = msp.add_spline(fit_points=EDGE_FIT)
    if tangents[0] is not None:
        spline.dxf.start_tangent = (*tangents[0], 0)
    if tangents[1] is not None:
        spline.dxf.end_tangent = (*tangents[1], 0)
    msp.add_line(EDGE_FIT[-1], EDGE_CLOSURE[0])
    msp.add_line(EDGE_CLOSURE[0], EDGE_CLOSURE[1])
    msp.add_line(EDGE_CLOSURE[1], EDGE_FIT[0])
    g = k.import_dxf(save(doc, tmp_path, form), arc_segments=4096)
    # The outline runs up the spline and back along the lines: clockwise as listed.
    exact = moments([clockwise(list(fit_curve(EDGE_FIT, closed=False, tangents=tangents)) + EDGE_CLOSURE)])
    check_section(g, exact, rel=1e-6)


# ---------------------------------------------------------------- layer names as DXF compares them


@pytest.mark.parametrize("form", FORMATS)
def test_layer_names_match_without_regard_to_case(tmp_path, capfd, form):
    doc = ezdxf.new("R2018", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (300, 0), (300, 500), (0, 500)], close=True, dxfattribs={"layer": "Concrete"})
    plates = {"Steel Plate": [(0, -30), (100, -30), (100, 0), (0, 0)],
              "STEEL PLATE": [(200, -10), (300, -10), (300, 0), (200, 0)]}
    for layer, ring in plates.items():
        msp.add_lwpolyline(ring, close=True, dxfattribs={"layer": layer})
    path = save(doc, tmp_path, form)
    compound = k.import_dxf_composite(path, {"Steel Plate": STEEL, "CONCRETE": CONCRETE})
    assert capfd.readouterr().err == ""
    assert compound.n_regions == 2
    steel = [moments([ring]) for ring in plates.values()]
    concrete = moments([[(0, 0), (300, 0), (300, 500), (0, 500)]])
    assert compound.area == pytest.approx(150000 + 4000)
    assert compound.ea == pytest.approx(33000.0 * 150000 + 210000.0 * 4000)
    # Modulus-weighted properties against the transformed section.
    parts = [(33000.0, concrete)] + [(210000.0, s) for s in steel]
    ea = sum(e * p["area"] for e, p in parts)
    cy = sum(e * p["area"] * p["cy"] for e, p in parts) / ea
    cx = sum(e * p["area"] * p["cx"] for e, p in parts) / ea
    eixx = sum(e * (p["ixx_c"] + p["area"] * (p["cy"] - cy) ** 2) for e, p in parts)
    result = k.CompositeSection(compound).composite()
    assert (result.cx, result.cy) == pytest.approx((cx, cy), rel=1e-12)
    assert result.e_ixx_c == pytest.approx(eixx, rel=1e-12)
    # A map that names one layer twice is ambiguous: refused before the file is read.
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf_composite(str(tmp_path / "missing.dxf"), {"Steel Plate": STEEL, "STEEL PLATE": CONCRETE})
    assert str(info.value) == ('import error: layer_materials names one DXF layer twice: "STEEL PLATE" and '
                               '"Steel Plate" (DXF layer names ignore case)')
