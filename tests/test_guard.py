"""The guarded call entry: engine errors, internal failures, memory exhaustion."""

import subprocess
import sys

import pytest

import korval._korval as k
import korval._korval_test as ext

PREFIXES = [
    "degenerate polygon: ",
    "non-positive material area: ",
    "mesh refinement did not converge: ",
    "empty mesh: ",
    "singular warping system: ",
    "point outside section domain: ",
    "import error: ",
    "unsupported operation: ",
    "invalid wall graph: ",
]


@pytest.mark.parametrize("kind, prefix", list(enumerate(PREFIXES)))
def test_engine_errors_become_korval_error_with_prefix(kind, prefix):
    with pytest.raises(k.KorvalError) as info:
        ext.engine_error_of(kind, "contour has 2 vertices (minimum 3)")
    assert info.value.args == (prefix + "contour has 2 vertices (minimum 3)",)
    with pytest.raises(k.KorvalError) as info:
        ext.engine_error_of(kind, "")
    assert str(info.value) == prefix


def test_prefixes_are_distinct_and_none_starts_another():
    for a in PREFIXES:
        for b in PREFIXES:
            assert a == b or not b.startswith(a)


def test_korval_error_is_caught_as_exception_only():
    with pytest.raises(Exception):
        ext.engine_error_of(0, "x")
    for other in (ValueError, RuntimeError):
        with pytest.raises(k.KorvalError):
            try:
                ext.engine_error_of(0, "x")
            except other:  # pragma: no cover - must not match
                pytest.fail(f"caught by {other.__name__}")


def test_dense_solver_through_the_binding():
    assert ext.dense_solve([2.0], [4.0], 1) == [2.0]
    with pytest.raises(k.KorvalError, match="^singular warping system: dense system is numerically singular$"):
        ext.dense_solve([1.0, 2.0, 1.0, 2.0], [1.0, 1.0], 2)


def test_internal_failure_raises_the_panic_exception(capfd):
    with pytest.raises(BaseException) as info:
        ext.panic_with("non-empty region")
    panic_type = type(info.value)
    assert not issubclass(panic_type, Exception)
    assert issubclass(panic_type, BaseException)
    assert info.value.args == ("non-empty region",)
    assert panic_type is not k.KorvalError and not hasattr(k, panic_type.__name__)
    assert "BaseException" in panic_type.__doc__
    report = capfd.readouterr().err
    assert "panicked at" in report and "non-empty region" in report
    # The module stays usable, and the panic type is made once.
    assert ext.take_float(1.0) == 1.0
    with pytest.raises(BaseException) as again:
        ext.panic_with("")
    assert type(again.value) is panic_type
    assert again.value.args[0]  # the generic message for a failure without text
    with pytest.raises(BaseException) as bare:
        ext.panic_without_text(0.0)
    assert type(bare.value) is panic_type and bare.value.args[0]


def test_memory_exhaustion_and_impossible_sizes():
    with pytest.raises(MemoryError):
        ext.exhaust_memory(0.0)  # std::bad_alloc thrown directly
    with pytest.raises(BaseException) as info:
        ext.oversize(2**63)
    assert not isinstance(info.value, Exception)


def test_failures_leave_exactly_one_exception_and_a_usable_module():
    for _ in range(3):
        with pytest.raises(k.KorvalError):
            ext.engine_error_of(2, "again")
    assert ext.take_text("ok") == "ok"


def test_panic_is_not_swallowed_by_except_exception():
    code = (
        "import korval._korval_test as ext\n"
        "try:\n"
        "    ext.panic_with('boom')\n"
        "except Exception:\n"
        "    print('caught')\n"
    )
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert result.returncode != 0
    assert "caught" not in result.stdout
    assert "boom" in result.stderr
