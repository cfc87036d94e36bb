"""Searches the sixteen rope colours that palette.py holds (docs/palette.md explains the goals).

The first six carry six hue names a player uses (red, orange, yellow, green, blue, purple),
each pair at least 30 apart (CIEDE2000) for normal vision and 15 under simulated
deuteranopia and protanopia; the other ten are added so that the smallest difference over
all sixteen, in every view, is as large as it can be. Candidates are light, saturated
sRGB colours on a grid of 15 steps per channel, far from the dark cell. A seeded hill
climb, so the same run gives the same colours:  python3 assets/src/palette_search.py
"""
import colorsys
import random

from colour_science import DEUT, PROT, de2000, simulate, to_lab
from palette import UI, rgb

FIRST = ["red", "orange", "yellow", "green", "blue", "purple"]
# HSV hue ranges (degrees) that read as each name.
HUES = {"red": (348, 8), "orange": (20, 38), "yellow": (48, 62), "green": (95, 155),
        "blue": (205, 235), "purple": (265, 295)}
GOAL_FIRST = (30.0, 15.0, 15.0)  # normal, deuteranopia, protanopia
FLOOR_ALL = (12.0, 8.0, 8.0)


def views(c):
    return (to_lab(c), to_lab(simulate(c, DEUT)), to_lab(simulate(c, PROT)))


def candidates():
    ground = views(rgb(UI["cell"]))
    out = []
    steps = [i * 17 for i in range(16)]
    for r in steps:
        for g in steps:
            for b in steps:
                v = views((r, g, b))
                if v[0][0] < 50:
                    continue
                if min(de2000(v[i], ground[i]) for i in range(3)) < 24:
                    continue
                out.append(((r, g, b), v))
    return out


def hue_name(c):
    h, s, v = colorsys.rgb_to_hsv(*(x / 255 for x in c))
    h *= 360
    if s < 0.55 or v < 0.7:
        return None
    for name, (lo, hi) in HUES.items():
        if (lo <= h <= hi) if lo < hi else (h >= lo or h <= hi):
            return name
    return None


def vividness(c):
    """Colours a player can name: clearly coloured and bright, no browns or greys."""
    _, s, v = colorsys.rgb_to_hsv(*(x / 255 for x in c))
    return s >= 0.4 and v >= 0.75


def score(chosen, goal):
    """The smallest pairwise difference over the views, each scaled by its goal."""
    worst = 1e9
    for i in range(len(chosen)):
        for j in range(i + 1, len(chosen)):
            for k in range(3):
                worst = min(worst, de2000(chosen[i][1][k], chosen[j][1][k]) / goal[k])
    return worst


def climb(pool_of, fixed, count, goal, rng, rounds):
    """Picks `count` colours (slot i from pool_of(i)) after `fixed`, maximising score."""
    pick = [rng.choice(pool_of(i)) for i in range(count)]
    best = score(fixed + pick, goal)
    for _ in range(rounds):
        i = rng.randrange(count)
        old = pick[i]
        pick[i] = rng.choice(pool_of(i))
        s = score(fixed + pick, goal)
        if s >= best:
            best = s
        else:
            pick[i] = old
    return pick, best


def main():
    rng = random.Random(19)
    pool = candidates()
    vivid = [c for c in pool if vividness(c[0])]
    by_name = {n: [c for c in pool if hue_name(c[0]) == n] for n in FIRST}
    first, best = None, -1
    for _ in range(20):
        pick, s = climb(lambda i: by_name[FIRST[i]], [], 6, GOAL_FIRST, rng, 4000)
        if s > best:
            first, best = pick, s
    rest, best_all = None, -1
    for _ in range(3):
        pick, s = climb(lambda i: vivid, first, 10, FLOOR_ALL, rng, 6000)
        if s > best_all:
            rest, best_all = pick, s
    # Then all sixteen together: the first six may move within their names as long as they
    # keep their goal, if that lets the whole set spread further.
    whole = first + rest
    joint = lambda cs: min(score(cs[:6], GOAL_FIRST), score(cs, FLOOR_ALL))
    best_joint = joint(whole)
    for _ in range(8000):
        i = rng.randrange(16)
        old = whole[i]
        whole[i] = rng.choice(by_name[FIRST[i]] if i < 6 else vivid)
        s = joint(whole)
        if s >= best_joint:
            best_joint = s
        else:
            whole[i] = old
    first, rest = whole[:6], whole[6:]
    best, best_all = score(first, GOAL_FIRST), score(whole, FLOOR_ALL)
    # Order the ten so each next one is the furthest from those before it.
    chosen, left = list(first), list(rest)
    while left:
        nxt = max(left, key=lambda c: min(min(de2000(c[1][k], x[1][k]) / FLOOR_ALL[k] for k in range(3))
                                          for x in chosen))
        chosen.append(nxt)
        left.remove(nxt)
    print("first six: %.2f of the goal; all sixteen: %.2f of the floor" % (best, best_all))
    for i, (c, _) in enumerate(chosen):
        print('    "#%02x%02x%02x",  # %d %s' % (c + (i, hue_name(c) or "")))


if __name__ == "__main__":
    main()
