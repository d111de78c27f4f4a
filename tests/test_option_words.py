"""Option words: case rules, accepted words and the exact refusal messages."""

import pytest

import korval._korval as k
import korval._korval_test as ext

LAWS = " (expected 'parabola', 'block', 'sargin', 'bilinear', 'service', or 'cracked')"
BONDS = " (expected 'bonded' or 'unbonded')"
DUCTILITIES = " (expected 'A', 'B', or 'C')"
EXPOSURES = (" (expected 'X0', 'XC1', 'XC2', 'XC3', 'XC4', 'XD1', 'XD2', 'XD3', 'XS1', 'XS2', 'XS3', 'XF1', "
             "'XF2', 'XF3', 'XF4', 'XA1', 'XA2', or 'XA3')")

@pytest.mark.parametrize(
    "kind, word, expected",
    [
        ("bond", "Bonded", "0"), ("bond", "BONDED", "0"), ("bond", "injected", "0"),
        ("bond", "External", "1"), ("bond", "non_injected", "1"),
        ("fixed", "N", "0"), ("fixed", "M_X", "1"), ("fixed", "mx", "1"), ("fixed", "My", "2"),
        ("frame", "BRUT", "0"), ("frame", "net", "1"), ("frame", "Geometric", "1"), ("frame", "drawing", "2"),
        ("cement", "s", "0"), ("cement", "N", "1"), ("cement", "r", "2"),
        ("nature", "Permanent", "0"), ("nature", "p", "1"), ("nature", "Q", "2"),
        ("silica", "AVEC", "1"), ("silica", "without_silica_fume", "2"), ("silica", "normal", "0"),
        ("exposure", "xd1", "XD1"), ("exposure", "x0", "X0"), ("exposure", "XA3", "XA3"),
        ("relaxation", "1", "0"), ("relaxation", "CLASS1", "0"), ("relaxation", "class3", "2"),
        ("tensioning", "PRE", "0"), ("tensioning", "post_tension", "1"),
        ("deformation", "Bounded", "0"), ("deformation", "NONBORNEES", "1"),
        ("end", "Pinned", "2"), ("end", "FIXED", "0"), ("end", "free", "1"),
        ("limit", "ELU", "elu_durable"), ("limit", "elu_nf", "elu_durable"),
        ("limit", "elu_acc", "elu_accidentel"),
        ("limit", "els_char_nf", "els_caracteristique_non_fissure"),
        ("limit", "ELS_NF_CHAR", "els_caracteristique_non_fissure"),
        ("limit", "els_char_non_fissure", "els_caracteristique_non_fissure"),
        ("limit", "els_nonfissure", "els_caracteristique_non_fissure"),
        ("limit", "els_freq", "els_frequent"), ("limit", "els_quasi", "els_qp"),
        ("limit", "els", "els_caracteristique"),
        ("shear", "SAGGING", "bottom|12.500000|300.000000|no-d"), ("shear", "sup", "top|12.500000|300.000000|no-d"),
        ("concrete_law", "parabola", "0"), ("concrete_law", "Ultimate", "0"),
        ("concrete_law", "Parabola_Rectangle", "0"), ("concrete_law", "BLOCK", "1"),
        ("concrete_law", "bloc\u212a", "1"),  # the Kelvin sign lower-cases to k
        ("concrete_law", "rectangular_block", "1"), ("concrete_law", "Sargin", "2"),
        ("concrete_law", "bilinear", "3"), ("concrete_law", "elasto_plastic", "3"),
        ("concrete_law", "service", "4"), ("concrete_law", "SERVICE_LINEAR", "4"),
        ("concrete_law", "cracked", "5"), ("concrete_law", "service_no_tension", "5"),
        ("ductility", "a", "0"), ("ductility", "B", "1"), ("ductility", "c", "2"),
        ("strand_type", "strand", "0"), ("strand_type", "Toron", "0"), ("strand_type", "wire", "1"),
        ("strand_type", "FIL", "1"), ("strand_type", "bar", "1"), ("strand_type", "barre", "1"),
        ("strand_type", "wirebar", "1"), ("strand_type", "Wire_Bar", "1"),
        ("strand_law", "bilinear", "0"), ("strand_law", "Horizontal", "0"),
        ("strand_law", "bilinear_horizontal", "0"), ("strand_law", "inclined", "1"),
        ("strand_law", "Bilinear_Inclined", "1"), ("strand_law", "REAL", "2"),
        ("strand_law", "nonlinear", "2"), ("strand_law", "real_nonlinear", "2"),
    ],
)
def test_accepted_words(kind, word, expected):
    assert ext.parse_option(kind, word) == expected


@pytest.mark.parametrize(
    "kind, word, message",
    [
        ("bond", "Foo", 'unknown bond state "foo"' + BONDS),
        ("bond", "bond", 'unknown bond state "bond"' + BONDS),
        ("bond", " bonded", 'unknown bond state " bonded"' + BONDS),
        ("bond", "", 'unknown bond state ""' + BONDS),
        ("bond", 'a"b\\c\td\n\x00', 'unknown bond state "a\\"b\\\\c\\td\\n\\0"' + BONDS),
        ("bond", "x\u200by", 'unknown bond state "x\\u{200b}y"' + BONDS),
        ("bond", "x\u00a0y\u3000", 'unknown bond state "x\\u{a0}y\\u{3000}"' + BONDS),
        ("bond", "Éa", 'unknown bond state "éa"' + BONDS),
        ("fixed", "m-x", "unknown fixed component 'm-x' (expected 'n', 'mx', or 'my')"),
        ("fixed", "", "unknown fixed component '' (expected 'n', 'mx', or 'my')"),
        ("frame", "Brutto", "unknown effort frame 'brutto' (expected 'brut', 'geometrique', or 'section')"),
        ("cement", "x", 'unknown cement class "X" (expected \'S\', \'N\', or \'R\')'),
        ("nature", "Live", "unknown action nature 'live' (expected 'G', 'P', or 'Q')"),
        ("silica", "Some", 'unknown silica-fume model "some" (expected \'normal\', \'with\', or \'without\')'),
        ("exposure", "XC5", 'unknown exposure class "XC5"' + EXPOSURES),
        ("relaxation", "class 1", 'unknown relaxation class "class 1" (expected \'1\', \'2\', or \'3\')'),
        ("tensioning", "Later", 'unknown tensioning "later" (expected \'pretension\' or \'posttension\')'),
        ("deformation", "free", "unknown deformation mode 'free' (expected 'bornees' or 'non_bornees')"),
        ("end", "Sliding", 'unknown end condition "sliding"; use \'clamped\', \'free\', or \'forked\''),
        ("concrete_law", "Parabolic", 'unknown concrete law "parabolic"' + LAWS),
        ("concrete_law", 'Q"\\', 'unknown concrete law "q\\"\\\\"' + LAWS),
        ("concrete_law", "user", 'unknown concrete law "user"' + LAWS),  # law 6 has no word
        ("ductility", "D", 'unknown ductility class "D"' + DUCTILITIES),
        ("ductility", "bb", 'unknown ductility class "BB"' + DUCTILITIES),
        ("ductility", "ab", 'unknown ductility class "AB"' + DUCTILITIES),
        ("ductility", "", 'unknown ductility class ""' + DUCTILITIES),
        ("ductility", "\u00df", 'unknown ductility class "SS"' + DUCTILITIES),  # full upper-casing widens the word
        ("strand_type", "Cable", 'unknown strand type "cable" (expected \'strand\' or \'wire\')'),
        ("strand_law", "Plastic", 'unknown strand law "plastic" (expected \'bilinear\', \'inclined\', or \'real\')'),
        ("shear", "Middle", 'unknown shear side "middle" (expected \'bottom\' or \'top\')'),
        ("limit", "els_rare",
         "unknown limit state 'els_rare' (expected e.g. 'elu', 'elu_accidentel', 'els_char', "
         "'els_freq', 'els_qp', optionally suffixed '_non_fissure')"),
        ("limit", "ELS_FOO_NF",
         "unknown limit state 'els_foo' (expected e.g. 'elu', 'elu_accidentel', 'els_char', "
         "'els_freq', 'els_qp', optionally suffixed '_non_fissure')"),
    ],
)
def test_refused_words_raise_korval_error_without_prefix_or_note(kind, word, message):
    with pytest.raises(k.KorvalError) as info:
        ext.parse_option(kind, word)
    assert str(info.value) == message
    assert getattr(info.value, "__notes__", []) == []


@pytest.mark.parametrize(
    "kind",
    ["bond", "fixed", "frame", "cement", "nature", "silica", "exposure", "relaxation",
     "tensioning", "deformation", "end", "shear", "limit", "concrete_law", "ductility", "strand_type",
     "strand_law"],
)
def test_empty_word_fails_everywhere(kind):
    with pytest.raises(k.KorvalError):
        ext.parse_option(kind, "")


def test_full_case_rules_use_unicode_mappings():
    # German sharp s upper-cases to SS; the final-sigma rule applies when lowering.
    with pytest.raises(k.KorvalError, match='^unknown cement class "SS" \\(expected'):
        ext.parse_option("cement", "ß")
    with pytest.raises(k.KorvalError, match='^unknown bond state "ος" \\(expected'):
        ext.parse_option("bond", "ΟΣ")
    # ASCII lower-casing leaves other letters alone.
    with pytest.raises(k.KorvalError, match="^unknown fixed component 'É'"):
        ext.parse_option("fixed", "É")


def test_limit_state_names_parse_back():
    names = ext.limit_state_names()
    assert names == [
        "els_caracteristique_non_fissure", "els_frequent_non_fissure", "els_qp_non_fissure",
        "els_caracteristique", "els_frequent", "els_qp", "elu_durable", "elu_accidentel",
    ]
    for name in names:
        assert ext.parse_option("limit", name) == name
