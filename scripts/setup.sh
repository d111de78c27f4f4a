#!/usr/bin/env bash
# Installs everything korval needs on a fresh Debian machine (as root), into the
# virtual environment .venv at the project root (override with KORVAL_VENV), then
# builds and installs the package in editable mode with the test extension.
#
# Re-running it is cheap: packages already present are skipped and the build
# directory (build/<wheel tag>) is reused, so only changed sources are recompiled.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
venv="${KORVAL_VENV:-$root/.venv}"
python="${KORVAL_PYTHON:-python3.11}"

# The reference BLAS and LAPACK serve CHOLMOD's dense kernels. Analyses run from several
# threads at once, so the BLAS must be safe to call concurrently: the serial OpenBLAS is
# not (its buffer pool is unlocked; two analyses corrupt each other's factors). The
# pthread build is safe but serialises concurrent factorisations on its locks: 64
# analyses on 8 workers ran 1.3x faster than on one, against 6.6x with the reference
# BLAS, which is about 2x slower only on a single factorisation of 2e5 elements.
system_packages=(build-essential libsuitesparse-dev libeigen3-dev libpolyclipping-dev libblas3 liblapack3)
# The tests write their mesh files with gmsh from PyPI, whose library links the X11
# and OpenGL client libraries even when it runs without a display.
system_packages+=(libglu1-mesa libgl1 libx11-6 libxext6 libxrender1 libxcursor1 libxfixes3 libxft2 libxinerama1
                  libfontconfig1)
missing=()
for package in "${system_packages[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# Another BLAS installed later would take over the alternatives in automatic mode.
arch_dir="/usr/lib/$(gcc -print-multiarch)"
for pair in blas/libblas.so.3 lapack/liblapack.so.3; do
    update-alternatives --set "${pair#*/}-$(gcc -print-multiarch)" "$arch_dir/$pair" >/dev/null
done

if [[ ! -x "$venv/bin/python" ]]; then
    "$python" -m venv "$venv"
fi
"$venv/bin/python" -m pip install -q --disable-pip-version-check \
    "scikit-build-core>=0.10" "cmake>=3.26" ninja numpy pytest hypothesis mpmath ezdxf gmsh scipy

# Editable install: the extension builds into build/<tag>, sources stay in place.
"$venv/bin/python" -m pip install -q --disable-pip-version-check --no-build-isolation \
    -Ccmake.define.KORVAL_TESTING=ON ${KORVAL_BUILD_ARGS:-} -e "$root"
