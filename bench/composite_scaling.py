"""Composite analysis by mesh size: a steel I-section inside a concrete rectangle.

At about 1e5 and 1e6 elements:
- equal region sizes: `CompositeSection.analyze` against `Section.analyze` on the
  outline at the same node count (target: within 1.3x);
- sizes 1:100 (steel 100 times finer): the mesher's passes and the time per pass;
- Poisson's ratios 0.3 / 0.2 (the shear-weighted second solve for gj) against the
  equal-ratio run (target: at most 1.8x);
- one stress load case: `CompositeSolvedSection.stress` against
  `SolvedSection.stress` on the outline (target: within 2x).

Run: .venv/bin/python bench/composite_scaling.py [max_elements]   (needs the test extension)
"""

import sys
import time

import korval as k
import korval._korval_test as ext

STEEL = k.Material("steel", 200000.0, 0.3, 355.0, 7.85e-6)
CONCRETE = k.Material("concrete", 33000.0, 0.3, 30.0, 2.5e-6)
CONCRETE_NU = k.Material("concrete nu 0.2", 33000.0, 0.2, 30.0, 2.5e-6)
OUTLINE = k.Geometry([[(-300.0, -450.0), (300.0, -450.0), (300.0, 450.0), (-300.0, 450.0)]])
STEEL_I = k.library.i_section(500.0, 250.0, 20.0, 12.0, 20.0, 8).align_center()
LOAD = dict(n=1e5, vy=1e4, mxx=1e7, mzz=1e6)


def compound(concrete):
    return k.CompoundGeometry([k.MaterialRegion(OUTLINE, concrete), k.MaterialRegion(STEEL_I, STEEL)])


def timed(action):
    start = time.perf_counter()
    value = action()
    return value, time.perf_counter() - start


def single_at_node_count(size, nodes):
    """`Section.analyze` on the outline, its size scaled to reach about `nodes` nodes."""
    section = k.Section(OUTLINE, CONCRETE)
    trial = section.analyze(size)
    size *= len(trial.mesh_nodes()) / nodes
    del trial
    return timed(lambda: section.analyze(size))


def run(target):
    size = 2.0 * OUTLINE.area / target
    equal = k.CompositeSection(compound(CONCRETE))
    solved, t_composite = timed(lambda: equal.analyze([size, size]))
    nodes = len(solved.mesh_nodes())
    single, t_single = single_at_node_count(size, nodes)
    single_nodes = len(single.mesh_nodes())
    per_node = (t_composite / nodes) / (t_single / single_nodes)
    print(f"  equal sizes: {nodes} nodes, analyze {t_composite:.3f} s; Section.analyze {single_nodes} nodes "
          f"{t_single:.3f} s; ratio {t_composite / t_single:.2f} ({per_node:.2f} per node; target 1.3)")

    _, t_stress = timed(lambda: solved.stress(**LOAD))
    _, t_single_stress = timed(lambda: single.stress(**LOAD))
    print(f"  stress: composite {t_stress:.3f} s, single {t_single_stress:.3f} s; "
          f"ratio {t_stress / t_single_stress:.2f} (target 2)")
    del solved, single

    differing = k.CompositeSection(compound(CONCRETE_NU))
    _, t_differing = timed(lambda: differing.analyze([size, size]))
    print(f"  nu 0.3/0.2: analyze {t_differing:.3f} s; ratio to equal nu {t_differing / t_composite:.2f} "
          f"(target 1.8)")

    # Steel 100 times finer; the concrete as coarse as the element budget allows.
    fine = 2.0 * (STEEL_I.area + (OUTLINE.area - STEEL_I.area) / 100.0) / target
    sizes = [100.0 * fine, fine]
    elements, passes, t_mesh = ext.composite_mesh_passes(compound(CONCRETE), sizes)
    fine_solved, t_fine = timed(lambda: equal.analyze(sizes))
    print(f"  sizes 1:100: {int(elements)} elements, {int(passes)} passes, mesh {t_mesh:.3f} s "
          f"({t_mesh / passes:.3f} s per pass), analyze {t_fine:.3f} s")
    del fine_solved


def main():
    largest = float(sys.argv[1]) if len(sys.argv) > 1 else 1e6
    target = 1e5
    while target <= largest * 1.001:
        print(f"about {target:.0e} elements")
        run(target)
        target *= 10


if __name__ == "__main__":
    main()
