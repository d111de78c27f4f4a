"""Composites whose regions have different Poisson's ratios, korval against a peer.

Two sections symmetric about x = 0: a concrete slab 600 x 150 on a rolled steel I
400 x 180 (two ratios, or one for comparison), and a slab, steel web plate and
aluminium bottom flange of rectangles (three ratios); and three rectangles of three
ratios, asymmetric both ways. For each mesh: the shear centre relative to the
modulus-weighted centroid, the modulus-weighted shear areas and warping constant,
from korval and from the peer (sectionproperties, from PyPI, used as a black box
through its public interface; korval never depends on it).

For the sections of rectangles: korval's shear stresses integrated on a Gauss grid
of their own (their resultant must be the applied shear force, their moment about
the centroid the force times the shear centre's lever arm), and the linear-triangle
reference of the tests (tests/composite_shear_reference.py) on a 2 mm grid, once
with each region's own ratio and once with the one effective ratio
nu_eff = ea / (2 ga) - 1 given to every region.

Run: .venv/bin/pip install sectionproperties
     .venv/bin/python bench/compare_peer_composite.py [--quick]   (--quick: no finest mesh)
"""

import pathlib
import sys

import numpy as np

import korval

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from composite_shear_reference import shear_reference  # noqa: E402

CONCRETE = ("concrete", 33000.0, 0.2, 30.0)
STEEL = ("steel", 210000.0, 0.3, 355.0)
ALUMINIUM = ("aluminium", 70000.0, 0.33, 200.0)


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def slab_on_i(nu_slab):
    i_section = korval.library.i_section(400.0, 180.0, 13.5, 8.6, 21.0, 8).shift(-90.0, 0.0)
    return [(rectangle(-300, 400, 300, 550), ("concrete", 33000.0, nu_slab, 30.0)),
            (i_section.contours()[0][0], STEEL)]


STACK = [(rectangle(-300, 400, 300, 550), CONCRETE), (rectangle(-10, 30, 10, 400), STEEL),
         (rectangle(-150, 0, 150, 30), ALUMINIUM)]

ASYMMETRIC = [(rectangle(0, 0, 100, 200), STEEL), (rectangle(100, 0, 200, 60), ("concrete", 33000.0, 0.0, 30.0)),
              (rectangle(100, 60, 160, 200), ("ratio 0.45", 70000.0, 0.45, 200.0))]

SECTIONS = {
    "slab nu 0.2 on I nu 0.3": (slab_on_i(0.2), [[200.0, 8.0], [50.0, 2.0], [25.0, 1.0], [5.0, 0.2]]),
    "slab nu 0.3 on I nu 0.3": (slab_on_i(0.3), [[200.0, 8.0], [50.0, 2.0], [25.0, 1.0], [5.0, 0.2]]),
    "three ratios": (STACK, [[400.0, 40.0, 40.0], [100.0, 10.0, 10.0], [25.0, 2.5, 2.5], [5.0, 0.5, 0.5]]),
    "three ratios, asymmetric": (ASYMMETRIC, [[20.0] * 3, [5.0] * 3, [2.0] * 3, [0.5] * 3]),
}


def korval_section(regions):
    return korval.CompositeSection(korval.CompoundGeometry([
        korval.MaterialRegion(korval.Geometry([ring]), korval.Material(name, e, nu, fy, 0.0))
        for ring, (name, e, nu, fy) in regions]))


def peer_figures(regions, sizes):
    from sectionproperties.analysis.section import Section
    from sectionproperties.pre.geometry import Geometry
    from sectionproperties.pre.pre import Material
    from shapely.geometry import Polygon

    compound = None
    for ring, (name, e, nu, fy) in regions:
        material = Material(name, e, nu, fy, 1.0, "grey")
        geometry = Geometry(Polygon(ring), material=material)
        compound = geometry if compound is None else compound + geometry
    compound.create_mesh(mesh_sizes=sizes)
    section = Section(compound)
    section.calculate_geometric_properties()
    section.calculate_warping_properties()
    cx, cy = section.get_c()
    x_se, y_se = section.get_sc()
    e_a_sx, e_a_sy = section.get_eas()
    return x_se - cx, y_se - cy, e_a_sx, e_a_sy, section.get_egamma()


def gauss_grid(ring, cells, order=3):
    (x0, y0), (x1, y1) = ring[0], ring[2]
    g, w = np.polynomial.legendre.leggauss(order)
    xs, ys = np.linspace(x0, x1, cells + 1), np.linspace(y0, y1, cells + 1)
    cx = (xs[:-1, None] + (xs[1:] - xs[:-1])[:, None] * (g[None, :] + 1) / 2).ravel()
    cy = (ys[:-1, None] + (ys[1:] - ys[:-1])[:, None] * (g[None, :] + 1) / 2).ravel()
    wx = ((xs[1:] - xs[:-1])[:, None] * w[None, :] / 2).ravel()
    wy = ((ys[1:] - ys[:-1])[:, None] * w[None, :] / 2).ravel()
    px, py = np.meshgrid(cx, cy, indexing="ij")
    return np.column_stack([px.ravel(), py.ravel()]), np.outer(wx, wy).ravel()


def shear_balance(solved, regions, composite, w):
    points, weights = zip(*(gauss_grid(ring, 40) for ring, _ in regions))
    points, weights = np.vstack(points), np.concatenate(weights)
    x, y = points[:, 0] - composite.cx, points[:, 1] - composite.cy
    out = []
    for load, lever in (("vy", w.x_se), ("vx", -w.y_se)):
        sampled = solved.stress_at([tuple(p) for p in points], **{load: 1000.0})
        zx = np.array([s.sig_zx for s in sampled])
        zy = np.array([s.sig_zy for s in sampled])
        force = weights @ (zy if load == "vy" else zx)
        moment = weights @ (x * zy - y * zx)
        out.append(f"{load}: resultant {force:.4f} N of 1000, moment {moment:.2f} vs {1000.0 * lever:.2f} N mm")
    return "; ".join(out)


def reference_lines(regions):
    boxes = [(ring[0][0], ring[0][1], ring[2][0], ring[2][1]) for ring, _ in regions]
    materials = [(e, nu) for _, (_, e, nu, _) in regions]
    for mode in ("own ratios", "effective"):
        r = shear_reference(boxes, materials, 2.0, mode)
        print(f"  reference, {mode:10s} sc ({r['x_se']:+.5f}, {r['y_se']:.5f})  EAs ({r['e_a_sx']:.6e}, "
              f"{r['e_a_sy']:.6e})  EIw {r['egamma']:.6e}  resultants ({r['force_x']:.6f}, {r['force_y']:.6f}) of 1")


def main():
    quick = "--quick" in sys.argv[1:]
    for name, (regions, meshes) in SECTIONS.items():
        print(name)
        section = korval_section(regions)
        rectangles = all(len(ring) == 4 for ring, _ in regions)
        if rectangles:
            reference_lines(regions)
        for sizes in meshes[:-1] if quick else meshes:
            solved = section.analyze(sizes)
            w = solved.warping()
            print(f"  sizes {sizes}")
            print(f"    korval  sc ({w.x_se:+.5f}, {w.y_se:.5f})  EAs ({w.e_a_sx:.6e}, {w.e_a_sy:.6e})  "
                  f"EIw {w.egamma:.6e}")
            if rectangles:
                print("    " + shear_balance(solved, regions, section.composite(), w))
            try:
                x_se, y_se, e_a_sx, e_a_sy, egamma = peer_figures(regions, sizes)
            except ImportError:
                continue
            print(f"    peer    sc ({x_se:+.5f}, {y_se:.5f})  EAs ({e_a_sx:.6e}, {e_a_sy:.6e})  EIw {egamma:.6e}"
                  f"  korval/peer EAs ({w.e_a_sx / e_a_sx:.4f}, {w.e_a_sy / e_a_sy:.4f}) EIw {w.egamma / egamma:.4f}")


if __name__ == "__main__":
    main()
