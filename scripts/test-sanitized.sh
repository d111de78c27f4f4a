#!/usr/bin/env bash
# Builds korval with AddressSanitizer and UndefinedBehaviorSanitizer (build/asan),
# runs the whole test suite against it, then restores the normal build.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
venv="${KORVAL_VENV:-$root/.venv}"
cd "$root"

restore() {
    "$venv/bin/python" -m pip install -q --disable-pip-version-check --no-build-isolation \
        -Ccmake.define.KORVAL_TESTING=ON -e "$root"
}
trap restore EXIT

"$venv/bin/python" -m pip install -q --disable-pip-version-check --no-build-isolation \
    -Cbuild-dir=build/asan -Ccmake.build-type=RelWithDebInfo \
    -Ccmake.define.KORVAL_TESTING=ON -Ccmake.define.KORVAL_SANITIZE=ON -e "$root" || exit 1

# Leaks are reported when each Python process exits (child processes too), and make
# it exit with an error. Python objects come from the C allocator (PYTHONMALLOC=malloc)
# so that the leak scan reads them: what a live object owns is then reachable, and an
# object whose reference we leak is not. The suppressions cover only the interpreter's
# own allocations.
runtime="$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
KORVAL_SANITIZED=1 LD_PRELOAD="$runtime" PYTHONMALLOC=malloc ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=0:allocator_may_return_null=1" \
    LSAN_OPTIONS="suppressions=$root/tests/lsan-interpreter.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$venv/bin/python" -m pytest -q -p no:cacheprovider "$@"
status=$?
[[ $status -eq 5 ]] && status=0
exit $status
