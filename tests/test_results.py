"""Results as Python objects: getters, tuples, lists, optional values and arrays."""

import math

import numpy as np
import pytest

import korval._korval_test as ext


def make(value=1.5, maybe=None, series=(1.0, 2.0), count=7):
    return ext.make_sample(value, True, "label é", maybe, list(series), (1.0, 2.0, 3.0), count)


def test_scalar_getters():
    sample = make()
    assert sample.value == 1.5 and type(sample.value) is float
    assert sample.flag is True
    assert sample.label == "label é"
    assert sample.maybe is None
    assert make(maybe=2.5).maybe == 2.5
    assert sample.count == 7 and type(sample.count) is int
    assert make(count=2**64 - 1).count == 2**64 - 1
    assert sample.triple == (1.0, 2.0, 3.0)


@pytest.mark.parametrize("value", [float("nan"), float("inf"), -float("inf"), -0.0, 5e-324])
def test_doubles_read_back_exactly(value):
    read = make(value=value).value
    if math.isnan(value):
        assert math.isnan(read)
    else:
        assert read == value and math.copysign(1.0, read) == math.copysign(1.0, value)


def test_vector_attribute_gives_a_fresh_independent_array_each_read():
    sample = make(series=(1.0, 2.0, 3.0))
    first = sample.series
    second = sample.series
    assert first is not second
    assert first.dtype == np.float64 and first.shape == (3,) and first.flags.writeable
    assert first.flags.c_contiguous
    first[0] = 99.0
    assert sample.series[0] == 1.0
    assert make(series=()).series.shape == (0,)


@pytest.mark.parametrize("n", [0, 1, 5])
def test_arrays_shapes_and_types(n):
    values = ext.float_array_of(n)
    assert values.dtype == np.float64 and values.shape == (n,)
    assert list(values) == [i * 0.5 for i in range(n)]
    nodes = ext.node_array_of(n)
    assert nodes.dtype == np.float64 and nodes.shape == (n, 2)
    assert [tuple(row) for row in nodes] == [(float(i), -float(i)) for i in range(n)]
    elements = ext.element_array_of(n)
    assert elements.dtype == np.uint64 and elements.shape == (n, 6)
    assert elements.flatten().tolist() == list(range(6 * n))
    for array in (values, nodes, elements):
        assert array.flags.writeable and array.flags.c_contiguous


def test_array_buffer_outlives_the_call():
    nodes = ext.node_array_of(1000)
    del_base = nodes.base
    assert del_base is not None
    total = float(nodes.sum())
    nodes2 = nodes.copy()
    del nodes
    import gc

    gc.collect()
    assert float(nodes2.sum()) == total


def test_nested_lists_and_tuples():
    contours = [[(0.0, 0.0), (1.0, 0.0), (0.5, 1.0)], []]
    assert ext.take_contours(contours) == contours
    assert type(ext.take_point((1, 2))) is tuple
