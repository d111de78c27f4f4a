"""Analyses run from several Python threads at once: every call that releases the
interpreter lock gives the same bits as when the calls run one after another, and a
first use from two threads at once does not hang."""

import struct
import subprocess
import sys
import threading

import gmsh
import numpy as np
import pytest

import korval as k

THREADS = 4
ROUNDS = 3

STEEL = k.Material("steel", 200000.0, 0.3, 355.0, 7.85e-6)
ALUMINIUM = k.Material("aluminium", 70000.0, 0.33, 200.0, 2.7e-6)
LOAD = dict(n=1e4, vx=2e3, vy=3e3, mxx=1e6, myy=-2e5, mzz=5e5)


def bits(value, depth=0):
    """A comparable image of a result down to the last bit of every float: arrays by
    their bytes, records by their public attributes and argument-free methods."""
    if isinstance(value, float):
        return struct.pack("<d", value)
    if value is None or isinstance(value, (bool, int, str)):
        return value
    if isinstance(value, np.ndarray):
        return value.dtype.str, value.shape, value.tobytes()
    if isinstance(value, (list, tuple)):
        return tuple(bits(item, depth + 1) for item in value)
    if hasattr(value, "keys"):
        return tuple((key, bits(value.get(key), depth + 1)) for key in value.keys())
    assert depth < 6, f"unexpectedly deep result {value!r}"
    image = []
    for name in dir(value):
        if name.startswith("_"):
            continue
        member = getattr(value, name)
        if type(member) is type(value):
            continue  # the variants of an enumeration
        if callable(member):
            if getattr(member, "__text_signature__", None) == "($self)":
                image.append((name, bits(member(), depth + 1)))
        else:
            image.append((name, bits(member, depth + 1)))
    return type(value).__name__, tuple(image)


def assert_same_bits_from_threads(calls):
    """Runs `calls` (name -> callable) one after another, then from THREADS threads at
    once, each thread in its own order, for ROUNDS rounds."""
    expected = {name: bits(call()) for name, call in calls.items()}
    names = list(calls)
    for _ in range(ROUNDS):
        start = threading.Barrier(THREADS)
        got = [dict() for _ in range(THREADS)]
        failures = []

        def work(index):
            try:
                start.wait()
                for name in names[index:] + names[:index]:
                    got[index][name] = bits(calls[name]())
            except BaseException as error:  # noqa: B036 - reported on the main thread
                failures.append(error)

        threads = [threading.Thread(target=work, args=(index,)) for index in range(THREADS)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert not failures, failures
        for result in got:
            differing = sorted(name for name in names if result[name] != expected[name])
            assert not differing, f"results differ from the sequential ones: {differing}"


def test_single_material_calls_from_threads():
    geometry = k.library.i_section(300.0, 150.0, 10.7, 7.1, 15.0, 8)
    section = k.Section(geometry, STEEL)
    solved = section.analyze(40.0)
    points = [tuple(p) for p in solved.mesh_nodes()[::97]]
    assert_same_bits_from_threads({
        "analyze": lambda: section.analyze(40.0),
        "analyze_adaptive": lambda: section.analyze_adaptive(80.0, 1e-2, 3),
        "warping_regions": lambda: section.warping_regions(40.0),
        "torsion_constant": lambda: section.torsion_constant(40.0),
        "stress": lambda: solved.stress(**LOAD),
        "stress_at": lambda: solved.stress_at(points, **LOAD),
    })


def test_composite_calls_from_threads():
    steel = k.Geometry([[(0, 0), (100, 0), (100, 20), (0, 20)]])
    aluminium = k.Geometry([[(0, 20), (100, 20), (100, 60), (0, 60)]])
    section = k.CompositeSection(k.CompoundGeometry([k.MaterialRegion(steel, STEEL),
                                                     k.MaterialRegion(aluminium, ALUMINIUM)]))
    sizes = [6.0, 10.0]
    solved = section.analyze(sizes)
    points = [tuple(p) for p in solved.mesh_nodes()[::53]]
    assert_same_bits_from_threads({
        "analyze": lambda: section.analyze(sizes),
        "warping": lambda: section.warping(sizes),
        "stress": lambda: solved.stress(**LOAD),
        "stress_at": lambda: solved.stress_at(points, **LOAD),
    })


@pytest.fixture(scope="module")
def gmsh_mesh(tmp_path_factory):
    """A six-node mesh of two tagged squares, written by gmsh."""
    path = tmp_path_factory.mktemp("threads") / "squares.msh"
    gmsh.initialize(readConfigFiles=False, interruptible=False)
    try:
        gmsh.option.setNumber("General.Terminal", 0)
        gmsh.option.setNumber("Mesh.MshFileVersion", 2.2)
        gmsh.model.add("squares")
        squares = [gmsh.model.occ.addRectangle(x, 0, 0, 50, 50) for x in (0, 50)]
        gmsh.model.occ.removeAllDuplicates()
        gmsh.model.occ.synchronize()
        for tag, square in enumerate(squares, start=1):
            gmsh.model.addPhysicalGroup(2, [square], tag)
        gmsh.option.setNumber("Mesh.MeshSizeMax", 3.0)
        gmsh.model.mesh.generate(2)
        gmsh.model.mesh.setOrder(2)
        gmsh.write(str(path))
    finally:
        gmsh.finalize()
    return k.import_gmsh(str(path))


def test_gmsh_mesh_warping_from_threads(gmsh_mesh):
    assert_same_bits_from_threads({
        "warping": lambda: gmsh_mesh.warping(0.3),
        "warping_no_poisson": lambda: gmsh_mesh.warping(),
    })


FIRST_USE_FROM_TWO_THREADS = """
import sys, threading
import korval
assert "numpy" not in sys.modules
solved = korval.Section(korval.library.rectangular_section(100.0, 50.0)).analyze(200.0)
peaks = []
def read():
    peaks.append(float(solved.stress(mxx=1e6)["vm"].max()))
threads = [threading.Thread(target=read) for _ in range(2)]
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
assert len(peaks) == 2 and peaks[0] == peaks[1], peaks
"""


@pytest.mark.parametrize("attempt", range(3))
def test_first_array_from_two_threads_does_not_hang(attempt):
    # The first array conversion imports NumPy, which releases the interpreter lock
    # while the other thread asks for the same bridge.
    subprocess.run([sys.executable, "-c", FIRST_USE_FROM_TWO_THREADS], check=True, timeout=60)
