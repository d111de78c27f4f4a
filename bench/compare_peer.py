"""korval against a peer package on the same polygons and mesh sizes.

The peer (sectionproperties, from PyPI) is installed for this benchmark only and
used as a black box through its public interface; korval never depends on it.
For each shape and mesh size: both analysis times and their ratio, and J, the
shear centre and the shear areas side by side. The peer runs with its default
solver and, where pypardiso is installed, with its PARDISO option. Shear centres
are printed relative to the centroid for both.

Run: .venv/bin/pip install sectionproperties [pypardiso]
     .venv/bin/python bench/compare_peer.py [elements ...]
"""

import sys
import time

from shapely.geometry import Polygon
from sectionproperties.analysis.section import Section as PeerSection
from sectionproperties.pre.geometry import Geometry as PeerGeometry

import korval
from korval import library

SHAPES = {
    "rectangle": library.rectangular_section(500.0, 200.0),
    "filleted I": library.i_section(600.0, 300.0, 25.0, 15.0, 30.0, 16),
    "hollow circle": library.circular_hollow_section(500.0, 40.0, 128),
}

try:
    import pypardiso  # noqa: F401

    PEER_SOLVERS = ["direct", "pardiso"]
except ImportError:
    PEER_SOLVERS = ["direct"]


def peer_geometry(region):
    outers, holes = region.contours()
    (outer,) = outers
    return PeerGeometry(Polygon(outer, holes))


def run_korval(region, mesh_size):
    start = time.perf_counter()
    solved = korval.Section(region).analyze(mesh_size)
    elapsed = time.perf_counter() - start
    w = solved.warping()
    return elapsed, solved.n_elements, (w.j, w.x_se, w.y_se, w.a_sx, w.a_sy)


def run_peer(region, mesh_size, solver):
    geometry = peer_geometry(region)
    start = time.perf_counter()
    geometry.create_mesh(mesh_sizes=[mesh_size])
    section = PeerSection(geometry)
    section.calculate_geometric_properties()
    section.calculate_warping_properties(solver_type=solver)
    elapsed = time.perf_counter() - start
    # The peer reports the shear centre in the drawing's frame; korval relative to
    # the centroid.
    cx, cy = section.get_c()
    x_se, y_se = section.get_sc()
    x_se, y_se = x_se - cx, y_se - cy
    a_sx, a_sy = section.get_as()
    return elapsed, len(section.elements), (section.get_j(), x_se, y_se, a_sx, a_sy)


def main():
    targets = [float(a) for a in sys.argv[1:]] or [1e3, 1e4, 1e5]
    for name, region in SHAPES.items():
        for target in targets:
            mesh_size = 2.0 * region.area / target
            k_time, k_elements, k_values = run_korval(region, mesh_size)
            print(f"{name}, mesh size {mesh_size:.4g} mm2")
            print(f"  korval            {k_elements:8d} elements {k_time:9.3f} s   "
                  f"J {k_values[0]:.6e}  sc ({k_values[1]:.4f}, {k_values[2]:.4f})  "
                  f"As ({k_values[3]:.2f}, {k_values[4]:.2f})")
            for solver in PEER_SOLVERS:
                p_time, p_elements, p_values = run_peer(region, mesh_size, solver)
                print(f"  peer ({solver:7s})  {p_elements:8d} elements {p_time:9.3f} s   "
                      f"J {p_values[0]:.6e}  sc ({p_values[1]:.4f}, {p_values[2]:.4f})  "
                      f"As ({p_values[3]:.2f}, {p_values[4]:.2f})   "
                      f"time ratio {p_time / k_time:7.1f}x  J ratio {p_values[0] / k_values[0]:.6f}")


if __name__ == "__main__":
    main()
