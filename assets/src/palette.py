"""The one home of every colour Strandix draws with.

ROPES are the sixteen rope colours, in colour-index order. Levels use the first
indices most, so the first six carry six hue names (red, orange, yellow, green,
blue, purple) and are the furthest apart. The set was picked to stay apart for
normal vision and under simulated deuteranopia and protanopia by
palette_search.py (docs/palette.md gives the method and the measured distances;
tests/package checks them on the built images).

UI is the palette of the screens: a dark navy ground, light text, one warm
accent and one cool accent.
"""

ROPES = [
    "#dd4455",  # 0  red
    "#ff8811",  # 1  orange
    "#ffff44",  # 2  yellow
    "#55cc99",  # 3  green
    "#66bbff",  # 4  blue
    "#aa44ee",  # 5  purple
    "#dd77aa",  # 6  pink
    "#00eeff",  # 7  cyan
    "#ff0000",  # 8  scarlet
    "#dd8866",  # 9  salmon
    "#33ff88",  # 10 spring green
    "#55ffdd",  # 11 aquamarine
    "#ee00aa",  # 12 magenta
    "#66bbcc",  # 13 teal
    "#8888ff",  # 14 periwinkle
    "#ffcc00",  # 15 amber
]

ROPE_NAMES = [
    "red", "orange", "yellow", "green", "blue", "purple", "pink", "cyan",
    "scarlet", "salmon", "spring green", "aquamarine", "magenta", "teal", "periwinkle", "amber",
]

# The mark each endpoint dot shows when the player turns "Symbols on dots" on: a letter per
# colour index, so no pair has to be told apart by colour alone.
MARKS = "ABCDEFGHIJKLMNOP"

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
