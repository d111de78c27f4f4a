"""DXF import of large drawings: time of each stage (read, stitch, region build).

Run: .venv/bin/python bench/dxf.py   (needs ezdxf and the test extension)
"""

import math
import random
import tempfile
import time
from pathlib import Path

import ezdxf

import korval as k
import korval._korval_test as ext


def ring_points(n, radius, wobble):
    return [
        (radius * (1 + wobble * math.sin(17 * t)) * math.cos(t), radius * (1 + wobble * math.sin(17 * t)) * math.sin(t))
        for t in (2 * math.pi * i / n for i in range(n))
    ]


def ring_with_hole(path, lines):
    """One outline and one hole, drawn as `lines` LINE entities in shuffled order."""
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    segments = []
    for points in (ring_points(lines // 2, 1000.0, 0.05), ring_points(lines // 2, 400.0, 0.02)):
        segments += [(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]
    random.Random(1).shuffle(segments)
    for a, b in segments:
        msp.add_line(a, b)
    doc.saveas(path)


def separate_squares(path, count):
    """`count` unit squares side by side, as four LINEs each."""
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    for i in range(count):
        x = 2.0 * i
        for a, b in (((x, 0), (x + 1, 0)), ((x + 1, 0), (x + 1, 1)), ((x + 1, 1), (x, 1)), ((x, 1), (x, 0))):
            msp.add_line(a, b)
    doc.saveas(path)


def report(name, path):
    start = time.perf_counter()
    geometry = k.import_dxf(str(path))
    total = time.perf_counter() - start
    read, stitch, build = ext.dxf_stage_times(str(path))
    print(f"{name:32s} total {total:7.3f} s | read {read:6.3f}  stitch {stitch:6.3f}  region {build:7.3f}"
          f" | area {geometry.area:.1f}")


def main():
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        ring_with_hole(folder / "ring.dxf", 100_000)
        report("ring with hole, 1e5 LINEs", folder / "ring.dxf")
        for count in (250, 1000, 2500):
            separate_squares(folder / "squares.dxf", count)
            report(f"{count} squares, {4 * count} LINEs", folder / "squares.dxf")
    print("Separate loops are united one after another, each union re-snapping the whole "
          "region: the region build grows with the square of the number of loops.")


if __name__ == "__main__":
    main()
