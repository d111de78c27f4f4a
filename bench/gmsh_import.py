"""Gmsh import at scale, on a file that gmsh itself writes.

gmsh meshes a 1000 x 500 rectangle into about 1.2e6 six-node triangles (format 2.2
ASCII, about 180 MB; a minute or so). Then, each in a fresh process:
- `import_gmsh`: time (target under 2 s) and the peak resident memory it adds (target
  under 2.5 times the file);
- the C++ benchmark bench/gmsh_import.cpp on the same file, for the split into reading,
  parsing and building, which only the engine can time (compiled here with g++);
- `Mesh.warping()` on the imported mesh against the solve and property integrals of
  `Section.analyze` on a mesh of the same rectangle with as many elements (target:
  within 1.2 times), alternating twice.

Run: .venv/bin/python bench/gmsh_import.py [elements]   (needs gmsh and the test extension)
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
WIDTH, HEIGHT = 1000.0, 500.0

WRITE = """
import json, sys, time, gmsh
path, elements = sys.argv[1], float(sys.argv[2])
gmsh.initialize(readConfigFiles=False, interruptible=False)
gmsh.option.setNumber("General.Terminal", 0)
gmsh.option.setNumber("Mesh.MshFileVersion", 2.2)
gmsh.model.add("rectangle")
gmsh.model.occ.addRectangle(0, 0, 0, {width}, {height})
gmsh.model.occ.synchronize()
gmsh.model.addPhysicalGroup(2, [1], 1)
def mesh(size):
    gmsh.model.mesh.clear()
    gmsh.option.setNumber("Mesh.MeshSizeMin", size)
    gmsh.option.setNumber("Mesh.MeshSizeMax", size)
    gmsh.model.mesh.generate(2)
    return len(gmsh.model.mesh.getElementsByType(2)[0])
# The element count goes as 1 / size^2: calibrate on a small mesh.
trial = 20.0
size = trial * (mesh(trial) / elements) ** 0.5
start = time.perf_counter()
count = mesh(size)
gmsh.model.mesh.setOrder(2)
gmsh.write(path)
print(json.dumps([count, time.perf_counter() - start]))
gmsh.finalize()
""".format(width=WIDTH, height=HEIGHT)

# Memory from /proc/self/status (MB): the peak is reset first, since a process made
# by fork starts with its parent's peak.
MEMORY = """
def status_mb(field):
    for line in open("/proc/self/status"):
        if line.startswith(field + ":"):
            return int(line.split()[1]) / 1024.0
def reset_peak():
    with open("/proc/self/clear_refs", "w") as out:
        out.write("5")
"""

# The worker pool is started on a small section first, as the analysis does before
# its timed solve.
IMPORT = MEMORY + """
import json, sys, time
import korval as k
k.Section(k.Geometry([[(0, 0), (10, 0), (10, 10), (0, 10)]])).analyze(1.0)
reset_peak()
before = status_mb("VmRSS")
start = time.perf_counter()
mesh = k.import_gmsh(sys.argv[1])
seconds = time.perf_counter() - start
added = status_mb("VmHWM") - before
start = time.perf_counter()
j = mesh.warping().j
warping = time.perf_counter() - start
print(json.dumps([mesh.n_elements, mesh.n_nodes, seconds, added, warping, j]))
"""

# The element count goes as 1 / mesh_size: calibrated on a mesh 50 times coarser.
ANALYZE = """
import json, sys
import korval as k
import korval._korval_test as ext
geometry = k.Geometry([[(0, 0), ({width}, 0), ({width}, {height}), (0, {height})]])
elements = float(sys.argv[1])
trial = 100.0 * geometry.area / elements
size = trial * k.Section(geometry).analyze(trial).n_elements / elements
n, t_mesh, t_assemble, t_factor, t_solve, t_props = ext.analysis_stage_times(geometry, size, 0.0)
print(json.dumps([n, t_solve, t_props]))
""".format(width=WIDTH, height=HEIGHT)


def child(code, *args):
    out = subprocess.run([sys.executable, "-c", code, *map(str, args)], capture_output=True, text=True, check=True)
    return json.loads(out.stdout)


def engine_split(path):
    binary = pathlib.Path(tempfile.gettempdir()) / "korval_gmsh_import_bench"
    sources = [str(p) for pattern in ("core/io/gmsh*.cpp", "core/mesh/*.cpp", "core/geometry/*.cpp")
               for p in sorted(ROOT.glob(pattern))]
    subprocess.run(["g++", "-std=c++20", "-O2", "-I" + str(ROOT / "core"), str(ROOT / "bench/gmsh_import.cpp"),
                    *sources, str(ROOT / "core/io/text_encoding.cpp"), str(ROOT / "core/error.cpp"),
                    str(ROOT / "core/text.cpp"), "-lpolyclipping", "-o", str(binary)], check=True)
    return subprocess.run([str(binary), path], capture_output=True, text=True, check=True).stdout.strip()


def main():
    elements = float(sys.argv[1]) if len(sys.argv) > 1 else 1.2e6
    rounds = 2  # the two solves alternate, and each keeps its best time: the machine is shared
    warpings, references = [], []
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "rectangle_t6.msh")
        count, written_in = child(WRITE, path, elements)
        file_mb = os.path.getsize(path) / 2**20
        print(f"gmsh: {count} six-node triangles, {file_mb:.1f} MB, meshed and written in {written_in:.1f} s")
        print("engine, same file:\n  " + engine_split(path).replace("\n", "\n  "))
        for round in range(rounds):
            n_elements, n_nodes, seconds, added_mb, warping, j = child(IMPORT, path)
            if round == 0:
                print(f"import_gmsh: {n_elements} elements, {n_nodes} nodes in {seconds:.3f} s (target < 2 s); "
                      f"peak memory +{added_mb:.1f} MB = {added_mb / file_mb:.2f} x the file (target < 2.5 x)")
            n, solve, props = child(ANALYZE, n_elements)
            warpings.append(warping)
            references.append(solve + props)
            print(f"round {round + 1}: Mesh.warping() {warping:.2f} s (J = {j:.6g}); Section.analyze on {n:.0f} "
                  f"elements: solve {solve:.2f} s + properties {props:.2f} s")
    print(f"best: Mesh.warping() {min(warpings):.2f} s, analyze's solve and properties {min(references):.2f} s; "
          f"ratio {min(warpings) / min(references):.2f} (target <= 1.2)")


if __name__ == "__main__":
    main()
