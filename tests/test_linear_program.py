"""The sizer's linear program against the dense reference and SciPy's optimal costs."""

import numpy as np
import pytest
from scipy.optimize import linprog

import korval._korval_test as ext

COST_TOL = 1e-7  # relative to the cost's magnitude; SciPy's HiGHS works to ~1e-9


def random_program(rng, kind):
    m, n = rng.integers(1, 7), rng.integers(2, 9)
    rows = rng.integers(-3, 4, size=(m, n)).astype(float)
    rows[rng.random((m, n)) < 0.3] = 0.0
    costs = rng.integers(0, 4, size=n).astype(float)
    if kind == "degenerate":
        rhs = rng.integers(-2, 3, size=m).astype(float)
        rhs[rng.random(m) < 0.5] = 0.0
    elif kind == "unbounded":
        costs[rng.integers(0, n)] = -1.0
        rhs = rng.integers(-4, 5, size=m).astype(float)
    else:  # infeasible: a row repeated with another right-hand side
        rhs = rng.integers(-4, 5, size=m).astype(float)
        rows = np.vstack([rows, rows[0]])
        rhs = np.append(rhs, rhs[0] + 1.0)
    return costs, rows, rhs


@pytest.mark.parametrize("kind", ["degenerate", "unbounded", "infeasible"])
def test_random_programs_match_the_reference_and_scipy(kind):
    rng = np.random.default_rng(7)
    outcomes = {0: 0, 2: 0, 3: 0}
    for _ in range(300):
        costs, rows, rhs = random_program(rng, kind)
        args = (costs.tolist(), rows.tolist(), rhs.tolist())
        x, pivots = ext.linear_program(*args)
        x_dense, pivots_dense = ext.linear_program(*args, dense=True)
        assert pivots == pivots_dense
        assert (x is None) == (x_dense is None)
        if x is not None:
            assert np.array_equal(np.array(x), np.array(x_dense))
        scipy = linprog(costs, A_eq=rows, b_eq=rhs, bounds=(0, None), method="highs")
        outcomes[scipy.status] = outcomes.get(scipy.status, 0) + 1
        if scipy.status == 0:
            assert x is not None
            x = np.array(x)
            assert x.min() >= -1e-9 and rows @ x == pytest.approx(rhs, abs=1e-9)
            assert costs @ x == pytest.approx(scipy.fun, rel=COST_TOL, abs=COST_TOL)
        else:
            assert x is None
    # Each kind yields its own outcome often (0 optimal, 2 infeasible, 3 unbounded).
    assert outcomes[{"degenerate": 0, "infeasible": 2, "unbounded": 3}[kind]] > 30


@pytest.mark.parametrize(
    "costs, rows, rhs, expected",
    [
        ([-1.0, 2.0], [], [], [0.0, 0.0]),                          # no row: zeros, whatever the costs
        ([1.0, 0.0, 0.0], [[1, 1, 0], [1, 0, -1]], [1, 2], None),   # needs s1 + s2 = -1
        ([0.0, -1.0], [[1.0, 0.0]], [3.0], None),                   # x1 unbounded below in cost
        ([1.0, 2.0, 0.0], [[-1, -1, 1], [-1, 1, 0]], [-3, -1], [2.0, 1.0, 0.0]),  # rows taken negated
    ],
)
def test_small_programs(costs, rows, rhs, expected):
    x, _ = ext.linear_program(costs, rows, rhs)
    assert x == expected
