#!/usr/bin/env bash
# Runs the whole test suite (engine tests run through the test extension).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
venv="${KORVAL_VENV:-$root/.venv}"
cd "$root"
"$venv/bin/python" -m pytest -q "$@"
status=$?
# pytest exits 5 when it collects no test: nothing failed.
[[ $status -eq 5 ]] && status=0
exit $status
