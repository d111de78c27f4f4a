"""DXF import: drawings made by ezdxf in text and binary form, several units and
versions; a few hostile files written as bytes."""

import math

import ezdxf
import pytest

import korval as k

STEEL = k.Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)
CONCRETE = k.Material("C30", 33000.0, 0.2, 30.0, 2.5e-6)
NO_LOOPS = ("import error: no closed loops found in DXF (need closed polylines, circles, or "
            "stitchable arcs/lines)")
UNITLESS = ("korval: DXF $INSUNITS is Unitless; assuming millimetres (set DxfOptions.unit_scale to "
            "override)")


def drawing(version="R2010", units=4):
    doc = ezdxf.new(version)
    if units is not None:
        doc.header["$INSUNITS"] = units
    return doc, doc.modelspace()


def save(doc, path, binary=False):
    if binary:
        doc.saveas(path, fmt="bin")
    else:
        doc.saveas(path)
    return str(path)


def rectangle_lines(msp, x0, y0, x1, y1, layer="0", gap=0.0):
    msp.add_line((x0, y0), (x1, y0), dxfattribs={"layer": layer})
    msp.add_line((x1, y0), (x1, y1), dxfattribs={"layer": layer})
    msp.add_line((x1, y1), (x0, y1), dxfattribs={"layer": layer})
    msp.add_line((x0, y1), (x0 + gap, y0), dxfattribs={"layer": layer})


@pytest.mark.parametrize("binary", [False, True])
@pytest.mark.parametrize("version", ["R12", "R2000", "R2018"])
def test_round_trip_of_a_section_with_every_entity_kind(tmp_path, binary, version):
    doc, msp = drawing(version)
    # Outline: a 200 x 100 plate with a semicircular end made of an ARC.
    msp.add_line((0, 0), (200, 0))
    msp.add_arc((200, 50), 50, -90, 90)
    msp.add_line((200, 100), (0, 100))
    msp.add_line((0, 100), (0, 0))
    msp.add_circle((50, 50), 20)  # a hole
    if version != "R12":
        # A bulged lightweight polyline: a 20 x 20 slot with round ends (bulge 1 = half circle).
        msp.add_lwpolyline([(110, 40, 0), (130, 40, 1), (130, 60, 0), (110, 60, 1)], format="xyb", close=True)
    g = k.import_dxf(save(doc, tmp_path / "section.dxf", binary))
    expected = 200 * 100 + math.pi * 50**2 / 2 - math.pi * 20**2
    if version != "R12":
        expected -= 20 * 20 + math.pi * 10**2
    assert g.area == pytest.approx(expected, rel=2e-3)
    assert len(g.contours()[1]) == (2 if version != "R12" else 1)


@pytest.mark.parametrize("units, scale", [(4, 1.0), (6, 1000.0), (1, 25.4), (5, 10.0)])
def test_units_scale_to_millimetres(tmp_path, units, scale, capfd):
    doc, msp = drawing(units=units)
    rectangle_lines(msp, 0, 0, 2, 1)
    g = k.import_dxf(save(doc, tmp_path / "units.dxf"))
    assert g.area == pytest.approx(2 * scale * scale, rel=1e-8)  # 25.4 mm is off the grid
    assert capfd.readouterr().err == ""


def test_unitless_drawing_warns_once_unless_a_scale_is_given(tmp_path, capfd):
    doc, msp = drawing(units=0)
    rectangle_lines(msp, 0, 0, 10, 10)
    path = save(doc, tmp_path / "unitless.dxf")
    assert k.import_dxf(path).area == 100.0
    assert capfd.readouterr().err == UNITLESS + "\n"
    assert k.import_dxf(path, unit_scale=2.0).area == 400.0
    assert capfd.readouterr().err == ""


def test_stitching_tolerance(tmp_path):
    doc, msp = drawing()
    rectangle_lines(msp, 0, 0, 10, 10, gap=1e-7)
    path = save(doc, tmp_path / "gap.dxf")
    assert k.import_dxf(path).area == pytest.approx(100.0)
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf(path, merge_tol=0.0)
    assert str(info.value) == NO_LOOPS


def test_spline_circle_is_round(tmp_path):
    doc, msp = drawing()
    # A circle of radius 10 as a rational quadratic spline (weights honoured).
    w = math.sqrt(0.5)
    points = [(10, 0), (10, 10), (0, 10), (-10, 10), (-10, 0), (-10, -10), (0, -10), (10, -10), (10, 0)]
    weights = [1, w, 1, w, 1, w, 1, w, 1]
    knots = [0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4]
    msp.add_rational_spline(points, weights, degree=2, knots=knots, dxfattribs={"flags": 1})
    g = k.import_dxf(save(doc, tmp_path / "spline.dxf"), arc_segments=256)
    assert g.area == pytest.approx(math.pi * 100, rel=2e-3)
    xmin, ymin, xmax, ymax = g.bounds
    assert max(abs(xmin + 10), abs(ymin + 10), abs(xmax - 10), abs(ymax - 10)) < 1e-6


def test_mirrored_circle_lies_at_its_world_position(tmp_path):
    doc, msp = drawing()
    msp.add_circle((30, 0), 5, dxfattribs={"extrusion": (0, 0, -1)})  # world centre (-30, 0)
    g = k.import_dxf(save(doc, tmp_path / "mirrored.dxf"))
    xmin, _, xmax, _ = g.bounds
    assert (xmin + xmax) / 2 == pytest.approx(-30.0, abs=1e-9)


def test_composite_import_groups_layers_and_warns(tmp_path, capfd):
    doc, msp = drawing()
    rectangle_lines(msp, 0, 0, 300, 500, layer="CONCRETE")
    msp.add_lwpolyline([(50, 50), (250, 50), (250, 70), (50, 70)], close=True, dxfattribs={"layer": "STEEL"})
    msp.add_circle((150, 250), 10, dxfattribs={"layer": "Gaine ø"})
    path = save(doc, tmp_path / "composite.dxf")
    compound = k.import_dxf_composite(path, {"STEEL": STEEL, "CONCRETE": CONCRETE, "ABSENT": STEEL})
    assert compound.n_regions == 2
    assert compound.area == pytest.approx(300 * 500 + 200 * 20)
    assert compound.ea == pytest.approx(33000.0 * 300 * 500 + 210000.0 * 200 * 20)
    err = capfd.readouterr().err
    assert err == ('korval: DXF layers with no material in layer_materials were skipped: ["Gaine ø"]\n'
                   'korval: DXF layers "CONCRETE" and "STEEL" overlap; "STEEL" wins (later in sorted layer-name '
                   'order) and takes 4000 mm^2 from "CONCRETE"\n')


BLOCK = [(0, 0), (300, 0), (300, 800), (0, 800)]
PLATE = [(50, 50), (250, 50), (250, 70), (50, 70)]  # 4000 mm^2 inside the block


@pytest.mark.parametrize("concrete, steel, plate_cut_from_block, ea, warned", [
    # "Beton" sorts after "Acier": the concrete wins the plate.
    ("Beton", "Acier", False, 33000.0 * 240000, True),
    ("1 Beton", "2 Acier", False, 33000.0 * 236000 + 210000.0 * 4000, True),
    # The plate drawn on the concrete's layer too is a hole there: no overlap.
    ("Beton", "Acier", True, 33000.0 * 236000 + 210000.0 * 4000, False),
], ids=["concrete sorts later", "steel sorts later", "plate cut from the block"])
def test_composite_overlaps_go_to_the_later_layer_with_a_warning(tmp_path, capfd, concrete, steel,
                                                                  plate_cut_from_block, ea, warned):
    doc, msp = drawing()
    msp.add_lwpolyline(BLOCK, close=True, dxfattribs={"layer": concrete})
    for layer in [steel] + [concrete] * plate_cut_from_block:
        msp.add_lwpolyline(PLATE, close=True, dxfattribs={"layer": layer})
    compound = k.import_dxf_composite(save(doc, tmp_path / "block.dxf"), {concrete: CONCRETE, steel: STEEL})
    assert k.CompositeSection(compound).composite().get_ea() == pytest.approx(ea, rel=1e-12)
    first, later = sorted([concrete, steel])
    assert capfd.readouterr().err == warned * (f'korval: DXF layers "{first}" and "{later}" overlap; "{later}" wins '
                                               f'(later in sorted layer-name order) and takes 4000 mm^2 from '
                                               f'"{first}"\n')


def test_composite_overlap_warnings_one_per_overlapping_pair_of_mapped_layers(tmp_path, capfd):
    doc, msp = drawing()
    for layer, x0, x1 in [("A", 0, 100), ("B", 50, 150), ("C", 25, 125), ("D", 150, 250), ("E", 0, 100)]:
        msp.add_lwpolyline([(x0, 0), (x1, 0), (x1, 100), (x0, 100)], close=True, dxfattribs={"layer": layer})
    compound = k.import_dxf_composite(save(doc, tmp_path / "pairs.dxf"), {m: STEEL for m in "ABCD"})
    assert compound.n_regions == 4
    # D only touches B; E, unmapped, is listed as skipped and overlaps nothing. C,
    # latest, covers all that A and B share, so B ends with none of A.
    pairs = [("A", "C", 7500), ("B", "C", 7500)]
    skipped = 'korval: DXF layers with no material in layer_materials were skipped: ["E"]\n'
    assert capfd.readouterr().err == skipped + "".join(
        f'korval: DXF layers "{a}" and "{b}" overlap; "{b}" wins (later in sorted layer-name order) and takes '
        f'{area} mm^2 from "{a}"\n' for a, b, area in pairs)


def overlap_line(loser, winner, area):
    return (f'korval: DXF layers "{loser}" and "{winner}" overlap; "{winner}" wins (later in sorted layer-name '
            f'order) and takes {area} mm^2 from "{loser}"\n')


@pytest.mark.parametrize("rectangles, lines", [
    # Steel takes 40000 of Concrete where they meet, but Timber, latest, wins the 10000
    # all three share: Steel ends with 30000 of it, and Concrete's lines sum to the
    # 50000 it loses.
    ({"Concrete": (0, 0, 300, 300), "Steel": (0, 0, 200, 200), "Timber": (100, 100, 300, 200)},
     [("Concrete", "Steel", 30000), ("Concrete", "Timber", 20000), ("Steel", "Timber", 10000)]),
    # Byte order: capitals before small letters, so "beton" is the latest layer and
    # takes all of both; "ZINC" ends with none of the 5000 it shares with "Acier".
    ({"beton": (0, 0, 300, 300), "Acier": (0, 0, 100, 100), "ZINC": (50, 0, 150, 100)},
     [("Acier", "beton", 10000), ("ZINC", "beton", 10000)]),
    # A layer cut in two by the latest: each winner's share is what it keeps.
    ({"A": (0, 0, 400, 100), "B": (100, 0, 300, 100), "C": (150, 0, 250, 100)},
     [("A", "B", 10000), ("A", "C", 10000), ("B", "C", 10000)]),
], ids=["three over one spot", "byte order", "cut in two"])
def test_composite_overlap_warnings_state_what_each_winner_ends_up_with(tmp_path, capfd, rectangles, lines):
    doc, msp = drawing()
    moduli = {}
    for index, (layer, (x0, y0, x1, y1)) in enumerate(rectangles.items()):
        msp.add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], close=True, dxfattribs={"layer": layer})
        moduli[layer] = 10000.0 * (index + 1)
    materials = {layer: k.Material(layer, modulus, 0.3, 100.0, 0.0) for layer, modulus in moduli.items()}
    compound = k.import_dxf_composite(save(doc, tmp_path / "overlaps.dxf"), materials)
    assert capfd.readouterr().err == "".join(overlap_line(*line) for line in lines)
    # What each layer keeps in the composite section is what it was drawn with, less
    # what the lines say it loses: the stiffness adds up to it.
    kept = {layer: (x1 - x0) * (y1 - y0) for layer, (x0, y0, x1, y1) in rectangles.items()}
    for loser, _, area in lines:
        kept[loser] -= area
    ea = k.CompositeSection(compound).composite().get_ea()
    assert ea == pytest.approx(sum(moduli[layer] * area for layer, area in kept.items()), rel=1e-12)


def test_composite_errors(tmp_path, capfd):
    doc, msp = drawing()
    rectangle_lines(msp, 0, 0, 10, 10, layer="A")
    path = save(doc, tmp_path / "one_layer.dxf")
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf_composite(path, {})
    assert str(info.value) == ("non-positive material area: no DXF layer with closed loops matched a "
                               "material in layer_materials")
    assert capfd.readouterr().err == 'korval: DXF layers with no material in layer_materials were skipped: ["A"]\n'
    with pytest.raises(TypeError) as info:
        k.import_dxf_composite(path, {"A": "steel"})
    assert info.value.__notes__ == ["while processing 'layer_materials'"]
    with pytest.raises(TypeError) as info:
        k.import_dxf_composite(path, [("A", STEEL)])
    assert info.value.__notes__ == ["while processing 'layer_materials'"]


def test_open_pieces_on_two_layers_join_only_in_the_single_import(tmp_path):
    doc, msp = drawing()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "A"})
    msp.add_line((10, 0), (10, 10), dxfattribs={"layer": "B"})
    msp.add_line((10, 10), (0, 0), dxfattribs={"layer": "A"})
    path = save(doc, tmp_path / "two_layers.dxf")
    assert k.import_dxf(path).area == 50.0
    with pytest.raises(k.KorvalError, match="no DXF layer with closed loops"):
        k.import_dxf_composite(path, {"A": STEEL, "B": STEEL})


@pytest.mark.parametrize(
    "content",
    [
        b"",
        b"0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0.0\n20\n",  # truncated
        b"0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nabc\n",  # a coordinate that is not a number
        b"AutoCAD Binary DXF\r\n\x1a\x00" + b"\xff" * 40,  # a broken binary file
        b"0\nSECTION\n2\nENTITIES\n0\nARC\n10\n0\n20\n0\n40\n1\n50\n0\n51\n1e300\n0\nENDSEC\n0\nEOF\n",
        "0\nSECTION\n2\nHEADER\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n0\nEOF\n".encode() + b"\xff\xfe",
    ],
)
def test_hostile_files_fail_cleanly(tmp_path, content):
    path = tmp_path / "hostile.dxf"
    path.write_bytes(content)
    with pytest.raises((k.KorvalError, MemoryError)) as info:
        k.import_dxf(str(path))
    if isinstance(info.value, k.KorvalError):
        assert str(info.value).startswith("import error: ")


def test_unreadable_path(tmp_path):
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf(str(tmp_path / "missing.dxf"))
    assert str(info.value) == "import error: DXF load failed: No such file or directory"
    with pytest.raises(TypeError) as info:
        k.import_dxf(tmp_path / "missing.dxf")  # a path-like object is not a str
    assert info.value.__notes__ == ["while processing 'path'"]


def test_function_surface():
    assert k.import_dxf.__text_signature__ == "(path, arc_segments=64, merge_tol=1e-6, unit_scale=None)"
    assert k.import_dxf.__module__ == "korval._korval"
    assert k.import_dxf_composite.__doc__.startswith("Import a DXF file as a multi-material `CompoundGeometry`")


def test_function_docstrings():
    assert k.import_dxf.__doc__ == (
        "Import a DXF file as a single multi-shape `Geometry` (every closed loop assembled, holes\n"
        "auto-detected by nesting). `arc_segments`\n"
        "sets the curve/arc tessellation density (per full turn); `merge_tol` the endpoint tolerance for\n"
        "stitching open `LINE`/`ARC` segments into loops, in millimetres (after unit scaling). Coordinates\n"
        "are scaled to millimetres from the file's `$INSUNITS` header; `unit_scale` (mm per drawing unit)\n"
        "overrides that inference (a `Unitless` header otherwise assumes mm with a warning).")
    assert k.import_dxf_composite.__text_signature__ == (
        "(path, layer_materials, arc_segments=64, merge_tol=1e-6, unit_scale=None)")
    assert k.import_dxf_composite.__doc__ == (
        "Import a DXF file as a multi-material `CompoundGeometry`, grouping closed loops by their DXF\n"
        "layer and filling each layer with the `Material` mapped to it in `layer_materials` (a dict of\n"
        "layer-name -> `Material`; names match without regard to case, as DXF compares them). One\n"
        "material region is produced per mapped layer, in sorted layer-name order; layers absent from the\n"
        "map are skipped. `arc_segments`/`merge_tol`/`unit_scale` behave as in `import_dxf` (coordinates\n"
        "are scaled to millimetres from `$INSUNITS`; `merge_tol` is in millimetres, after unit scaling).")


def test_arguments_are_converted_in_order_before_the_file_is_read(tmp_path):
    missing = str(tmp_path / "missing.dxf")
    cases = [
        (lambda: k.import_dxf_composite(missing, {1: STEEL}, arc_segments=-1), "layer_materials", TypeError),
        (lambda: k.import_dxf_composite(missing, {}, arc_segments=-1), "arc_segments", OverflowError),
        (lambda: k.import_dxf_composite(missing, {}, merge_tol="x"), "merge_tol", TypeError),
        (lambda: k.import_dxf(missing, unit_scale="x"), "unit_scale", TypeError),
        (lambda: k.import_dxf(b"missing.dxf"), "path", TypeError),
    ]
    for call, parameter, error in cases:
        with pytest.raises(error) as info:
            call()
        assert info.value.__notes__ == [f"while processing '{parameter}'"]


def test_full_turn_arc_closes_by_itself_and_inserts_contribute_nothing(tmp_path):
    doc, msp = drawing()
    block = doc.blocks.new("PLATE")
    rectangle_lines(block, 0, 0, 500, 500)
    msp.add_blockref("PLATE", (1000, 1000))
    msp.add_arc((0, 0), 10, 0, 360)
    g = k.import_dxf(save(doc, tmp_path / "arc.dxf"))
    assert g.area == pytest.approx(32 * 100 * math.sin(2 * math.pi / 64), rel=1e-9)  # the 64-gon
    assert len(g.contours()[0][0]) == 64


def test_unit_overrides_and_unknown_codes(tmp_path, capfd):
    doc, msp = drawing(units=6)
    rectangle_lines(msp, 1, 1, 3, 2)
    path = save(doc, tmp_path / "metres.dxf")
    mirrored = k.import_dxf(path, unit_scale=-1.0)  # half a turn about the origin, accepted
    assert mirrored.area == 2.0
    assert mirrored.bounds == pytest.approx((-3.0, -2.0, -1.0, -1.0))
    doc, msp = drawing(units=99)
    rectangle_lines(msp, 0, 0, 2, 1)
    assert k.import_dxf(save(doc, tmp_path / "unknown.dxf")).area == 2.0
    assert capfd.readouterr().err == UNITLESS + "\n"


def test_composite_refused_layer_fails_without_the_unmapped_line(tmp_path, capfd):
    doc, msp = drawing()
    rectangle_lines(msp, 0, 0, 10, 10, layer="FREE")
    msp.add_lwpolyline([(0, 0), (0, 0), (5, 0)], close=True, dxfattribs={"layer": "BAD"})
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf_composite(save(doc, tmp_path / "bad.dxf"), {"BAD": STEEL})
    assert str(info.value).startswith("degenerate polygon: ")
    assert capfd.readouterr().err == ""


@pytest.mark.parametrize(
    "bad, shown",
    [(b"\xc0\x80", "\ufffd" * 2), (b"\xf5\x80\x80\x80", "\ufffd" * 4), (b"\xf4\x90\x80\x80", "\ufffd" * 4)],
)
def test_bytes_beyond_utf8_in_a_message_show_as_replacement_characters(tmp_path, bad, shown):
    # Written as they are, they would make a message that is no valid Python str.
    path = tmp_path / "hostile.dxf"
    path.write_bytes(b"0\nSECTION\n2\nENTITIES\n0\nLINE\n" + bad + b"\n1\n")
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf(str(path))
    assert str(info.value) == f'import error: DXF load failed: line 7: invalid group code "{shown}"'
    path.write_bytes(b"0\nSECTION\n2\nT" + bad + b"\n0\nTABLE\n")  # a section cut short
    with pytest.raises(k.KorvalError) as info:
        k.import_dxf(str(path))
    assert str(info.value) == (f'import error: DXF load failed: line 1: the "T{shown}" section has no ENDSEC '
                               "(the file is cut short)")
