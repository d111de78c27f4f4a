"""Runs the C++ engine tests (tests/cpp) one by one through the test extension."""

import pytest

import korval._korval_test as ext

ENGINE_TESTS = ext.engine_test_names()


@pytest.mark.parametrize("name", ENGINE_TESTS)
def test_engine(name):
    failure = ext.run_engine_test(name)
    assert failure is None, failure


def test_engine_tests_are_registered():
    assert "dense_one_by_one" in ENGINE_TESTS
