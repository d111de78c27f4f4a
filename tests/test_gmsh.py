"""Gmsh import and the Mesh class: meshes written by gmsh's own API at test time (format
2.2 ASCII), and a few hostile files written as bytes."""

import math
import pathlib

import gmsh  # test-only; a machine without it must fail here, not skip
import numpy as np
import pytest

import korval as k

B, H = 100.0, 50.0  # rectangle width along x and height along y, mm
D = 100.0  # circle diameter, mm
# Torsion constants of quadratic meshes against the closed forms.
J_REL = 1e-3
# Straight-sided meshes tile a polygonal outline exactly: rounding only.
EXACT_REL = 1e-12
FIELDS = ("area", "cx", "cy", "ixx_c", "iyy_c", "ixy_c", "i11", "i22", "zxx_plus", "zxx_minus", "zyy_plus",
          "zyy_minus", "rx", "ry", "perimeter")
NOT_POSITIVE_DEFINITE = "singular warping system: reduced warping system is not positive-definite"
DISJOINT = ("singular warping system: disjoint multi-region section: warping torsion is coupled across "
            "components; solve each connected region separately")


def rectangle_torsion_constant(b, t, terms=50):
    """Series solution for a b x t rectangle (b >= t)."""
    total = sum(math.tanh((2 * n + 1) * math.pi * b / (2 * t)) / (2 * n + 1) ** 5 for n in range(terms))
    return t**3 * b / 3 * (1 - 192 * t / (math.pi**5 * b) * total)


class Written:
    """A .msh file written by gmsh, with the counts gmsh reports for it."""

    def __init__(self, path, dim2_types):
        self.path = str(path)
        self.n_nodes = len(gmsh.model.mesh.getNodes()[0])
        types, tags, _ = gmsh.model.mesh.getElements(2)
        self.n_triangles = sum(len(t) for kind, t in zip(types, tags) if kind in dim2_types)


def surfaces_model(name, add_surfaces, size, groups=None):
    """A new OCC model of the surfaces that `add_surfaces` adds, meshed with `size`.
    `groups` maps a physical tag to a test on a surface's centre of mass; by default
    every surface is in group 1."""
    gmsh.model.add(name)
    add_surfaces(gmsh.model.occ)
    gmsh.model.occ.removeAllDuplicates()  # shared edges: one conforming mesh
    gmsh.model.occ.synchronize()
    surfaces = [tag for _, tag in gmsh.model.getEntities(2)]
    groups = groups or {1: lambda centre: True}
    for physical, belongs in groups.items():
        members = [s for s in surfaces if belongs(gmsh.model.occ.getCenterOfMass(2, s))]
        gmsh.model.addPhysicalGroup(2, members, physical)
    gmsh.option.setNumber("Mesh.MeshSizeMax", size)
    gmsh.model.mesh.generate(2)


def arc_plate_model():
    """A 100 x 10 plate whose top is a shallow arc of radius 1000 (geo kernel, no physical
    groups): the file keeps the arc centre, at y = 10 - sqrt(1000^2 - 50^2), as a node that
    no triangle uses."""
    gmsh.model.add("arc_plate")
    geo = gmsh.model.geo
    rise = math.sqrt(1000.0**2 - 50.0**2)
    p = [geo.addPoint(x, y, 0, 5.0) for x, y in [(-50, 0), (50, 0), (50, 10), (-50, 10), (0, 10 - rise)]]
    curves = [geo.addLine(p[0], p[1]), geo.addLine(p[1], p[2]), geo.addCircleArc(p[2], p[4], p[3]),
              geo.addLine(p[3], p[0])]
    geo.addPlaneSurface([geo.addCurveLoop(curves)])
    geo.synchronize()
    gmsh.model.mesh.generate(2)


@pytest.fixture(scope="session")
def msh(tmp_path_factory):
    """The written files by name, made once per session."""
    folder = tmp_path_factory.mktemp("gmsh")
    files = {}

    def write(name, dim2_types=(2,)):
        path = folder / f"{name}.msh"
        gmsh.write(str(path))
        files[name] = Written(path, dim2_types)

    gmsh.initialize(readConfigFiles=False, interruptible=False)
    try:
        gmsh.option.setNumber("General.Terminal", 0)
        gmsh.option.setNumber("Mesh.MshFileVersion", 2.2)

        surfaces_model("rectangle", lambda occ: occ.addRectangle(0, 0, 0, B, H), 2.5)
        write("rectangle_t3")
        gmsh.model.mesh.setOrder(2)
        write("rectangle_t6", (9,))

        surfaces_model("clockwise", lambda occ: occ.addRectangle(0, 0, 0, B, H), 5.0)
        write("counter_clockwise")
        gmsh.model.mesh.reverse()
        write("clockwise")

        surfaces_model("circle", lambda occ: occ.addDisk(0, 0, 0, D / 2, D / 2), 2.0)
        gmsh.model.mesh.setOrder(2)
        write("circle_t6", (9,))

        # Three 10 x 10 squares side by side: the outer two in group 7, the middle one in 3.
        surfaces_model("strip", lambda occ: [occ.addRectangle(x, 0, 0, 10, 10) for x in (0, 10, 20)], 2.0,
                       {7: lambda c: not 10 < c[0] < 20, 3: lambda c: 10 < c[0] < 20})
        write("tags_7_3_7")

        arc_plate_model()
        write("arc_plate")

        # The same rectangle saved binary, in both versions gmsh writes.
        surfaces_model("binary", lambda occ: occ.addRectangle(0, 0, 0, B, H), 10.0)
        gmsh.option.setNumber("Mesh.Binary", 1)
        write("binary_v2")
        gmsh.option.setNumber("Mesh.MshFileVersion", 4.1)
        write("binary_v41")
    finally:
        gmsh.finalize()
    return files


@pytest.mark.parametrize("name", ["binary_v2", "binary_v41"])
def test_binary_files_are_refused_for_what_they_are(msh, name):
    with pytest.raises(k.KorvalError) as info:
        k.import_gmsh(msh[name].path)
    assert str(info.value) == "import error: binary .msh is unsupported; export as version 2 ASCII"


def assert_same_geometric(got, want, rel=EXACT_REL, abs_floor=1e-6):
    for name in FIELDS:
        assert getattr(got, name) == pytest.approx(getattr(want, name), rel=rel, abs=abs_floor), name
    # The principal angle of a section whose ixy is rounding noise is +-90 or 0 by that noise.
    assert abs(got.phi_deg) == pytest.approx(abs(want.phi_deg), abs=1e-9)


@pytest.mark.parametrize("name", ["rectangle_t3", "rectangle_t6"])
def test_rectangle_sizes_and_exact_geometric_properties(msh, name):
    written = msh[name]
    mesh = k.import_gmsh(written.path)
    assert type(mesh) is k.Mesh
    assert mesh.n_elements == written.n_triangles
    if name.endswith("t6"):
        assert mesh.n_nodes == written.n_nodes  # kept as written
    else:
        # One mid-side node per edge: E = V + F - 1 on a simply connected triangulation.
        assert mesh.n_nodes == written.n_nodes + (written.n_nodes + written.n_triangles - 1)
    assert mesh.n_regions == 1
    assert mesh.area == pytest.approx(B * H, rel=EXACT_REL)
    g = mesh.geometric()
    assert type(g) is k.GeometricResults
    assert_same_geometric(g, k.Section(k.Geometry([[(0, 0), (B, 0), (B, H), (0, H)]])).geometric())
    assert g.perimeter == pytest.approx(2 * (B + H), rel=EXACT_REL)
    assert g.ixx_c == pytest.approx(B * H**3 / 12, rel=EXACT_REL)


@pytest.mark.parametrize("name", ["rectangle_t3", "rectangle_t6"])
def test_rectangle_torsion_constant_against_the_series(msh, name):
    mesh = k.import_gmsh(msh[name].path)
    steel, plain = mesh.warping(0.3), mesh.warping()
    assert type(steel) is k.WarpingResults
    assert steel.j == pytest.approx(rectangle_torsion_constant(B, H), rel=J_REL)
    assert plain.j == pytest.approx(steel.j, rel=1e-12)  # nu enters the shear terms only
    assert plain.a_sx != pytest.approx(steel.a_sx, rel=1e-6)
    assert mesh.warping(poissons_ratio=0.3).a_sx == steel.a_sx


@pytest.mark.parametrize("poissons_ratio, refused", [
    (1e200, "must be at most 0.5"), (1e300, "must be at most 0.5"), (0.5000000000000001, "must be at most 0.5"),
    (-1.0, "must be above -1"), (math.nan, "must be a finite value")])
def test_mesh_warping_refuses_a_poissons_ratio_a_material_would_refuse(msh, poissons_ratio, refused):
    # A huge ratio overflowed the shear denominator (or was not a number) and the solve
    # failed late on a non-finite shear area; no isotropic solid has one above 0.5.
    mesh = k.import_gmsh(msh["rectangle_t6"].path)
    with pytest.raises(k.KorvalError, match=f"^unsupported operation: poissons_ratio {refused}"):
        mesh.warping(poissons_ratio)


def test_mesh_warping_takes_an_incompressible_solid(msh):
    # nu = 0.5 keeps G = E / 3 and the shear denominator finite: the set is solved.
    mesh = k.import_gmsh(msh["rectangle_t6"].path)
    half, steel = mesh.warping(0.5), mesh.warping(0.3)
    assert half.j == pytest.approx(steel.j, rel=1e-12)
    assert math.isfinite(half.a_sx) and half.a_sx != pytest.approx(steel.a_sx, rel=1e-6)


def test_curved_six_node_circle_torsion_constant(msh, ext):
    mesh = k.import_gmsh(msh["circle_t6"].path)
    # Gmsh puts the boundary mid-side nodes on the circle, off the chord midpoints.
    nodes = mesh.mesh_nodes()
    mid_side = np.unique(ext.mesh_elements_of(mesh)[:, 3:].ravel())
    assert np.isclose(np.hypot(*nodes[mid_side].T), D / 2, rtol=0, atol=1e-9).sum() > 100
    assert mesh.warping().j == pytest.approx(math.pi * D**4 / 32, rel=J_REL)


def test_physical_tags_rank_as_regions(msh, ext):
    mesh = k.import_gmsh(msh["tags_7_3_7"].path)
    assert mesh.n_regions == 2
    nodes, elements = mesh.mesh_nodes(), ext.mesh_elements_of(mesh)
    centres_x = nodes[elements[:, :3].astype(np.int64), 0].mean(axis=1)
    expected = np.where((centres_x > 10) & (centres_x < 20), 0, 1)  # tag 3 ranks 0, tag 7 ranks 1
    assert ext.mesh_regions_of(mesh) == expected.tolist()
    assert set(expected) == {0, 1}
    assert mesh.warping().j > 0  # one connected mesh across the groups


def test_clockwise_surface(msh):
    ccw, cw = k.import_gmsh(msh["counter_clockwise"].path), k.import_gmsh(msh["clockwise"].path)
    assert cw.area == pytest.approx(ccw.area, rel=EXACT_REL)
    assert_same_geometric(cw.geometric(), ccw.geometric())
    assert ccw.warping().j > 0
    # Orientation is taken as written: the element stiffness of a clockwise triangle is
    # negative-definite, and the solve refuses it.
    with pytest.raises(k.KorvalError, match="^" + NOT_POSITIVE_DEFINITE):
        cw.warping()


def test_arc_centre_left_in_the_file(msh):
    mesh = k.import_gmsh(msh["arc_plate"].path)
    nodes = mesh.mesh_nodes()
    assert nodes[:, 1].min() < -900  # the arc centre is in the file
    assert mesh.n_regions == 1  # no physical groups: every tag is 0
    g = mesh.geometric()
    # The section moduli measure to the nodes the triangles use: the bottom edge y = 0.
    assert g.zxx_minus == pytest.approx(g.ixx_c / g.cy, rel=EXACT_REL)
    assert g.zyy_minus == pytest.approx(g.iyy_c / (g.cx + 50), rel=EXACT_REL)
    # The unused node is a component of its own for the warping solve.
    with pytest.raises(k.KorvalError) as info:
        mesh.warping()
    assert str(info.value) == DISJOINT


def test_mesh_nodes_are_a_copy(msh):
    mesh = k.import_gmsh(msh["rectangle_t6"].path)
    nodes = mesh.mesh_nodes()
    assert nodes.shape == (mesh.n_nodes, 2) and nodes.dtype == np.float64
    before = nodes.copy()
    nodes[:] = -1.0
    assert np.array_equal(mesh.mesh_nodes(), before)
    assert mesh.area == pytest.approx(B * H, rel=EXACT_REL)


def test_mesh_instances_carry_a_borrow_flag_released_after_every_call(msh, ext):
    mesh = k.import_gmsh(msh["rectangle_t3"].path)
    without_flag, with_flag, flag = ext.mesh_layout_of(mesh)
    assert k.Mesh.__basicsize__ == with_flag > without_flag
    assert flag == 0
    mesh.warping()
    with pytest.raises(TypeError):
        mesh.warping("x")
    assert (mesh.n_nodes, mesh.area) and ext.mesh_layout_of(mesh)[2] == 0


def test_surface_of_the_class_and_function():
    assert k.import_gmsh.__text_signature__ == "(path)"
    assert k.import_gmsh.__doc__.endswith(
        "Import a Gmsh `.msh` (v2 ASCII) triangular mesh (T3 and/or T6, with physical/region tags) as\n"
        "a solvable [`Mesh`].")
    assert k.Mesh.geometric.__text_signature__ == "($self)"
    assert k.Mesh.geometric.__doc__.endswith(
        "Geometric properties integrated from the mesh (area, centroid, second moments, principal,\n"
        "section moduli, radii, boundary perimeter). The perimeter runs along every boundary, holes\n"
        "included, whereas `Geometry.perimeter` counts the outer boundaries only.")
    assert k.Mesh.warping.__text_signature__ == "($self, poissons_ratio=0.0)"
    assert k.Mesh.warping.__doc__.endswith(
        "Solve the full warping property set on this mesh with Poisson's ratio `poissons_ratio`.\n"
        "As for a `Material`, it must lie in (-1, 0.5]; any other value is refused.")
    assert k.Mesh.mesh_nodes.__doc__.endswith("Mesh node coordinates as an `(n_nodes, 2)` numpy array.")
    assert k.Mesh.n_regions.__doc__ == "Number of distinct region (physical) tags."
    assert k.Mesh.area.__doc__ == "Material area integrated from the mesh."
    assert k.Mesh.n_nodes.__doc__ is None and k.Mesh.n_elements.__doc__ is None
    with pytest.raises(TypeError, match="cannot create 'builtins.Mesh' instances"):
        k.Mesh()


def test_argument_and_file_errors(msh, tmp_path):
    path = msh["rectangle_t3"].path
    with pytest.raises(TypeError) as info:
        k.import_gmsh(pathlib.Path(path))
    assert info.value.__notes__ == ["while processing 'path'"]
    with pytest.raises(TypeError) as info:
        k.import_gmsh(path).warping("a")
    assert info.value.__notes__ == ["while processing 'poissons_ratio'"]
    with pytest.raises(k.KorvalError) as info:
        k.import_gmsh(str(tmp_path / "absent.msh"))
    assert str(info.value) == "import error: Gmsh read failed: No such file or directory"


# --- Hostile files: a 10 x 10 square as two three-node triangles, then broken.

NODES = b"$Nodes\n4\n1 0 0 0\n2 10 0 0\n3 10 10 0\n4 0 10 0\n$EndNodes\n"
ELEMENTS = b"$Elements\n2\n1 2 2 7 1 1 2 3\n2 2 2 7 1 1 3 4\n$EndElements\n"


def square(format_line=b"2.2 0 8", nodes=NODES, elements=ELEMENTS):
    return b"$MeshFormat\n" + format_line + b"\n$EndMeshFormat\n" + nodes + elements


def elements_block(*lines, count=None):
    count = len(lines) if count is None else count
    return b"$Elements\n%d\n" % count + b"".join(line + b"\n" for line in lines) + b"$EndElements\n"


U64_MAX = b"18446744073709551615"

HOSTILE = [
    # name, bytes, the failure message or the area of a mesh that imports
    ("truncated $MeshFormat", b"$MeshFormat", "import error: truncated $MeshFormat"),
    ("version 4.1", square(b"4.1 0 8"),
     "import error: Gmsh .msh format v4.1 is unsupported; export as version 2 ASCII"),
    ("binary flag", square(b"2.2 1 8"), "import error: binary .msh is unsupported; export as version 2 ASCII"),
    ("NaN version passes", square(b"nan 0 8"), 100.0),
    ("version alone", square(b"2.2"), 100.0),
    ("missing node count", b"$Nodes\n", "import error: missing/!count after $Nodes"),
    ("non-numeric node count", square(nodes=NODES.replace(b"\n4\n", b"\nfour\n")),
     "import error: missing/!count after $Nodes"),
    ("overflowing element count", square(elements=ELEMENTS.replace(b"\n2\n", b"\n18446744073709551616\n", 1)),
     "import error: missing/!count after $Elements"),
    ("lone + as count", square(elements=ELEMENTS.replace(b"\n2\n", b"\n+\n", 1)),
     "import error: missing/!count after $Elements"),
    ("count 2^64-1 with two lines", b"$Nodes\n" + U64_MAX + b"\n1 0 0 0\n2 10 0 0\n",
     "import error: truncated $Nodes block"),
    ("tag count 2^64-1", square(elements=elements_block(b"1 2 " + U64_MAX + b" 7 1 2 3")),
     "import error: no triangular elements (type 2 or 9) found in the .msh"),
    ("node id 2^63", square(nodes=NODES.replace(b"\n1 0 0 0", b"\n9223372036854775808 0 0 0")),
     "import error: bad node id"),
    ("lone + as node reference", square(elements=elements_block(b"1 2 2 7 1 1 + 3")),
     "import error: bad node id in element"),
    ("CRLF line ends", square().replace(b"\n", b"\r\n"), 100.0),
    ("ideographic spaces", square().replace(b" ", "\u3000".encode()), 100.0),
    ("invalid UTF-8", b"\xff\n" + square(), "import error: Gmsh read failed: stream did not contain valid UTF-8"),
    ("elements before nodes", ELEMENTS + NODES, "import error: element references undefined node 1"),
    ("duplicate node id: the later line wins",
     square(nodes=b"$Nodes\n5\n1 0 0 0\n2 10 0 0\n3 99 99 0\n4 0 10 0\n3 10 10 0\n$EndNodes\n"), 100.0),
    ("mixed T3 and T6",
     square(nodes=b"$Nodes\n6\n1 0 0 0\n2 2 0 0\n3 0 2 0\n4 1 0 0\n5 1 1 0\n6 0 1 0\n$EndNodes\n",
            elements=elements_block(b"1 2 0 1 2 3", b"2 9 0 1 2 3 4 5 6")),
     "import error: mixed T3 and T6 elements in one mesh are unsupported; use a single element order"),
    ("element count smaller than its block", square(elements=ELEMENTS.replace(b"\n2\n", b"\n1\n", 1)),
     "import error: $Elements count is smaller than its block"),
    ("node count smaller than its block", square(nodes=NODES.replace(b"\n4\n", b"\n3\n", 1)),
     "import error: $Nodes count is smaller than its block"),
    ("no triangles", square(elements=elements_block(b"1 15 2 1 1 1", b"2 1 2 1 1 1 2")),
     "import error: no triangular elements (type 2 or 9) found in the .msh"),
]


def hostile_file(folder, content):
    path = folder / "hostile.msh"
    path.write_bytes(content)
    return str(path)


@pytest.mark.parametrize("content, expected", [case[1:] for case in HOSTILE], ids=[case[0] for case in HOSTILE])
def test_hostile_files(tmp_path, content, expected):
    path = hostile_file(tmp_path, content)
    if isinstance(expected, str):
        with pytest.raises(k.KorvalError) as info:
            k.import_gmsh(path)
        assert str(info.value) == expected
    else:
        mesh = k.import_gmsh(path)
        assert mesh.area == expected and mesh.geometric().perimeter == 40.0


@pytest.mark.parametrize("corner", [b"4 0 0 0"], ids=["coinciding corners"])
def test_degenerate_triangle_fails_the_solve(tmp_path, corner):
    # The second triangle collapses onto the diagonal: its terms are NaN, and the
    # solve reports that instead of NaN properties. (A NaN corner is refused on import.)
    mesh = k.import_gmsh(hostile_file(tmp_path, square(nodes=NODES.replace(b"4 0 10 0", corner))))
    with pytest.raises(k.KorvalError, match="^" + NOT_POSITIVE_DEFINITE):
        mesh.warping()
