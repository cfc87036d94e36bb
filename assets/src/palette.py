"""The one home of every colour Strandix draws with.

ROPES are the sixteen rope colours, in colour-index order. Levels use the first
indices most, so the order puts the most separated colours first. The set was
picked to stay apart for normal vision and under simulated deuteranopia and
protanopia (docs/palette.md gives the method and the measured distances;
tests/package checks them on the built images).

UI is the palette of the screens: a dark navy ground, light text, one warm
accent and one cool accent.
"""

ROPES = [
    "#ff4b3e",  # 0  red
    "#3d8bff",  # 1  blue
    "#ffe14a",  # 2  yellow
    "#4df0ff",  # 3  cyan
    "#ffb299",  # 4  peach
    "#1b99b2",  # 5  deep teal
    "#d94174",  # 6  raspberry
    "#00ffd4",  # 7  aqua
    "#50b2a2",  # 8  sea green
    "#ff00ea",  # 9  magenta
    "#bbff99",  # 10 lime
    "#ffa526",  # 11 orange
    "#1bb267",  # 12 green
    "#ff99d4",  # 13 pink
    "#d98291",  # 14 rose
    "#dd99ff",  # 15 lilac
]

ROPE_NAMES = [
    "red", "blue", "yellow", "cyan", "peach", "deep teal", "raspberry", "aqua",
    "sea green", "magenta", "lime", "orange", "green", "pink", "rose", "lilac",
]

UI = {
    "ground_top": "#1c2140",     # top of the screen gradient
    "ground_bottom": "#0c0e1a",  # bottom of the screen gradient
    "board": "#161926",          # the board's cell ground
    "cell": "#1d2132",
    "cell_edge": "#2b3150",
    "panel": "#1b2037",          # dialogs and list cells
    "panel_edge": "#3b4470",
    "panel_hi": "#252b4a",
    "text": "#eef1ff",
    "text_dim": "#9aa3c7",
    "accent": "#ffb547",         # warm accent: stars, primary buttons
    "accent_dark": "#c97a12",
    "cool": "#4dd6ff",           # cool accent: secondary buttons, progress
    "cool_dark": "#1a7fb0",
    "button": "#2a3159",         # round secondary buttons
    "button_edge": "#4f5a96",
    "danger": "#ff5a6a",
    "icon": "#eef1ff",
    "icon_dark": "#141829",
}


def rgb(hex_colour):
    """'#rrggbb' -> (r, g, b) as integers 0..255."""
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    """Blend two '#rrggbb' colours: t = 0 gives a, t = 1 gives b."""
    ca, cb = rgb(a), rgb(b)
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(ca, cb))
