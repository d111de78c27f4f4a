"""The thin-wall analysis against the finite-element analysis of the same section drawn
as a solid `Geometry`. The thin-wall model drops terms of order t / b (the corners, the
free ends, the walls' own thickness in the enclosed area), so the gaps shrink with the
wall thickness; the tolerances are the measured gaps with a margin:

| section (mid-line)  | t    | J gap  | I_omega / C_w gap | shear centre gap (of e) |
|---------------------|------|--------|-------------------|-------------------------|
| channel 100 x 200   | 5    | 0.055% | 0.29%             | 0.26%                   |
| channel 100 x 200   | 2.5  | 0.027% | 0.073%            | 0.065%                  |
| I 100 x 200         | 5    | 0.32%  | 0.11%             | 0 (symmetric)           |
| I 100 x 200         | 2.5  | 0.16%  | 0.026%            | 0 (symmetric)           |
| box 200 x 100       | 2    | 0.61%  | 2.6%              | 0 (symmetric)           |
| box 200 x 100       | 1.25 | 0.38%  | 1.6%              | 0 (symmetric)           |
"""

import pytest

import korval as k

B, H = 100.0, 200.0


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def channel(t):
    """Web on x = 0 from y = -H/2 to H/2, flanges to x = B (mid-lines)."""
    solid = k.Geometry([rectangle(-t / 2, -H / 2 - t / 2, t / 2, H / 2 + t / 2),
                        rectangle(t / 2, H / 2 - t / 2, B, H / 2 + t / 2),
                        rectangle(t / 2, -H / 2 - t / 2, B, -H / 2 + t / 2)])
    thin = k.ThinWallSection([(B, H / 2), (0, H / 2), (0, -H / 2), (B, -H / 2)],
                             [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t)])
    return solid, thin


def i_section(t):
    solid = k.Geometry([rectangle(-t / 2, -H / 2 + t / 2, t / 2, H / 2 - t / 2),
                        rectangle(-B / 2, H / 2 - t / 2, B / 2, H / 2 + t / 2),
                        rectangle(-B / 2, -H / 2 - t / 2, B / 2, -H / 2 + t / 2)])
    thin = k.ThinWallSection([(-B / 2, H / 2), (0, H / 2), (B / 2, H / 2), (-B / 2, -H / 2), (0, -H / 2), (B / 2, -H / 2)],
                             [(0, 1, t, t), (1, 2, t, t), (4, 1, t, t), (3, 4, t, t), (4, 5, t, t)])
    return solid, thin


def box(t, b=200.0, h=100.0):
    solid = k.Geometry([rectangle(-t / 2, -t / 2, b + t / 2, h + t / 2)], [rectangle(t / 2, t / 2, b - t / 2, h - t / 2)])
    thin = k.ThinWallSection([(0, 0), (b, 0), (b, h), (0, h)], [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t), (3, 0, t, t)])
    return solid, thin


def gaps(made, t):
    """Relative gaps of J and of I_omega against C_w, and the absolute shear centre's gap
    along x, the thin-wall results measured against the finite elements."""
    solid, thin = made(t)
    fe = k.Section(solid).analyze(t * t / 4)
    warping, centroid = fe.warping(), fe.geometric()
    r = thin.analyze()
    # The mid-line centroid of these sections lies on their axes of symmetry, and for
    # the channel at x = B^2 / (2 B + H) from the web.
    mid_cx = {channel: B * B / (2 * B + H), i_section: 0.0, box: 100.0}[made]
    fe_x = centroid.cx + warping.x_se
    thin_x = mid_cx + r.shear_centre[0]
    return r.k / warping.j - 1, r.i_omega / warping.cw - 1, thin_x - fe_x


@pytest.mark.parametrize(
    "made, thicknesses, j_gap, cw_gap",
    [
        (channel, (5.0, 2.5), 1e-3, 5e-3),
        (i_section, (5.0, 2.5), 5e-3, 2e-3),
        (box, (2.0, 1.25), 1e-2, 3e-2),
    ],
)
def test_against_finite_elements(made, thicknesses, j_gap, cw_gap):
    measured = [gaps(made, t) for t in thicknesses]
    for j, cw, _ in measured:
        assert abs(j) < j_gap and abs(cw) < cw_gap
    # Halving the wall thickness shrinks both gaps.
    (j_thick, cw_thick, _), (j_thin, cw_thin, _) = measured
    assert abs(j_thin) < abs(j_thick) and abs(cw_thin) < abs(cw_thick)


@pytest.mark.parametrize("t, gap", [(5.0, 5e-3), (2.5, 1.5e-3)])
def test_channel_shear_centre_against_finite_elements(t, gap):
    e = 3 * B**2 * t / (6 * B * t + H * t)  # beyond the web, on the side away from the flanges
    _, _, dx = gaps(channel, t)
    _, thin = channel(t)
    assert B * B / (2 * B + H) + thin.analyze().shear_centre[0] == pytest.approx(-e, rel=1e-12)
    assert abs(dx) < gap * e
