"""The fuzz targets of tests/fuzz, linked by the build with a replay driver in place of
libFuzzer from only the engine sources their lists name, run on the seeds that
make_seeds.py writes: a target that no longer links from its list, that crashes on a
seed or returns non-zero fails here."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

FUZZ = Path(__file__).parent / "fuzz"
TARGETS = sorted(path.stem for path in FUZZ.glob("*.sources"))

# The build tools and the seed producers are not under test: they run without the
# sanitizer runtime that a sanitized test run preloads (the compiler's own leaks would
# fail it).
SANITIZER_VARIABLES = ("LD_PRELOAD", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "PYTHONMALLOC")


def plain_environment():
    return {name: value for name, value in os.environ.items() if name not in SANITIZER_VARIABLES}


def cmake_of(build):
    """The cmake that configured the build."""
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        if line.startswith("CMAKE_COMMAND:"):
            return line.partition("=")[2]
    raise AssertionError(f"no CMAKE_COMMAND in {build / 'CMakeCache.txt'}")


def test_every_fuzz_target_has_a_source_list():
    harnesses = sorted(path.stem.removesuffix("_fuzz") for path in FUZZ.glob("*_fuzz.cpp"))
    assert harnesses == ["dxf", "geometry", "gmsh"]
    assert TARGETS == harnesses


@pytest.mark.parametrize("target", TARGETS)
def test_fuzz_target_links_from_its_list_and_replays_its_seeds(target, ext, tmp_path):
    build = Path(ext.build_directory)
    # Built here rather than trusted: a binary left by an earlier build would hide a list
    # that no longer links (the build reconfigures itself when a list changes).
    built = subprocess.run([cmake_of(build), "--build", str(build), "--target", f"korval_fuzz_replay_{target}"],
                           capture_output=True, text=True, env=plain_environment())
    assert built.returncode == 0, (f"the {target} fuzz target does not link from tests/fuzz/{target}.sources:\n"
                                   f"{built.stdout[-6000:]}{built.stderr[-3000:]}")

    seeds = tmp_path / "seeds"
    subprocess.run([sys.executable, str(FUZZ / "make_seeds.py"), target, str(seeds)], check=True,
                   capture_output=True, env=plain_environment())
    count = len(list(seeds.iterdir()))
    assert count >= 7

    replayed = subprocess.run([str(build / f"korval_fuzz_replay_{target}"), str(seeds)], capture_output=True,
                              text=True)
    # The driver names each input on stderr before replaying it: the last name is the culprit.
    assert replayed.returncode == 0, f"the {target} fuzz target failed on a seed:\n{replayed.stderr[-3000:]}"
    assert replayed.stdout == f"replayed {count} inputs\n"
