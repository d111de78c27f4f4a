"""Concrete sections drawn in site coordinates, far from the origin: their properties and
crack widths equal those of the same section drawn about the origin. The copy at (d, d)
takes the same physical action, its moments moved to the origin (m_x + n d, m_y + n d).
Shifts that are not exact in binary round every vertex to the spacing of doubles there
(6e-8 mm at 3e8), hence the relative bounds; crack widths also carry the equilibrium
solve's own scatter there (bar stresses to a few 1e-9)."""

import pytest

import korval as k

C30 = k.ConcreteMaterial.eurocode(30)
B500 = k.SteelMaterial.eurocode(500)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
SHIFTS = [1e6, 1e7, 1e8, 1.8e8, 10**8.5, 5.6e8, 1e9]
REL = 2e-9
CRACK_REL = 1e-8


def moved(points, d):
    return [(x + d, y + d) for x, y in points]


def small_beam(d):
    """100 x 200 with two phi 8 near the bottom."""
    section = k.ConcreteSection(moved([(0, 0), (100, 0), (100, 200), (0, 200)], d), C30)
    for x in (15.0, 85.0):
        section.add_bar_dia(x + d, 20.0 + d, 8.0, B500)
    return section


def tee(d):
    """A web 150 wide under a flange 400 x 100, four phi 12 in the flange, one in the web."""
    outline = [(-75, 0), (75, 0), (75, 300), (200, 300), (200, 400), (-200, 400), (-200, 300), (-75, 300)]
    section = k.ConcreteSection(moved(outline, d), C30)
    section.add_bar_array_dia(moved([(-150, 360), (-50, 360), (50, 360), (150, 360), (0, 40)], d), 12.0, B500)
    return section


def tie(d):
    """300 x 400 with three phi 16 along each long face."""
    section = k.ConcreteSection(moved([(-150, -200), (150, -200), (150, 200), (-150, 200)], d), C30)
    section.add_bar_array_dia(moved([(x, y) for x in (-100, 0, 100) for y in (-150, 150)], d), 16.0, B500)
    return section


def hollow(d):
    """300 x 500 with a 100 x 200 void, a ducted tendon and two bars."""
    section = k.ConcreteSection(moved([(0, 0), (300, 0), (300, 500), (0, 500)], d), C30)
    section.add_hole(moved([(100, 200), (200, 200), (200, 400), (100, 400)], d))
    section.add_tendon(150.0 + d, 100.0 + d, 600.0, STRAND, duct_dia=60.0)
    section.add_bar_array_dia(moved([(50, 40), (250, 40)], d), 20.0, B500)
    return section


@pytest.mark.parametrize("d", SHIFTS)
@pytest.mark.parametrize("name", ["gross_properties", "net_properties", "homog_properties"])
def test_section_properties_are_those_of_the_section_at_the_origin(name, d):
    args = (6.67,) if name == "homog_properties" else ()
    area, cx, cy, *inertia = getattr(hollow(0.0), name)(*args)
    far = getattr(hollow(d), name)(*args)
    assert far[0] == pytest.approx(area, rel=REL)
    assert (far[1] - d, far[2] - d) == pytest.approx((cx, cy), abs=REL * 500.0)
    assert far[3:] == pytest.approx(inertia, rel=REL, abs=REL * max(inertia))


# (n, m_x, m_y) about the origin of the section drawn at the origin: bending with the
# bottom face in tension, the top face of a T in tension, a tie wholly in tension.
@pytest.mark.parametrize("d", SHIFTS)
@pytest.mark.parametrize("make, action", [
    (small_beam, (-2e4, -5e6, 0.0)),
    (small_beam, (-2e4, -2e6, 1e5)),
    (tee, (-1e4, 4e7, 0.0)),
    (tie, (3e5, 0.0, 0.0)),
    (tie, (3e5, 1e7, -2e6)),
], ids=["beam", "beam biaxial", "tee hogging", "tie", "tie with bending"])
def test_crack_width_is_that_of_the_section_at_the_origin(make, action, d):
    n, m_x, m_y = action
    near = make(0.0).crack_width_section(n, m_x, m_y)
    far = make(d).crack_width_section(n, m_x + n * d, m_y + n * d)
    assert near.w_k > 0.0
    assert (far.w_k, far.s_r_max, far.eps_diff) == pytest.approx((near.w_k, near.s_r_max, near.eps_diff),
                                                                rel=CRACK_REL)


@pytest.mark.parametrize("d", SHIFTS)
def test_justified_crack_width_is_that_of_the_section_at_the_origin(d):
    def ratio(section, crack):
        deck = k.Sollicitation("deck", frame="brut")  # moments about the gross centroid
        deck.add_action("G", 3e5, 1e7, -2e6, limit_state="els_char", pre_weighted=True)
        return section.justify(deck, crack=crack).verdicts[0].ratio

    near = ratio(tie(0.0), True)
    assert near > ratio(tie(0.0), False)  # the crack width governs
    assert ratio(tie(d), True) == pytest.approx(near, rel=CRACK_REL)
