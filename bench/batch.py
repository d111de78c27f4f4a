"""Throughput of many analyses on a thread pool.

64 sections of about 2e4 elements each (rolled I-sections, hollow sections and plates
of varied proportions), each analysed with `Section.analyze` and read for its warping
results, on a `concurrent.futures.ThreadPoolExecutor` of 1, 2, 4 and 8 workers. Each
pool size runs in a fresh process, under `OMP_NUM_THREADS=1` (one worker thread per
analysis) and under the environment as given (the worker pool's default size). Reports
the wall time, the sections per second and the speed-up over one worker, and checks
that every result has the bits of the one-worker run.

Run: .venv/bin/python bench/batch.py [elements_per_section] [sections]
"""

import json
import os
import subprocess
import sys

CHILD = """
import concurrent.futures, json, struct, sys, time
from korval import Section, library
workers, elements, count = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
makers = [
    lambda s: library.i_section(200.0 + 20.0 * s, 100.0 + 10.0 * s, 8.0 + s, 5.6 + 0.5 * s, 12.0, 8),
    lambda s: library.rectangular_hollow_section(150.0 + 20.0 * s, 100.0, 6.0 + s, 12.0, 8),
    lambda s: library.circular_hollow_section(200.0 + 15.0 * s, 8.0 + s, 64),
    lambda s: library.rectangular_section(300.0, 20.0 + 10.0 * s),
]
geometries = [makers[i % len(makers)](i // len(makers)) for i in range(count)]

def analyse(geometry):
    solved = Section(geometry).analyze(2.0 * geometry.area / elements)
    w = solved.warping()
    return solved.n_elements, struct.pack("<3d", w.j, w.cw, w.a_sx).hex()

analyse(library.rectangular_section(10.0, 10.0))  # one-time set-up out of the timing
start, cpu = time.perf_counter(), time.process_time()
with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
    results = list(pool.map(analyse, geometries))
wall, cpu = time.perf_counter() - start, time.process_time() - cpu
print(json.dumps({"wall": wall, "cpu": cpu, "results": results}))
"""


def run(workers, elements, count, omp):
    env = dict(os.environ)
    if omp is not None:
        env["OMP_NUM_THREADS"] = str(omp)
    out = subprocess.run([sys.executable, "-c", CHILD, str(workers), str(elements), str(count)],
                         capture_output=True, text=True, check=True, env=env)
    return json.loads(out.stdout)


def main():
    elements = float(sys.argv[1]) if len(sys.argv) > 1 else 2e4
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 64
    print(f"{count} sections of about {elements:.0f} elements, {os.cpu_count()} hardware threads")
    print(f"{'OMP_NUM_THREADS':>15s} {'workers':>7s} {'wall s':>8s} {'cpu s':>8s} {'sections/s':>10s} "
          f"{'speed-up':>8s} {'same bits':>9s}")
    for omp in (1, None):
        label = "1" if omp == 1 else os.environ.get("OMP_NUM_THREADS", "default")
        base = None
        for workers in (1, 2, 4, 8):
            result = run(workers, elements, count, omp)
            if base is None:
                base = result
                mean = sum(n for n, _ in result["results"]) / count
                print(f"{'':15s} mean elements per section: {mean:.0f}")
            same = result["results"] == base["results"]
            print(f"{label:>15s} {workers:7d} {result['wall']:8.2f} {result['cpu']:8.2f} "
                  f"{count / result['wall']:10.2f} {base['wall'] / result['wall']:8.2f} {str(same):>9s}")


if __name__ == "__main__":
    main()
