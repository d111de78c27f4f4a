"""Finite-element analysis by mesh size: stage times, peak memory, growth.

For a rectangle, a filleted I-section and a hollow circle at about 1e3 to 1e6
elements: meshing, element terms with assembly, factorisation, the whole warping
solve, the property integrals, the whole `analyze`, its ratio to the factorisation
alone, one stress load case, stress at 1e5 random points inside the section, and
the peak resident memory of a fresh process.

Run: .venv/bin/python bench/fe_scaling.py [max_elements]   (needs the test extension)
"""

import json
import math
import subprocess
import sys
import time

SHAPES = {
    "rectangle": "library.rectangular_section(500.0, 200.0)",
    "filleted I": "library.i_section(600.0, 300.0, 25.0, 15.0, 30.0, 16)",
    "hollow circle": "library.circular_hollow_section(500.0, 40.0, 256)",
}

CHILD = """
import json, resource, sys, time
import numpy as np
import korval._korval_test as ext
from korval import Section, library
geometry = {shape}
size = 2.0 * geometry.area / {target}
stages = ext.analysis_stage_times(geometry, size, 0.3)
start = time.perf_counter()
solved = Section(geometry).analyze(size)
total = time.perf_counter() - start
start = time.perf_counter()
solved.stress(n=1e5, vy=1e4, mxx=1e7, mzz=1e6)
stress = time.perf_counter() - start
# 1e5 points inside random elements (random barycentric coordinates).
nodes, elements = solved.mesh_nodes(), solved.mesh_elements().astype(np.int64)
rng = np.random.default_rng(1)
chosen = elements[rng.integers(0, len(elements), 100_000)]
w = rng.dirichlet([1.0, 1.0, 1.0], 100_000)
xy = sum(w[:, [i]] * nodes[chosen[:, i]] for i in range(3))
points = [tuple(p) for p in xy.tolist()]
start = time.perf_counter()
solved.stress_at(points, mxx=1e7)
at_points = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
print(json.dumps(list(stages) + [total, stress, at_points, peak]))
"""


def run(shape, target):
    code = CHILD.format(shape=shape, target=target)
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    return json.loads(out.stdout)


def main():
    largest = float(sys.argv[1]) if len(sys.argv) > 1 else 1e6
    print(f"{'shape':14s} {'elements':>9s} {'mesh':>7s} {'assemble':>8s} {'factor':>7s} {'solve':>7s} "
          f"{'props':>7s} {'analyze':>8s} {'ratio':>6s} {'stress':>7s} {'1e5 pts':>7s} {'MB':>7s} {'growth':>6s}")
    for name, shape in SHAPES.items():
        previous = None
        target = 1e3
        while target <= largest * 1.001:
            n, mesh, assemble, factor, solve, props, total, stress, at_points, peak = run(shape, target)
            growth = ""
            if previous is not None:
                growth = f"{math.log(total / previous[1]) / math.log(n / previous[0]):.2f}"
            print(f"{name:14s} {int(n):9d} {mesh:7.3f} {assemble:8.3f} {factor:7.3f} {solve:7.3f} "
                  f"{props:7.3f} {total:8.3f} {total / factor:6.2f} {stress:7.3f} {at_points:7.3f} {peak:7.0f} "
                  f"{growth:>6s}")
            previous = (n, total)
            target *= 10
    print("ratio: analyze / factorisation alone; growth: exponent of analyze time against elements")


if __name__ == "__main__":
    main()
