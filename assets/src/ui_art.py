"""The screens and dialogs: backgrounds, title, buttons, panels, cells, stars,
the overlay and the share pictures.

One visual language: a deep navy ground, round buttons with a soft top light
and a rim, light line icons drawn on a 100 x 100 grid with round caps, one warm
amber accent for what the player is invited to press (play, next, stars) and
the rope colours as the only other colours.
"""
import math

from palette import ROPES, UI, mix
from svgkit import FONT, add

# ---------------------------------------------------------------------------
# Icons, each drawn in a 100 x 100 box; `c` is the stroke / fill colour.
# ---------------------------------------------------------------------------


def stroke(d, c, w=9):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (d, c, w))


def star_points(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / n
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def icon_play(c):
    return '<path d="M38 26 L76 50 L38 74 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (c, c)


def icon_back(c):
    return stroke("M72 50 H30 M48 30 L28 50 L48 70", c, 10)


def icon_prev(c):
    return stroke("M58 28 L36 50 L58 72", c, 11)


def icon_next(c):
    return stroke("M42 28 L64 50 L42 72", c, 11)


def icon_reset(c):
    # an open circle with an arrow head: start again
    return (stroke("M71 37 A25 25 0 1 0 75 55", c, 9) +
            '<path d="M60 26 L78 30 L74 48 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (c, c))


def icon_undo(c):
    # an arrow that bends back to the left: take the last move back
    return (stroke("M34 42 H60 A17 17 0 0 1 60 76 H44", c, 9) +
            '<path d="M22 42 L40 28 L40 56 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (c, c))


def icon_gear(c):
    teeth = 2 * math.pi * 27 / 16
    return ('<circle cx="50" cy="50" r="27" fill="none" stroke="%s" stroke-width="14" '
            'stroke-dasharray="%.3f %.3f"/>' % (c, teeth / 2, teeth / 2) +
            '<circle cx="50" cy="50" r="21" fill="none" stroke="%s" stroke-width="9"/>' % c +
            '<circle cx="50" cy="50" r="7" fill="%s"/>' % c)


def icon_speaker(c):
    return '<path d="M22 40 H34 L50 26 V74 L34 60 H22 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (c, c)


def icon_sound_on(c):
    return icon_speaker(c) + stroke("M60 38 Q68 50 60 62", c, 7) + stroke("M68 28 Q84 50 68 72", c, 7)


def icon_sound_off(c):
    return icon_speaker(c) + stroke("M62 40 L80 60 M80 40 L62 60", c, 8)


def icon_more(c):
    s = ""
    for x in (28, 54):
        for y in (28, 54):
            s += '<rect x="%d" y="%d" width="18" height="18" rx="5" fill="%s"/>' % (x, y, c)
    return s


def icon_hint(c):
    # a light bulb
    return ('<path d="M50 18 A22 22 0 0 1 64 57 Q60 61 60 67 H40 Q40 61 36 57 A22 22 0 0 1 50 18 Z" '
            'fill="%s"/>' % c + stroke("M41 75 H59 M44 83 H56", c, 6))


def icon_video(c):
    return ('<rect x="18" y="28" width="64" height="44" rx="9" fill="none" stroke="%s" stroke-width="7"/>' % c +
            '<path d="M44 39 L60 50 L44 61 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (c, c))


def icon_close(c):
    return stroke("M32 32 L68 68 M68 32 L32 68", c, 11)


def icon_menu(c):
    return stroke("M30 32 H70 M30 50 H70 M30 68 H70", c, 9)


def icon_share(c):
    return (stroke("M34 50 L64 32 M34 50 L64 68", c, 6) +
            '<circle cx="32" cy="50" r="10" fill="%s"/><circle cx="66" cy="30" r="10" fill="%s"/>'
            '<circle cx="66" cy="70" r="10" fill="%s"/>' % (c, c, c))


def icon_minus(c):
    return stroke("M30 50 H70", c, 11)


def icon_plus(c):
    return stroke("M30 50 H70 M50 30 V70", c, 11)


def icon_lock(c):
    return ('<rect x="28" y="46" width="44" height="34" rx="7" fill="%s"/>' % c +
            stroke("M38 46 V36 A12 12 0 0 1 62 36 V46", c, 8) +
            '<circle cx="50" cy="61" r="5" fill="%s"/>' % UI["icon_dark"])


# ---------------------------------------------------------------------------
# Shapes
# ---------------------------------------------------------------------------

def gradient(gid, top, bottom, x2="0", y2="1"):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            % (gid, x2, y2, top, bottom))


def shadow_filter(fid="sh", dy=4, blur=4, opacity=0.45):
    return ('<filter id="%s" x="-20%%" y="-20%%" width="140%%" height="150%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%g"/><feOffset dy="%g"/>'
            '<feComponentTransfer><feFuncA type="linear" slope="%g"/></feComponentTransfer>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (fid, blur, dy, opacity))


BUTTON_KINDS = {
    # fill top, fill bottom, rim, icon colour
    "secondary": (mix(UI["button"], "#ffffff", 0.12), mix(UI["button"], "#000000", 0.2), UI["button_edge"], UI["icon"]),
    "primary": (mix(UI["accent"], "#ffffff", 0.25), UI["accent_dark"], mix(UI["accent"], "#ffffff", 0.5), UI["icon_dark"]),
    "cool": (mix(UI["cool"], "#ffffff", 0.2), UI["cool_dark"], mix(UI["cool"], "#ffffff", 0.5), UI["icon_dark"]),
}


def round_button(path, size, icon, kind="secondary", badge=False):
    """A round button: soft shadow, gradient body, top light, rim, centred icon."""
    top, bottom, rim, ink = BUTTON_KINDS[kind]
    m = size * 0.06                      # room for the shadow
    r = size / 2 - m
    cx = cy = size / 2
    scale = (2 * r) * 0.78 / 100
    ox = cx - 50 * scale
    oy = cy - 50 * scale
    body = ('<defs>%s%s</defs>' % (gradient("b", top, bottom), shadow_filter(dy=size * 0.025, blur=size * 0.025)) +
            '<g filter="url(#sh)"><circle cx="%g" cy="%g" r="%g" fill="url(#b)" stroke="%s" stroke-width="%g"/></g>'
            % (cx, cy - m * 0.3, r, rim, max(2, size * 0.025)) +
            '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" fill-opacity="0.12"/>'
            % (cx, cy - r * 0.45, r * 0.62, r * 0.32) +
            '<g transform="translate(%g %g) scale(%g)">%s</g>' % (ox, oy - m * 0.3, scale, icon(ink)))
    if badge:
        # the place for a small count in the lower right corner
        br = size * 0.2
        body += ('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="3"/>'
                 % (size - br - 1, size - br - 1, br, UI["accent"], UI["icon_dark"]))
    add(path, size, size, body)


def pill(path, width, height, kind="secondary"):
    top, bottom, rim, _ = BUTTON_KINDS[kind]
    m = 6
    r = (height - 2 * m) / 2
    body = ('<defs>%s%s</defs>' % (gradient("b", top, bottom), shadow_filter(dy=3, blur=3)) +
            '<g filter="url(#sh)"><rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#b)" '
            'stroke="%s" stroke-width="3"/></g>' % (m, m - 2, width - 2 * m, height - 2 * m, r, rim) +
            '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#ffffff" fill-opacity="0.06"/>'
            % (m + r * 0.6, m + 1, width - 2 * m - 1.2 * r, (height - 2 * m) * 0.22, r * 0.2))
    add(path, width, height, body)


def panel(path, width, height):
    """A dialog panel: rounded, with a lighter head band and a fine inner rim."""
    m = 14
    body = ('<defs>%s%s</defs>' % (gradient("p", UI["panel_hi"], UI["panel"]), shadow_filter(dy=8, blur=8, opacity=0.6)) +
            '<g filter="url(#sh)"><rect x="%d" y="%d" width="%d" height="%d" rx="36" fill="url(#p)" '
            'stroke="%s" stroke-width="4"/></g>' % (m, m - 4, width - 2 * m, height - 2 * m, UI["panel_edge"]) +
            '<rect x="%d" y="%d" width="%d" height="%d" rx="28" fill="none" stroke="#ffffff" '
            'stroke-opacity="0.06" stroke-width="2"/>' % (m + 10, m + 6, width - 2 * m - 20, height - 2 * m - 20) +
            rope_ribbon(m + 40, m + 8, width - 2 * m - 80))
    add(path, width, height, body)


def rope_ribbon(x, y, width):
    """A thin band of the first rope colours: the signature along the top of panels."""
    n = 6
    w = width / n
    s = ""
    for i in range(n):
        s += '<rect x="%g" y="%g" width="%g" height="6" fill="%s"/>' % (x + i * w, y, w + 0.5, ROPES[i])
    return '<g opacity="0.9">%s</g>' % s


# ---------------------------------------------------------------------------
# The pictures
# ---------------------------------------------------------------------------

def background():
    w, h = 800, 1200
    curves = ""
    # a few long, soft ropes drifting across the ground
    paths = [
        ("M-40 180 C 160 120, 260 300, 420 260 S 700 120, 860 220", 0),
        ("M-40 520 C 120 600, 300 460, 460 540 S 720 660, 860 580", 1),
        ("M-40 900 C 180 840, 320 1000, 500 930 S 760 820, 860 900", 2),
        ("M-40 1120 C 200 1060, 420 1180, 860 1080", 3),
    ]
    for d, c in paths:
        curves += ('<path d="%s" fill="none" stroke="%s" stroke-opacity="0.07" stroke-width="34" '
                   'stroke-linecap="round"/>' % (d, ROPES[c]))
    dots = ""
    for i, (x, y) in enumerate([(90, 150), (700, 330), (140, 700), (660, 1010), (380, 1150), (720, 760)]):
        dots += '<circle cx="%d" cy="%d" r="22" fill="%s" fill-opacity="0.08"/>' % (x, y, ROPES[i + 4])
    grid = ""
    for x in range(0, w + 1, 100):
        grid += '<line x1="%d" y1="0" x2="%d" y2="%d" stroke="#ffffff" stroke-opacity="0.025" stroke-width="2"/>' % (x, x, h)
    for y in range(0, h + 1, 100):
        grid += '<line x1="0" y1="%d" x2="%d" y2="%d" stroke="#ffffff" stroke-opacity="0.025" stroke-width="2"/>' % (y, w, y)
    body = ('<defs>%s<radialGradient id="v" cx="0.5" cy="0.35" r="0.8">'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0.06"/>'
            '<stop offset="1" stop-color="#000000" stop-opacity="0.25"/></radialGradient></defs>'
            % gradient("g", UI["ground_top"], UI["ground_bottom"]) +
            '<rect width="%d" height="%d" fill="url(#g)"/>' % (w, h) + grid + curves + dots +
            '<rect width="%d" height="%d" fill="url(#v)"/>' % (w, h))
    add("ui/bg", w, h, body)


def title():
    w, h = 560, 220
    # the name, with a rope running under it from one dot to its twin
    body = ('<defs>%s</defs>' % shadow_filter(dy=5, blur=5, opacity=0.55) +
            '<g filter="url(#sh)">' +
            '<path d="M70 138 C 160 164, 230 118, 290 138 S 420 160, 490 138" fill="none" stroke="%s" '
            'stroke-width="14" stroke-linecap="round"/>' % ROPES[2] +
            '<circle cx="62" cy="138" r="20" fill="%s"/><circle cx="498" cy="138" r="20" fill="%s"/>'
            % (ROPES[2], ROPES[2]) +
            '<text x="280" y="104" font-family="%s" font-weight="bold" font-size="104" fill="%s" '
            'text-anchor="middle" letter-spacing="2">Strandix</text>' % (FONT, UI["text"]) +
            '</g>' +
            '<circle cx="56" cy="132" r="6" fill="#ffffff" fill-opacity="0.45"/>'
            '<circle cx="492" cy="132" r="6" fill="#ffffff" fill-opacity="0.45"/>')
    # The line under the name ("CONNECT EVERY PAIR") is a label of the configuration, drawn at
    # the size it is shown; the picture keeps its room at the foot.
    add("ui/title", w, h, body)


def overlay():
    add("ui/overlay", 800, 1200, '<rect width="800" height="1200" fill="#05070f" fill-opacity="0.72"/>')


def stars():
    gold_top, gold_bottom = "#ffe08a", "#f29a16"
    for path, size in (("ui/star", 110), ("ui/star_small", 26)):
        c = size / 2
        w = max(1.5, size * 0.035)
        add(path, size, size,
            '<defs>%s</defs>' % gradient("s", gold_top, gold_bottom) +
            '<polygon points="%s" fill="url(#s)" stroke="#8a4b00" stroke-opacity="0.6" stroke-width="%g" '
            'stroke-linejoin="round"/>' % (star_points(c, c * 1.06, c * 0.92, c * 0.42), w) +
            '<polygon points="%s" fill="#ffffff" fill-opacity="0.22"/>' % star_points(c, c * 0.98, c * 0.5, c * 0.22))
    # the holder of the three stars: three sunk slots on a dark band
    w, h = 460, 150
    body = ('<rect x="10" y="14" width="440" height="126" rx="63" fill="#11142a" stroke="%s" stroke-width="3"/>'
            % UI["panel_edge"])
    for cx, cy, r in ((83, 85, 48), (230, 65, 48), (377, 85, 48)):
        body += ('<polygon points="%s" fill="#0a0c19" stroke="#3b4470" stroke-width="3" stroke-linejoin="round"/>'
                 % star_points(cx, cy + 3, r * 0.95, r * 0.44))
    add("ui/stars_base", w, h, body)


def level_cells():
    w, h = 96, 96

    def tile(fill_top, fill_bottom, edge, extra=""):
        return ('<defs>%s</defs>' % gradient("t", fill_top, fill_bottom) +
                '<rect x="4" y="4" width="88" height="88" rx="20" fill="url(#t)" stroke="%s" stroke-width="3"/>'
                % edge + extra)
    # open: a cool rim and a small rope stub at the foot
    add("ui/level_open", w, h,
        tile(mix(UI["panel_hi"], "#ffffff", 0.05), UI["panel"], UI["cool"],
             '<path d="M32 75 H64" stroke="%s" stroke-width="6" stroke-linecap="round" stroke-opacity="0.55"/>'
             % UI["cool"]))
    # solved: warm rim, lighter body (the stars sit at the foot)
    add("ui/level_done", w, h,
        tile(mix(UI["panel_hi"], UI["accent"], 0.18), mix(UI["panel"], UI["accent"], 0.08), UI["accent"]))
    # locked: dim, with a padlock under the number, large enough to read on the smallest phones
    add("ui/level_locked", w, h,
        tile("#151829", "#101221", "#2a3050",
             '<g transform="translate(18 41) scale(0.6)">%s</g>' % icon_lock("#7a86c4")))


def coach():
    # the teaching finger: a fingertip pointing down-left at the touch, with a ring where it presses
    add("ui/finger", 120, 120,
        '<circle cx="38" cy="38" r="26" fill="#ffffff" fill-opacity="0.18" stroke="#ffffff" stroke-opacity="0.7" '
        'stroke-width="4"/>'
        '<g transform="rotate(-35 38 38)">'
        '<rect x="24" y="36" width="28" height="78" rx="14" fill="#f3e6dc" stroke="#10131f" stroke-opacity="0.5" '
        'stroke-width="3"/>'
        '<rect x="30" y="42" width="16" height="12" rx="5" fill="#ffffff" fill-opacity="0.6"/></g>')
    # the flash over a rope's cells when it is joined, and over every rope on a solve
    add("ui/cell_flash", 140, 140,
        '<rect x="8" y="8" width="124" height="124" rx="26" fill="#ffffff" fill-opacity="0.55" stroke="#ffffff" '
        'stroke-width="8"/>')
    # the glow over an empty cell while every pair is joined
    add("ui/cell_glow", 140, 140,
        '<rect x="10" y="10" width="120" height="120" rx="24" fill="%s" fill-opacity="0.35" stroke="%s" '
        'stroke-width="6"/>' % (UI["accent"], UI["accent"]))


def page_dots():
    # the level grid's page dots: a dim ring for every page, a lit dot over the page on show
    add("ui/page_dot", 20, 20, '<circle cx="10" cy="10" r="6" fill="none" stroke="%s" stroke-width="2.5"/>'
        % UI["text_dim"])
    add("ui/page_dot_current", 20, 20, '<circle cx="10" cy="10" r="8" fill="%s"/>' % UI["accent"])


def world_cell():
    w, h = 600, 132
    # a tile with a dark well on the left for the pack's icon and a chevron on the right
    body = ('<defs>%s</defs>' % gradient("c", UI["panel_hi"], UI["panel"]) +
            '<rect x="4" y="4" width="%d" height="%d" rx="28" fill="url(#c)" stroke="%s" stroke-width="3"/>'
            % (w - 8, h - 8, UI["panel_edge"]) +
            '<rect x="18" y="9" width="114" height="114" rx="22" fill="#11142a"/>' +
            '<path d="M%d 51 L%d 66 L%d 81" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round" '
            'stroke-linejoin="round" stroke-opacity="0.7"/>' % (w - 50, w - 35, w - 50, UI["text_dim"]))
    add("ui/world_cell", w, h, body)


# Each pack's icon: a small board of the pack's size with a few ropes on it, so the list reads
# from small to large at a glance; the tunnel pack shows a tunnel block that a rope runs under.
# Ropes are paths of (column, row) cells from the top-left.
PACKS = {
    "meadow": (5, [(0, [(0, 0), (3, 0), (3, 2), (1, 2), (1, 4), (4, 4)]), (2, [(4, 0), (4, 3)])]),
    "classic": (7, [(1, [(0, 0), (0, 6), (3, 6)]), (2, [(2, 0), (6, 0), (6, 4)]), (4, [(2, 2), (4, 2), (4, 4)])]),
    "tunnels": (6, [(2, [(0, 2), (5, 2)]), (0, [(2, 0), (2, 5)])]),
    "grand": (10, [(0, [(0, 0), (9, 0), (9, 5)]), (1, [(0, 2), (6, 2), (6, 9)]), (2, [(0, 5), (3, 5), (3, 9)]),
                   (4, [(9, 7), (8, 7), (8, 9)])]),
    "expanse": (13, [(3, [(0, 1), (11, 1), (11, 11)]), (1, [(1, 4), (8, 4), (8, 12)]), (0, [(0, 8), (5, 8), (5, 12)])]),
    "frontier": (14, [(2, [(0, 0), (13, 0), (13, 13)]), (5, [(1, 3), (10, 3), (10, 10)]), (4, [(1, 7), (6, 7), (6, 13)]),
                      (0, [(12, 12), (12, 6)])]),
    "summit": (15, [(1, [(0, 14), (0, 0), (14, 0), (14, 8)]), (3, [(2, 12), (2, 3), (11, 3), (11, 12)]),
                    (0, [(5, 6), (8, 6), (8, 13)])]),
}


def pack_icons():
    size, inner = 114, 96
    # a pack without an icon of its own: three cells a side and one rope
    emblem = ""
    for i in range(3):
        for j in range(3):
            emblem += ('<rect x="%d" y="%d" width="26" height="26" rx="6" fill="%s"/>'
                       % (14 + i * 30, 14 + j * 30, UI["cell"]))
    emblem += ('<path d="M27 27 H87 V57 H27 V87 H87" fill="none" stroke="%s" stroke-width="9" '
               'stroke-linecap="round" stroke-linejoin="round"/>' % ROPES[1] +
               '<circle cx="27" cy="27" r="11" fill="%s"/><circle cx="87" cy="87" r="11" fill="%s"/>'
               % (ROPES[1], ROPES[1]))
    add("ui/pack_default", size, size, emblem)
    for slug, (n, ropes) in PACKS.items():
        pitch = inner / n
        x0 = (size - inner) / 2
        gap = max(1.0, pitch * 0.12)
        body = ""
        for i in range(n):
            for j in range(n):
                body += ('<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" rx="%.2f" fill="%s"/>'
                         % (x0 + i * pitch + gap / 2, x0 + j * pitch + gap / 2, pitch - gap, pitch - gap,
                            pitch * 0.2, UI["cell"]))

        def centre(cell):
            return x0 + (cell[0] + 0.5) * pitch, x0 + (cell[1] + 0.5) * pitch
        width = max(3.0, pitch * 0.42)
        for colour, path in ropes:
            c = ROPES[colour]
            points = [centre(cell) for cell in path]
            d = "M%.2f %.2f " % points[0] + " ".join("L%.2f %.2f" % p for p in points[1:])
            body += ('<path d="%s" fill="none" stroke="%s" stroke-width="%.2f" stroke-linecap="round" '
                     'stroke-linejoin="round"/>' % (d, c, width))
            for p in (points[0], points[-1]):
                body += '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s"/>' % (p[0], p[1], max(3.5, pitch * 0.36), c)
        if slug == "tunnels":
            # the block over the crossing: both ropes run under it
            cx, cy = centre((2, 2))
            body += ('<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" rx="%.2f" fill="#2a3050" stroke="#59639a" '
                     'stroke-width="2.5"/>' % (cx - pitch * 0.48, cy - pitch * 0.48, pitch * 0.96, pitch * 0.96,
                                               pitch * 0.2))
        add("ui/pack_" + slug, size, size, body)


def spinner():
    w, h = 440, 110
    add("ui/spinner", w, h,
        '<rect x="4" y="8" width="432" height="94" rx="47" fill="#11142a" stroke="%s" stroke-width="3"/>'
        % UI["panel_edge"] +
        '<rect x="120" y="24" width="200" height="62" rx="31" fill="%s"/>' % UI["panel_hi"])


def share():
    w, h = 900, 1020
    body = ('<defs>%s</defs>' % gradient("g", UI["ground_top"], UI["ground_bottom"]) +
            '<rect width="%d" height="%d" fill="url(#g)"/>' % (w, h) +
            '<rect x="0" y="0" width="%d" height="180" fill="#ffffff" fill-opacity="0.04"/>' % w +
            rope_ribbon(0, 174, w))
    add("ui/share_bg", w, h, body)
    lw, lh = 440, 140
    add("ui/share_logo", lw, lh,
        '<path d="M50 112 C 130 140, 190 96, 240 112 S 350 140, 390 112" fill="none" stroke="%s" '
        'stroke-width="12" stroke-linecap="round"/>' % ROPES[2] +
        '<circle cx="44" cy="112" r="16" fill="%s"/><circle cx="396" cy="112" r="16" fill="%s"/>'
        % (ROPES[2], ROPES[2]) +
        '<text x="220" y="84" font-family="%s" font-weight="bold" font-size="80" fill="%s" '
        'text-anchor="middle">Strandix</text>' % (FONT, UI["text"]))


def buttons():
    round_button("ui/btn_play", 240, icon_play, "primary")
    round_button("ui/btn_sound_on", 120, icon_sound_on)
    round_button("ui/btn_sound_off", 120, icon_sound_off)
    round_button("ui/btn_settings", 120, icon_gear)
    round_button("ui/btn_more", 120, icon_more)
    round_button("ui/btn_more_small", 96, icon_more)
    round_button("ui/btn_back", 96, icon_back)
    round_button("ui/btn_prev", 100, icon_prev)
    round_button("ui/btn_next", 100, icon_next)
    round_button("ui/btn_reset", 100, icon_reset)
    round_button("ui/btn_undo", 100, icon_undo)
    round_button("ui/btn_hint", 90, icon_hint, "cool", badge=True)
    round_button("ui/btn_video", 90, icon_video, "cool", badge=True)
    round_button("ui/btn_close", 88, icon_close)
    round_button("ui/btn_menu", 100, icon_menu)
    round_button("ui/btn_share", 100, icon_share)
    round_button("ui/btn_minus", 92, icon_minus, "cool")
    round_button("ui/btn_plus", 92, icon_plus, "cool")
    pill("ui/btn_pill_accent", 400, 104, "primary")
    pill("ui/btn_wide", 440, 96, "secondary")


background()
title()
overlay()
stars()
level_cells()
page_dots()
coach()
world_cell()
pack_icons()
spinner()
share()
buttons()
panel("ui/panel_completed", 600, 720)
panel("ui/panel_settings", 600, 760)
