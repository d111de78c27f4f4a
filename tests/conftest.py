import os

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
