#!/usr/bin/env bash
# Builds a libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs it: scripts/fuzz.sh dxf|gmsh|geometry [seconds] [workers]
#
#   dxf       any bytes as a drawing, read and assembled into a Geometry by the real
#             region builder (tests/fuzz/dxf_fuzz.cpp)
#   gmsh      any bytes as a mesh file, through the whole import (gmsh_fuzz.cpp)
#   geometry  regions from a stream of coordinates, booleans and offset (geometry_fuzz.cpp)
#
# The engine sources of a target are those its list tests/fuzz/<target>.sources names;
# the normal build links the same list with a replay driver, and the test suite replays
# the seeds through it.
#
# Seeds: tests/fuzz/make_seeds.py writes them afresh on every run into
# build/fuzz/<target>/seeds, with the producers that setup.sh installs in the virtual
# environment: for dxf, ezdxf drawings of every entity kind (text and binary, R12 to
# R2018, UTF-16 and a legacy code page) and DXB files; for gmsh, gmsh meshes of three-
# and six-node triangles with and without physical tags (format 2.2, plus a format-4
# and a binary file); for geometry, streams of a few plain shapes. The corpus grows in
# build/fuzz/<target>/corpus and is kept between runs; the workers' logs are
# build/fuzz/<target>/fuzz-<n>.log. At the end, the coverage that corpus and seeds reach
# is printed ("cov:" counts the instrumented points reached, of the total loaded).
#
# Needs clang 15 or later (Debian: apt-get install clang-16 libclang-rt-16-dev).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
venv="${KORVAL_VENV:-$root/.venv}"
target="${1:?usage: scripts/fuzz.sh dxf|gmsh|geometry [seconds] [workers]}"
seconds="${2:-600}"
workers="${3:-2}"
clang="$(command -v clang++-16 || command -v clang++)"
out="$root/build/fuzz/$target"
max_len=65536

if [[ "$target" == geometry ]]; then max_len=4096; fi

# The engine sources come from the target's list, which the normal build reads too.
list="$root/tests/fuzz/$target.sources"
if [[ ! -f "$list" ]]; then
    echo "unknown fuzz target $target (no tests/fuzz/$target.sources)" >&2
    exit 2
fi
sources=()
while IFS= read -r line || [[ -n "$line" ]]; do
    line="${line%%#*}"
    line="${line//[[:space:]]/}"
    [[ -n "$line" ]] || continue
    matches=("$root"/$line)
    if [[ ! -e "${matches[0]}" ]]; then
        echo "tests/fuzz/$target.sources: no source matches $line" >&2
        exit 2
    fi
    sources+=("${matches[@]}")
done < "$list"

mkdir -p "$out/corpus"
rm -rf "$out/seeds"
"$venv/bin/python" "$root/tests/fuzz/make_seeds.py" "$target" "$out/seeds"

"$clang" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/core" "$root/tests/fuzz/${target}_fuzz.cpp" "${sources[@]}" -lpolyclipping -o "$out/fuzz"

cd "$out"
./fuzz -max_total_time="$seconds" -workers="$workers" -jobs="$workers" \
    -max_len="$max_len" -print_final_stats=1 corpus seeds
./fuzz -runs=0 -max_len="$max_len" corpus seeds 2>&1 | grep -E "Loaded 1 modules|INITED"
