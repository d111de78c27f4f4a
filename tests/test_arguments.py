"""Argument parsing and extraction: messages, notes, order of checks, borrows."""

import threading
import time

import numpy as np
import pytest

import korval._korval_test as ext

Shape = ext.Shape
SQUARE = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]


def notes(error):
    return getattr(error, "__notes__", [])


@pytest.fixture
def shape():
    return Shape([SQUARE])


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda s: s.offset_perimeter(),
         "Shape.offset_perimeter() missing 1 required positional argument: 'amount'"),
        (lambda s: s.shift(1.0, 2.0, 3.0),
         "Shape.shift() takes 2 positional arguments but 3 were given"),
        (lambda s: s.rotate(1.0, None, 3.0),
         "Shape.rotate() takes from 1 to 2 positional arguments but 3 were given"),
        (lambda s: s.shift(1.0, dx=2.0), "Shape.shift() got multiple values for argument 'dx'"),
        (lambda s: s.shift(1.0, 2.0, dz=3.0), "Shape.shift() got an unexpected keyword argument 'dz'"),
        # Keywords are only looked at after the positional count has passed.
        (lambda s: s.shift(1.0, 2.0, 3.0, dz=1.0),
         "Shape.shift() takes 2 positional arguments but 3 were given"),
        (lambda s: s.shift(), "Shape.shift() missing 2 required positional arguments: 'dx' and 'dy'"),
        (lambda s: ext.make_sample(1.0, True, "x", None),
         "make_sample() missing 3 required positional arguments: 'series', 'triple', and 'count'"),
        (lambda s: ext.take_float(), "take_float() missing 1 required positional argument: 'value'"),
        (lambda s: ext.take_float(1.0, 2.0), "take_float() takes 1 positional arguments but 2 were given"),
        (lambda s: ext.take_optional(1.0, 2.0),
         "take_optional() takes from 0 to 1 positional arguments but 2 were given"),
        (lambda s: Shape(), "Shape.__new__() missing 1 required positional argument: 'outers'"),
        (lambda s: Shape([SQUARE], None, 1),
         "Shape.__new__() takes from 1 to 2 positional arguments but 3 were given"),
    ],
)
def test_call_matching_errors_are_type_errors_without_note(shape, call, message):
    with pytest.raises(TypeError) as info:
        call(shape)
    assert str(info.value) == message
    assert notes(info.value) == []


def test_one_positional_takes_was(shape):
    with pytest.raises(TypeError, match=r"^take_optional\(\) takes from 0 to 1 positional arguments but 2 were given$"):
        ext.take_optional(1, 2)
    with pytest.raises(TypeError, match="takes 1 positional arguments but 2 were given"):
        ext.take_text("a", "b")


def test_non_string_keyword_is_unexpected():
    with pytest.raises(TypeError, match=r"^take_float\(\) got an unexpected keyword argument '1'$"):
        ext.take_float(**{"value": 1.0, **{}}, **{"1": 2})


@pytest.mark.parametrize(
    "function, value, kind, message",
    [
        (ext.take_float, "a", TypeError, "must be real number, not str"),
        (ext.take_float, 10**400, OverflowError, "int too large to convert to float"),
        (ext.take_count, -3, OverflowError, None),
        (ext.take_count, 2**64, OverflowError, None),
        (ext.take_count, 2.5, TypeError, None),
        (ext.take_signed, 2**63, OverflowError, None),
        (ext.take_flag, 1, TypeError, "'int' object is not an instance of 'bool'"),
        (ext.take_flag, None, TypeError, "'None' is not an instance of 'bool'"),
        (ext.take_text, b"abc", TypeError, "'bytes' object is not an instance of 'str'"),
        (ext.take_text, "\ud800", UnicodeEncodeError, None),
        (ext.take_point, [1.0, 2.0], TypeError, "'list' object is not an instance of 'tuple'"),
        (ext.take_point, (1.0, 2.0, 3.0), ValueError,
         "expected tuple of length 2, but got tuple of length 3"),
        (ext.take_point, (1.0, "y"), TypeError, "must be real number, not str"),
        (ext.take_triple, (1.0, 2.0), ValueError, "expected tuple of length 3, but got tuple of length 2"),
        (ext.take_floats, "123", TypeError, "Can't extract `str` to `Vec`"),
        (ext.take_floats, {1.0: 2.0}, TypeError, "'dict' object is not an instance of 'Sequence'"),
        (ext.take_floats, {1.0}, TypeError, "'set' object is not an instance of 'Sequence'"),
        (ext.take_floats, (x for x in [1.0]), TypeError, "'generator' object is not an instance of 'Sequence'"),
        (ext.take_floats, [1.0, "b"], TypeError, "must be real number, not str"),
        (ext.take_contours, [[[0.0, 1.0]]], TypeError, "'list' object is not an instance of 'tuple'"),
        (ext.take_contours, [[(0.0, 1.0, 2.0)]], ValueError,
         "expected tuple of length 2, but got tuple of length 3"),
        (ext.take_contours, ["ab"], TypeError, "Can't extract `str` to `Vec`"),
        (ext.take_mapping, [("a", 1.0)], TypeError, "'list' object is not an instance of 'dict'"),
        (ext.take_mapping, {"a": "b"}, TypeError, "must be real number, not str"),
        (ext.take_mapping, {1: 1.0}, TypeError, "'int' object is not an instance of 'str'"),
    ],
)
def test_conversion_errors_carry_the_note(function, value, kind, message):
    with pytest.raises(kind) as info:
        function(value)
    if message is not None:
        assert str(info.value) == message
    assert notes(info.value) == ["while processing 'value'"]


@pytest.mark.parametrize(
    "function, value, expected",
    [
        (ext.take_float, 3, 3.0),
        (ext.take_float, True, 1.0),
        (ext.take_float, -1.0, -1.0),
        (ext.take_float, np.float32(0.5), 0.5),
        (ext.take_count, True, 1),
        (ext.take_count, 2**64 - 1, 2**64 - 1),
        (ext.take_count, np.int64(7), 7),
        (ext.take_signed, -(2**63), -(2**63)),
        (ext.take_flag, np.bool_(True), True),
        (ext.take_flag, False, False),
        (ext.take_text, "é\u00e9x", "é\u00e9x"),
        (ext.take_point, (1, 2.5), (1.0, 2.5)),
        (ext.take_triple, (1, 2, 3), (1.0, 2.0, 3.0)),
        (ext.take_floats, [], []),
        (ext.take_floats, range(3), [0.0, 1.0, 2.0]),
        (ext.take_floats, (1.5, 2), [1.5, 2.0]),
        (ext.take_floats, np.array([1.0, 2.0]), [1.0, 2.0]),
        (ext.take_counts, [0, 5], [0, 5]),
        (ext.take_optional, None, None),
        (ext.take_optional, 2, 2.0),
        (ext.take_mapping, {"b": 1, "a": 2.5}, [("b", 1.0), ("a", 2.5)]),
    ],
)
def test_conversions_accept(function, value, expected):
    assert function(value) == expected


def test_non_finite_floats_pass_unchanged():
    assert ext.take_float(float("inf")) == float("inf")
    assert ext.take_float(float("nan")) != ext.take_float(float("nan"))


def test_huge_length_hint_is_only_a_hint():
    class Liar:
        def __len__(self):
            return 2**62

        def __getitem__(self, index):
            if index < 3:
                return float(index)
            raise IndexError

    assert ext.take_floats(Liar()) == [0.0, 1.0, 2.0]

    class Broken(Liar):
        def __len__(self):
            raise RuntimeError("no length")

    assert ext.take_floats(Broken()) == [0.0, 1.0, 2.0]


def test_iteration_error_is_the_failure():
    class Failing:
        def __len__(self):
            return 2

        def __getitem__(self, index):
            raise KeyError("boom")

    with pytest.raises(KeyError) as info:
        ext.take_floats(Failing())
    assert notes(info.value) == ["while processing 'value'"]


def test_defaults_come_from_the_text_signature():
    assert ext.take_defaults(1.5) == "1.500000|64|None|brut|False"
    assert ext.take_defaults(1.5, scale=None, flag=True) == "1.500000|64|None|brut|True"
    assert ext.take_defaults(a=2, count=3, scale=0.5, word="net") == "2.000000|3|0.500000|net|False"
    assert ext.take_defaults.__text_signature__ == '(a, count=64, scale=None, word="brut", flag=False)'


def test_explicit_none_is_absent_only_for_optional_parameters(shape):
    assert shape.rotate(30.0, None) == shape.rotate(30.0) == [30.0]
    with pytest.raises(TypeError) as info:
        shape.offset_perimeter(1.0, None)
    assert notes(info.value) == ["while processing 'n_segments'"]


def test_first_failing_parameter_wins(shape):
    with pytest.raises(TypeError) as info:
        shape.shift("a", "b")
    assert notes(info.value) == ["while processing 'dx'"]
    with pytest.raises(TypeError) as info:
        shape.shift(1.0, "b")
    assert notes(info.value) == ["while processing 'dy'"]


def test_count_conversions(shape):
    assert shape.offset_perimeter(1.0, True) == [1.0, 1.0]
    with pytest.raises(OverflowError) as info:
        shape.offset_perimeter(1.0, -3)
    assert notes(info.value) == ["while processing 'n_segments'"]
    with pytest.raises(TypeError):
        shape.offset_perimeter(1.0, 2.5)


def test_object_arguments_are_type_checked():
    with pytest.raises(TypeError) as info:
        ext.hold_argument(None, 0.0)
    assert str(info.value) == "'None' is not an instance of 'Deck'"
    assert notes(info.value) == ["while processing 'deck'"]
    with pytest.raises(TypeError) as info:
        ext.hold_argument(Shape([SQUARE]), 0.0)
    assert str(info.value) == "'Shape' object is not an instance of 'Deck'"


def run_in_thread(target):
    thread = threading.Thread(target=target)
    thread.start()
    time.sleep(0.2)  # let it release the interpreter lock inside the call
    return thread


def test_borrowed_receiver_refuses_exclusive_use_while_the_lock_is_released():
    deck = ext.Deck(5)
    thread = run_in_thread(lambda: deck.hold(0.6))
    try:
        with pytest.raises(RuntimeError, match="^Already borrowed$") as info:
            deck.bump()
        assert notes(info.value) == []
        assert deck.counter == 5  # shared use proceeds in parallel
        assert deck.hold(0.0) == 5
    finally:
        thread.join()
    deck.bump()
    assert deck.counter == 6


def test_exclusive_receiver_refuses_shared_use():
    deck = ext.Deck(0)
    thread = run_in_thread(lambda: deck.hold_exclusive(0.6))
    try:
        with pytest.raises(RuntimeError, match="^Already mutably borrowed$"):
            deck.counter
        # Order of checks: the call is parsed before the receiver is borrowed, and the
        # receiver is borrowed before any parameter is converted.
        with pytest.raises(TypeError, match=r"^Deck\.hold\(\) missing 1 required positional argument: 'seconds'$"):
            deck.hold()
        with pytest.raises(RuntimeError, match="^Already mutably borrowed$") as info:
            deck.hold("not a number")
        assert notes(info.value) == []
        with pytest.raises(RuntimeError) as info:
            ext.hold_argument(deck, 0.0)
        assert str(info.value) == "Already mutably borrowed"
        assert notes(info.value) == ["while processing 'deck'"]
    finally:
        thread.join()
    assert deck.counter == 1


def test_borrowed_argument_blocks_mutation_and_is_released_after_failure():
    deck = ext.Deck(1)
    thread = run_in_thread(lambda: ext.hold_argument(deck, 0.6))
    try:
        with pytest.raises(RuntimeError, match="^Already borrowed$"):
            deck.bump()
    finally:
        thread.join()
    with pytest.raises(TypeError):
        deck.hold("x")  # a failed conversion releases the receiver's borrow
    deck.bump()
    assert deck.counter == 2
