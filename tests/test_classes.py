"""Type objects built from class tables: names, flags, docstrings, refusals."""

import weakref

import pytest

import korval._korval as k
import korval._korval_test as ext

SQUARE = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]


def sample():
    return ext.make_sample(1.5, True, "label", None, [1.0, 2.0], (1.0, 2.0, 3.0), 7)


@pytest.mark.parametrize("cls", [ext.Shape, ext.Sample, ext.Deck, k.WallMode, k.Governing, k.Disposition])
def test_names_and_module(cls):
    assert cls.__module__ == "builtins"
    assert cls.__qualname__ == cls.__name__
    assert repr(cls) == f"<class 'builtins.{cls.__name__}'>"


@pytest.mark.parametrize("cls", [ext.Shape, ext.Sample, k.WallMode])
def test_classes_cannot_be_subclassed(cls):
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


@pytest.mark.parametrize("cls", [ext.Sample, k.WallMode, k.Governing, k.Disposition])
def test_classes_without_constructor_refuse_calls(cls):
    message = f"cannot create 'builtins.{cls.__name__}' instances"
    with pytest.raises(TypeError, match=f"^{message}$"):
        cls()
    with pytest.raises(TypeError, match=f"^{message}$"):
        cls(1)


def test_instances_are_read_only_without_dict_or_weakref():
    obj = sample()
    with pytest.raises(AttributeError):
        obj.value = 2.0
    with pytest.raises(AttributeError):
        obj.new_name = 1
    with pytest.raises(AttributeError):
        del obj.value
    with pytest.raises(TypeError):
        weakref.ref(ext.Shape([SQUARE]))
    assert not hasattr(obj, "__dict__")


def test_docstrings_and_text_signatures():
    assert ext.Shape.__text_signature__ == "(outers, holes=None)"
    assert ext.Shape.__doc__ == "A stand-in region."
    assert ext.Sample.__text_signature__ is None
    assert ext.Sample.__doc__ == "A record with one field of every reader type."
    assert ext.Deck.__doc__ == ""  # a constructor signature with an empty doc text
    assert ext.Shape.rotate.__text_signature__ == "($self, angle, rot_point=None)"
    assert ext.Shape.contours.__doc__ == "Returns (outers, holes)."
    assert ext.take_float.__text_signature__ == "(value)"
    assert ext.take_float.__doc__ is None
    assert ext.take_float.__module__ == "korval._korval_test"
    assert ext.Sample.value.__doc__ == "A double."
    assert ext.Sample.flag.__doc__ is None


def test_number_operator_returns_not_implemented_for_other_types():
    shape = ext.Shape([SQUARE])
    assert type(shape & shape) is ext.Shape
    with pytest.raises(TypeError, match="unsupported operand"):
        shape & 5
    with pytest.raises(TypeError, match="unsupported operand"):
        5 & shape


def test_constructor_moves_the_record_in():
    shape = ext.Shape([SQUARE], holes=[SQUARE[:3]])
    outers, holes = shape.contours()
    assert outers == [SQUARE]
    assert holes == [SQUARE[:3]]
