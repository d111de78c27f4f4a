"""korval against a peer package on the same polygons and mesh sizes.

The peer (sectionproperties, from PyPI) is installed for this benchmark only and
used as a black box through its public interface; korval never depends on it.
For each shape and mesh size: the analysis times and their ratio, J, the shear
centre (relative to the centroid) and the shear areas side by side, and the time
of one stress load case. The peer runs with its default solver, once with
pypardiso hidden and once with it importable (its PARDISO route), each in a
process of its own.

Run: .venv/bin/pip install sectionproperties pypardiso
     .venv/bin/python bench/compare_peer.py [elements ...]
"""

import json
import subprocess
import sys
import time

import korval
from korval import library

SHAPES = {
    "rectangle": "library.rectangular_section(500.0, 200.0)",
    "filleted I": "library.i_section(600.0, 300.0, 25.0, 15.0, 30.0, 16)",
    "hollow circle": "library.circular_hollow_section(500.0, 40.0, 128)",
}

PEER = """
import json, sys, time
if {hide_pardiso}:
    sys.modules["pypardiso"] = None
from shapely.geometry import Polygon
from sectionproperties.analysis.section import Section
from sectionproperties.pre.geometry import Geometry
outer, holes = json.loads(sys.argv[1]), json.loads(sys.argv[2])
geometry = Geometry(Polygon(outer, holes))
start = time.perf_counter()
geometry.create_mesh(mesh_sizes=[{mesh_size}])
section = Section(geometry)
section.calculate_geometric_properties()
section.calculate_warping_properties()
analysis = time.perf_counter() - start
start = time.perf_counter()
section.calculate_stress(mzz=1e6, vy=1e4)
stress = time.perf_counter() - start
cx, cy = section.get_c()
x_se, y_se = section.get_sc()
a_sx, a_sy = section.get_as()
print(json.dumps([analysis, stress, len(section.elements), section.get_j(), x_se - cx, y_se - cy, a_sx, a_sy]))
"""


def run_korval(region, mesh_size):
    start = time.perf_counter()
    solved = korval.Section(region).analyze(mesh_size)
    analysis = time.perf_counter() - start
    start = time.perf_counter()
    solved.stress(mzz=1e6, vy=1e4)
    stress = time.perf_counter() - start
    w = solved.warping()
    return [analysis, stress, solved.n_elements, w.j, w.x_se, w.y_se, w.a_sx, w.a_sy]


def run_peer(region, mesh_size, hide_pardiso):
    outers, holes = region.contours()
    code = PEER.format(hide_pardiso=hide_pardiso, mesh_size=mesh_size)
    out = subprocess.run([sys.executable, "-c", code, json.dumps(outers[0]), json.dumps(holes)],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return json.loads(out.stdout)


def line(label, values, reference=None):
    analysis, stress, elements, j, x_se, y_se, a_sx, a_sy = values
    text = (f"  {label:16s} {elements:8d} el  analyze {analysis:8.3f} s  stress {stress:7.3f} s  "
            f"J {j:.6e}  sc ({x_se:.4f}, {y_se:.4f})  As ({a_sx:.2f}, {a_sy:.2f})")
    if reference is not None:
        text += f"  time x{analysis / reference[0]:6.1f}  J ratio {j / reference[3]:.6f}"
    print(text)


def main():
    targets = [float(a) for a in sys.argv[1:]] or [1e3, 1e4, 1e5]
    for name, expression in SHAPES.items():
        region = eval(expression, {"library": library})
        for target in targets:
            mesh_size = 2.0 * region.area / target
            print(f"{name}, mesh size {mesh_size:.4g} mm2")
            mine = run_korval(region, mesh_size)
            line("korval", mine)
            for label, hide in (("peer default", True), ("peer pardiso", False)):
                theirs = run_peer(region, mesh_size, hide)
                if theirs is None:
                    print(f"  {label:16s} failed")
                else:
                    line(label, theirs, mine)


if __name__ == "__main__":
    main()
