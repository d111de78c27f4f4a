#!/usr/bin/env bash
# Builds a libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs it: scripts/fuzz.sh dxf [seconds] [workers]
# Needs clang 15 or later (Debian: apt-get install clang-16). The corpus is kept in
# build/fuzz/<target>-corpus between runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh dxf|gmsh [seconds] [workers]}"
seconds="${2:-600}"
workers="${3:-2}"
clang="$(command -v clang++-16 || command -v clang++)"
out="$root/build/fuzz"
mkdir -p "$out/$target-corpus"

case "$target" in
    dxf) sources=("$root"/core/io/dxf_*.cpp "$root/core/io/dxb_reader.cpp" "$root/core/io/text_encoding.cpp"
                  "$root"/core/geometry/*.cpp) ;;
    gmsh) sources=("$root"/core/io/gmsh*.cpp "$root/core/io/text_encoding.cpp" "$root"/core/mesh/*.cpp
                   "$root/core/composite/vertex_pool.cpp"
                   "$root"/core/geometry/*.cpp) ;;
    *) echo "unknown fuzz target $target" >&2; exit 2 ;;
esac

"$clang" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/core" "$root/tests/fuzz/${target}_fuzz.cpp" "${sources[@]}" \
    "$root/core/error.cpp" "$root/core/text.cpp" -lpolyclipping -o "$out/$target-fuzz"

cd "$out"
"./$target-fuzz" -max_total_time="$seconds" -workers="$workers" -jobs="$workers" \
    -max_len=65536 -print_final_stats=1 "$target-corpus"
