"""The enumeration classes WallMode, Governing and Disposition."""

import pytest

from korval import Disposition, Governing, WallMode

ALL = [
    (WallMode, ["Stricte", "Parois"]),
    (Governing, ["SpacingMax", "DiameterMax", "SpacingMin", "LayersExhausted", "AreaMin", "Corners"]),
    (Disposition, ["Top", "Bottom", "Side", "Peripheral"]),
]


@pytest.mark.parametrize("cls, names", ALL)
def test_values_are_shared_instances_numbered_in_order(cls, names):
    for number, name in enumerate(names):
        value = getattr(cls, name)
        assert type(value) is cls
        assert value is getattr(cls, name)
        assert int(value) == number
        assert repr(value) == f"{cls.__name__}.{name}"
        assert value == number and number == value and value != number + 1
        assert value == value and not (value != value)


@pytest.mark.parametrize("cls, names", ALL)
def test_ordering_and_hashing_are_refused(cls, names):
    first, second = getattr(cls, names[0]), getattr(cls, names[1])
    for compare in (lambda a, b: a < b, lambda a, b: a <= b, lambda a, b: a > b, lambda a, b: a >= b):
        with pytest.raises(TypeError):
            compare(first, second)
    with pytest.raises(TypeError):
        hash(first)


def test_comparisons_across_classes_and_types():
    assert not (Disposition.Top == WallMode.Stricte)
    assert Disposition.Top != WallMode.Stricte
    assert Governing.Corners == 5 and 5 == Governing.Corners
    assert not (Governing.Corners == "5")
    assert not (Governing.Corners == 5.0)  # a float has no integer index
    assert Governing.AreaMin != Governing.Corners
    assert Disposition.Side == True + 1  # noqa: E712 - bool is an int
    assert Disposition.Top != 2**70  # beyond 64 bits: not an integer of the range


def test_int_of_values():
    assert int(Disposition.Side) == 2
    assert [int(v) for v in (Governing.SpacingMax, Governing.Corners)] == [0, 5]
