import pytest


@pytest.fixture(scope="session")
def ext():
    """The test-only extension (built with KORVAL_TESTING=ON)."""
    import korval._korval_test as module

    return module
