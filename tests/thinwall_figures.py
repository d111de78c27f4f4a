"""Every figure a thin-walled section gives, gathered under one name each, and their
comparison between two drawings of the same section (or against the high-precision
reference of `thinwall_reference`).

The figures: the `ThinWallResults` fields, the stresses of `shear_stress`, the fields
of the member solved by `warping` and the warping shear of `secondary_shear` and
`total_torsion_shear`, under fixed loads. Each is compared against a magnitude of its
own kind taken from the section's size, so that a figure zero to rounding (phi of a
tree, S_omega, the shear centre of a symmetric section) is measured at the scale of
its neighbours. The coupling shear area a_sxy is 1 / S_xy with S_xy zero to rounding
on a symmetric section: it is compared as S_xy, at the scale of S_xx and S_yy."""

import math

import numpy as np

import korval as k

STEEL = k.Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)

# Node axes, vx along x.
SHEAR_LOAD = dict(vx=2.0e3, vy=-3.0e3, mzz=4.0e5, n_samples=5)
# Clamped at x = 0, free at x = length: the warping restrained at one end.
MEMBER = dict(length=3000.0, torque=1.0e6)
MEMBER_FIELD = dict(n_samples=6, m_z=50.0)
MEMBER_STATION = dict(station=1, n_member=6, n_wall=5)

RESULT_FIELDS = ("shear_centre", "k0", "k1", "k", "a_red", "s_xy", "i_omega", "i_omega_k", "s_omega", "ic", "phi",
                 "b_k", "omega")
FIELD_LISTS = ("x", "theta", "theta_prime", "bimoment", "t3", "chi_prime")


def _results(r):
    """The `ThinWallResults` fields by name, from an engine record or the reference's dict."""
    get = r.__getitem__ if isinstance(r, dict) else lambda name: getattr(r, name)
    figures = {name: np.asarray(get(name), dtype=float) for name in RESULT_FIELDS if name != "s_xy"}
    figures["s_xy"] = np.asarray(1.0 / get("a_sxy"))
    return figures


def _member(warping, secondary, total):
    if warping is None:
        return {}
    get = warping.__getitem__ if isinstance(warping, dict) else lambda name: getattr(warping, name)
    figures = {f"warping.{name}": np.asarray(get(name), dtype=float) for name in ("a", "k", "i_omega_eff")}
    figures.update({f"warping.{name}": np.asarray(get(name), dtype=float) for name in FIELD_LISTS})
    figures["secondary_shear"] = np.concatenate(secondary)
    figures["total_torsion_shear"] = np.concatenate(total)
    return figures


def has_warping_stiffness(r, area, r2):
    """A section whose walls all meet in one point (an angle, a tee, a star) has I_omega
    zero to rounding: its member solve is rounding noise, not a figure."""
    return r.i_omega > 1e-9 * area * r2 * r2


def engine_figures(section, nodes, walls, rotation=0.0):
    """Every figure of `section`. With `rotation` (radians, counter-clockwise), the shear
    load is turned with it, so that a section drawn turned by that angle gives the same
    stresses."""
    r = section.analyze()
    figures = _results(r)
    c, s = math.cos(rotation), math.sin(rotation)
    load = dict(SHEAR_LOAD)
    load["vx"], load["vy"] = c * SHEAR_LOAD["vx"] - s * SHEAR_LOAD["vy"], s * SHEAR_LOAD["vx"] + c * SHEAR_LOAD["vy"]
    figures["shear_stress"] = np.concatenate([w.tau for w in section.shear_stress(**load)])
    area, r2 = size_of(nodes, walls)
    if has_warping_stiffness(r, area, r2):
        try:
            warping = section.warping(STEEL, MEMBER["length"], MEMBER["torque"], **MEMBER_FIELD)
        except k.KorvalError as error:  # K >= Ic: a closed section that does not warp
            figures["member error"] = str(error)
        else:
            station = [section.secondary_shear(STEEL, **MEMBER, **MEMBER_STATION),
                       section.total_torsion_shear(STEEL, **MEMBER, **MEMBER_STATION)]
            figures.update(_member(warping, *[[w.tau for w in walls] for walls in station]))
    return figures


def reference_figures(reference, nodes, walls):
    """The same figures from a `ThinWallReference`."""
    results = reference.results()
    figures = _results(results)
    figures["shear_stress"] = np.concatenate(reference.shear_stress(**SHEAR_LOAD))
    area, r2 = size_of(nodes, walls)
    if reference.i_omega > 1e-9 * area * r2 * r2:
        if reference.k1 > 1e-6 * reference.k and reference.k >= reference.ic:
            figures["member error"] = "degenerate Benscoter reduction"
        else:
            warping = reference.warping(STEEL, MEMBER["length"], MEMBER["torque"], **MEMBER_FIELD)
            station = [reference.torsion_shear(STEEL, **MEMBER, **MEMBER_STATION, total=total)
                       for total in (False, True)]
            figures.update(_member(warping, *station))
    return figures


def size_of(nodes, walls):
    """The area of the walls and the largest squared distance of a node from the nodes'
    mean."""
    xy = np.array(nodes, dtype=float)
    xy -= np.mean(xy, axis=0)
    r2 = float(np.max(np.sum(xy * xy, axis=1)))
    area = sum(math.dist(nodes[i], nodes[j]) * (t_i + t_j) / 2 for i, j, t_i, t_j in walls)
    return area, r2


def scales(figures, nodes, walls):
    """Per figure, the magnitude its rounding is measured against."""
    area, r2 = size_of(nodes, walls)
    peak = lambda name: float(np.max(np.abs(figures[name])))  # noqa: E731
    result = {
        "k": figures["k"], "k0": figures["k"], "k1": figures["k"], "i_omega": area * r2 * r2,
        "i_omega_k": area * r2 * r2, "s_omega": area * r2 * r2, "ic": area * r2, "phi": 1.0 / r2, "b_k": r2,
        "omega": r2, "shear_centre": math.sqrt(r2), "a_red": area, "s_xy": float(np.max(1.0 / figures["a_red"])),
        "shear_stress": peak("shear_stress"),
    }
    for name in figures:
        if name.startswith("warping."):
            result[name] = peak(name)
    if "secondary_shear" in figures:
        # The total is zero to rounding on an open section: both at the larger peak, and
        # never below the Saint-Venant stress T t / K of the whole torque, the scale of
        # a warping torque that has died out (to 1e-37, say) along a stiff member.
        saint_venant = MEMBER["torque"] * max(max(t_i, t_j) for _, _, t_i, t_j in walls) / float(figures["k"])
        result["secondary_shear"] = result["total_torsion_shear"] = max(peak("secondary_shear"),
                                                                        peak("total_torsion_shear"), saint_venant)
    return result


def assert_figures_agree(base, other, scale, rel, names=None):
    """Every figure of `other` within rel of its scale from the same figure of `base`."""
    assert base.keys() == other.keys()
    if "member error" in base:
        assert "member error" in other
    for name in names or base:
        if name == "member error":
            continue
        a, b = np.asarray(base[name]), np.asarray(other[name])
        assert a.shape == b.shape, name
        np.testing.assert_allclose(b, a, rtol=0, atol=rel * float(np.abs(scale[name])), err_msg=name)
