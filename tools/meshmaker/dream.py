"""The dream's meshes: the brood crab that the boss throws, a small coral crab with a domed shell,
six legs, two claws and eyes on stalks. It stands on its origin and faces +X."""

import math

from meshmaker import Mesh, aim, cylinder, ellipsoid

SHELL = ("Shell", (0.78, 0.24, 0.12, 1.0), 0.45, 0.0)
BELLY = ("Belly", (0.93, 0.62, 0.42, 1.0), 0.6, 0.0)
LEG = ("Leg", (0.55, 0.14, 0.08, 1.0), 0.5, 0.0)
EYE = ("Eye", (0.04, 0.03, 0.03, 1.0), 0.2, 0.0)


def brood_crab():
    """About 64 cm across the claws and 30 cm tall; the shell's top at 26 cm."""
    m = Mesh()
    m.merge(ellipsoid(20.0, 24.0, 9.0, rings=8, segments=18), offset=(0, 0, 17), section=SHELL[0])
    m.merge(ellipsoid(17.0, 21.0, 4.0, rings=6, segments=16), offset=(0, 0, 11), section=BELLY[0])
    # Three legs a side, splayed out and down to the ground.
    for side in (-1, 1):
        for k, x in enumerate((-10.0, 0.0, 10.0)):
            hip = (x, side * 18.0, 14.0)
            foot = (x - 4.0 + 4.0 * k, side * 34.0, 0.0)
            along = tuple(f - h for f, h in zip(foot, hip))
            length = math.sqrt(sum(a * a for a in along))
            m.merge(cylinder(2.2, length, segments=6, top_radius=1.2), aim(along), hip, section=LEG[0])
    # Two claws held forward, the right one larger.
    for side, size in ((-1, 1.0), (1, 1.25)):
        arm = (22.0, side * 12.0, 15.0)
        m.merge(cylinder(2.6, 10.0, segments=8), aim((1.0, side * 0.5, 0.1)), (16.0, side * 8.0, 14.0), section=LEG[0])
        m.merge(ellipsoid(7.0 * size, 4.5 * size, 4.0 * size, rings=6, segments=12), offset=arm, section=SHELL[0])
        m.merge(cylinder(1.8 * size, 6.0 * size, segments=6, top_radius=0.4), aim((1.0, 0.0, 0.4)),
                (arm[0] + 5.0 * size, arm[1], arm[2] + 1.0), section=SHELL[0])
    # Eyes on stalks.
    for side in (-1, 1):
        m.merge(cylinder(1.0, 7.0, segments=6), aim((0.2, 0.0, 1.0)), (12.0, side * 5.0, 22.0), section=LEG[0])
        m.merge(ellipsoid(2.2, 2.2, 2.2, rings=4, segments=8), offset=(13.4, side * 5.0, 29.0), section=EYE[0])
    return m, [SHELL, BELLY, LEG, EYE]


RECIPES = {
    "SM_VordelBroodCrab": ("Meshes", brood_crab),
}
