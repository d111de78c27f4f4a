import os
import subprocess
import sys

import pytest

# AddressSanitizer aborts the process when a throwing operator new fails, so tests of
# memory exhaustion cannot run in the sanitizer build.
requires_plain_allocator = pytest.mark.skipif(
    os.environ.get("KORVAL_SANITIZED") == "1",
    reason="the sanitizer's allocator aborts instead of throwing std::bad_alloc",
)



@pytest.fixture(scope="session")
def ext():
    """The test-only extension (built with KORVAL_TESTING=ON)."""
    import korval._korval_test as module

    return module


@pytest.fixture(scope="session")
def outputs_by_workers():
    """Runs a Python script in a fresh process with one worker, then with eight, and
    returns what each printed: parallel work must give the same bits either way."""

    def run(script):
        outputs = []
        for workers in ("1", "8"):
            env = dict(os.environ, OMP_NUM_THREADS=workers)
            done = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True, check=True)
            outputs.append(done.stdout)
        return outputs

    return run
