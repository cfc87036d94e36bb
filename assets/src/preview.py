#!/usr/bin/env python3
"""Previews the screens of config.xml without the game: a check of the layout.

    preview.py PACKAGE_DIR WIDTH HEIGHT OUT_PREFIX

Writes OUT_PREFIX-<screen>.svg for the home, world selection, level selection and
game screens and the two dialogs, for a window of WIDTH x HEIGHT design units
(768 1136 is the design; 639 1136 and 768 768 are the narrow and square frames).
It places elements with the game's layout rules for the keys this configuration
uses (edges, reference nodes, centring with margins, containers), the layout
scale factor being 1; text sizes are estimated, the text itself is drawn by
the renderer in the real font. Render the SVGs with rsvg-convert and look.
It prints every pair of sibling controls whose rectangles overlap.
"""
import base64
import os
import struct
import sys
import xml.etree.ElementTree as ET

PKG = ""


def png_size(path):
    with open(os.path.join(PKG, path), "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


class Node:
    def __init__(self, name, w, h, image=None, text=None, style=None):
        self.name, self.w, self.h = name, float(w), float(h)
        self.image, self.text, self.style = image, text, style or {}
        self.ax, self.ay = 0.5, 0.5
        self.x = self.y = 0.0
        self.scale = 1.0
        self.z = 1
        self.children = []
        self.parent = None
        self.visible = True

    def add(self, child, z=None):
        child.parent = self
        if z is not None:
            child.z = z
        self.children.append(child)
        return child

    def child(self, name):
        for c in self.children:
            if c.name == name:
                return c
        return None


def text_of(e, path, default=""):
    n = e.find(path.replace(".", "/")) if e is not None else None
    return n.text if n is not None and n.text is not None else default


def as_int(s, default=None):
    try:
        return int(s.strip()) if s is not None and s.strip() == s else default
    except ValueError:
        return default


def as_float(s, default=None):
    try:
        return float(s) if s is not None and s.strip() == s else default
    except ValueError:
        return default


class Layout:
    def __init__(self, config, W, H):
        self.config, self.W, self.H = config, W, H
        self.layer = None

    # ---- builders -----------------------------------------------------------
    def element(self, screen, name):
        e = self.config.find("ui/%s/%s" % (screen, name))
        if e is None:
            e = self.config.find("ui/default/%s" % name)
        return e

    def sprite(self, e, parent, pads, button=False):
        if e is None or e.find("hide") is not None:
            return None
        src = text_of(e, "src")
        if text_of(e, "prefix") == "sound":
            src += "_on.png"
        w, h = png_size(src)
        n = parent.add(Node(e.tag, w, h, image=src), as_int(text_of(e, "z_index", "1"), 1))
        n.button = button
        self.position(n, e.find("position"), pads)
        labels = e.find("labels")
        if labels is not None:
            for le in sorted(labels, key=lambda x: x.tag):
                self.label(le, n, pads if parent is self.layer else (0, 0, 0, 0))
        return n

    def style_of(self, e):
        inline = e.find("style_inline")
        named = self.config.find("ui/styles/%s" % text_of(e, "style")) if e.find("style") is not None else None
        style = {}
        for src in (named, inline):
            if src is not None:
                for k in src:
                    style[k.tag] = k
        return style if (named is not None or inline is not None) else None

    def label(self, e, parent, pads):
        if e is None or e.find("hide") is not None:
            return None
        style = self.style_of(e)
        if style is None:
            return None
        size = as_int(style["font_size"].text, 20) if "font_size" in style else 20
        bold = "Bold" in (style["font_file"].text if "font_file" in style else "")
        text = text_of(e, "text")
        w = max(1, len(text)) * size * (0.64 if bold else 0.56)
        h = size * 1.17
        if "dimension" in style:
            dw, dh = [float(v) for v in style["dimension"].text.split(",")]
            w, h = dw, dh
        n = parent.add(Node(e.tag, w, h, text=text, style=dict(size=size, bold=bold,
                       colour=style["color"].text if "color" in style else "255,255,255")),
                       as_int(text_of(e, "z_index", "1"), 1))
        if "h_align" in style:
            n.ax = {0: 0.0, 1: 0.5}.get(as_int(style["h_align"].text, 2), 1.0)
        if "v_align" in style:
            n.ay = {0: 0.0, 1: 0.5}.get(as_int(style["v_align"].text, 2), 1.0)
        n.style["anchor"] = n.ax
        self.position(n, e.find("position"), pads if parent is self.layer else (0, 0, 0, 0))
        return n

    # ---- the layout rules ------------------------------------------------------
    def container_size(self, p):
        if p is None or p is self.layer:
            return self.W, self.H
        return p.w, p.h

    def position(self, n, pos, pads):
        pT, pR, pB, pL = pads
        F = 1.0
        if pos is None:
            self.centre_x(n, 0, 0, None)
            self.centre_y(n, 0, 0, None)
            return
        container = None
        if pos.find("container") is not None:
            c = text_of(pos, "container")
            container = n.parent if c == "parent" else self.layer.child(c)
        c0 = as_float(text_of(pos, "scale", None), 1.0) if pos.find("scale") is not None else 1.0

        def ref(key):
            if pos.find(key) is None:
                return None
            cur = None
            for part in [p for p in text_of(pos, key).split(".") if p]:
                base = cur or container or self.layer
                cur = base.child(part)
            return cur

        S = self.container_size(container)
        # horizontal
        if pos.find("x") is not None:
            n.x = F * (as_float(text_of(pos, "x"), 0) - pR + pL); n.scale = F
        else:
            mL = as_int(text_of(pos, "margin_left", None), 0) if pos.find("margin_left") is not None else 0
            mR = 0 if pos.find("margin_left") is not None else as_int(text_of(pos, "margin_right", "0"), 0)
            R = ref("ref_x")
            if pos.find("left") is not None:
                v = as_int(text_of(pos, "left"))
                if v is not None:
                    if R is not None:
                        n.x = R.x + F * ((R.w - R.ax * R.w) + v + n.ax * n.w); n.scale = F
                    else:
                        self.edge(n, "L", v + pL, c0, mR, S)
            elif pos.find("right") is not None:
                v = as_int(text_of(pos, "right"))
                if v is not None:
                    if R is not None:
                        n.x = R.x - F * (R.ax * R.w + v + n.ax * n.w); n.scale = F
                    else:
                        self.edge(n, "R", v + pR, c0, mL, S)
            else:
                self.centre_x(n, int(mL + pL), int(mR + pR), container)
        # vertical
        if pos.find("y") is not None:
            n.y = F * (as_float(text_of(pos, "y"), 0) - pT + pB); n.scale = F
            return
        mT = as_int(text_of(pos, "margin_top", None), 0) if pos.find("margin_top") is not None else 0
        mB = 0 if pos.find("margin_top") is not None else as_int(text_of(pos, "margin_bottom", "0"), 0)
        R = ref("ref_y")
        if pos.find("top") is not None:
            v = as_int(text_of(pos, "top"))
            if v is not None:
                if R is not None:
                    n.y = R.y - F * (R.ay * R.h + v + n.ay * n.h); n.scale = F
                else:
                    self.edge(n, "T", v + pT, c0, mB, S)
        elif pos.find("bottom") is not None:
            v = as_int(text_of(pos, "bottom"))
            if v is not None:
                if R is not None:
                    n.y = R.y + F * ((R.h - R.ay * R.h) + v + n.ay * n.h); n.scale = F
                else:
                    self.edge(n, "B", v + pB, c0, mT, S)
        else:
            self.centre_y(n, int(mT + pT), int(mB + pB), container)

    def edge(self, n, side, a, c, d, S):
        extent, size = (S[0], n.w) if side in "LR" else (S[1], n.h)
        room = extent - (a + d)
        if room < size * c:
            c = room / size
        if side == "L":
            n.x = c * n.ax * n.w + a
        elif side == "R":
            n.x = S[0] + c * n.ax * n.w - (c * n.w + a)
        elif side == "T":
            n.y = S[1] + c * n.ay * n.h - (c * n.h + a)
        else:
            n.y = c * n.ay * n.h + a
        n.scale = c

    def centre_x(self, n, a, b, p):
        S = self.container_size(p)
        f = (S[0] - n.w) * 0.5 + n.ax * n.w
        if p is not None and p is not self.layer and (n.ax != 0.5 or p.ax != 0.5):
            f -= p.ax * p.w
        e = (b - a) if (p is None or p is self.layer) else (a - b)
        n.x = f + (int(e / 2) if e else 0)
        n.scale = 1.0

    def centre_y(self, n, a, b, p):
        S = self.container_size(p)
        f = (S[1] - n.h) * 0.5 + n.ay * n.h
        if p is not None and p is not self.layer and (n.ay != 0.5 or p.ay != 0.5):
            f -= p.ay * p.h
        e = (b - a) if (p is None or p is self.layer) else (a - b)
        n.y = f + (int(e / 2) if e else 0)
        n.scale = 1.0


# ---------------------------------------------------------------------------
# Rendering
# ---------------------------------------------------------------------------

URIS = {}


def uri(path):
    if path not in URIS:
        with open(os.path.join(PKG, path), "rb") as f:
            URIS[path] = "data:image/png;base64," + base64.b64encode(f.read()).decode()
    return URIS[path]


def render(root, W, H, extra=""):
    out = []
    rects = []

    def visit(n, ox, oy, k, depth):
        if not n.visible:
            return
        bx = ox + k * (n.x - n.scale * n.ax * n.w) if n.parent else 0
        by = oy + k * (n.y - n.scale * n.ay * n.h) if n.parent else 0
        kk = k * n.scale if n.parent else 1.0
        top = H - (by + kk * n.h)
        if n.image:
            out.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" href="%s"/>'
                       % (bx, top, kk * n.w, kk * n.h, uri(n.image)))
        if n.text is not None and n.text != "":
            s = n.style
            anchor = {0.0: "start", 0.5: "middle", 1.0: "end"}[s.get("anchor", 0.5)]
            tx = bx + {"start": 0, "middle": 0.5, "end": 1}[anchor] * kk * n.w
            out.append('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-weight="%s" font-size="%.1f" '
                       'fill="rgb(%s)" text-anchor="%s">%s</text>'
                       % (tx, top + kk * n.h * 0.5 + s["size"] * kk * 0.36, "bold" if s["bold"] else "normal",
                          s["size"] * kk, s["colour"], anchor, n.text))
        if n.parent is not None and depth == 1:
            rects.append((n, bx, by, kk * n.w, kk * n.h))
        for c in sorted(n.children, key=lambda c: c.z):
            visit(c, bx, by, kk, depth + 1)

    visit(root, 0, 0, 1.0, 0)
    # overlaps among the screen's controls (backgrounds and full-screen pictures aside)
    for i, (a, ax, ay, aw, ah) in enumerate(rects):
        for b, bx, by, bw, bh in rects[i + 1:]:
            skip = ("background", "overlay", "board", "container", "grid", "table")
            if a.name in skip or b.name in skip:
                continue
            if ax < bx + bw - 1 and bx < ax + aw - 1 and ay < by + bh - 1 and by < ay + ah - 1:
                print("  overlap: %s and %s" % (a.name, b.name))
        if a.name not in ("background", "overlay") and (ax < -1 or ay < -1 or ax + aw > W + 1 or ay + ah > H + 1):
            print("  off screen: %s" % a.name)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="100%%" height="100%%" '
            'fill="#000"/>%s%s</svg>' % (W, H, "".join(out), extra))


def screen_layer(lay, name):
    layer = Node("current_layer", lay.W, lay.H)
    layer.ax = layer.ay = 0
    lay.layer = layer
    sec = lay.config.find("ui/" + name)
    pads = tuple(as_int(text_of(sec, k, "0"), 0) for k in ("padding_top", "padding_right", "padding_bottom",
                                                           "padding_left"))
    return layer, pads


def home(lay):
    layer, pads = screen_layer(lay, "home")
    for name in ("background", "name", "btn_play", "btn_music", "btn_more", "btn_setting"):
        lay.sprite(lay.element("home", name), layer, pads, name.startswith("btn_"))
    return layer


def menu_world(lay):
    layer, pads = screen_layer(lay, "menu_world")
    for name in ("btn_back", "btn_more", "background"):
        lay.sprite(lay.element("menu_world", name), layer, pads)
    sec = lay.config.find("ui/menu_world")
    for le in sorted(sec.find("labels"), key=lambda x: x.tag):
        lay.label(le, layer, pads)
    tw = sec.find("table_world")
    area = tw.find("area")
    aw = as_float(text_of(area, "width"), lay.W)
    ah = as_float(text_of(area, "height"), lay.H)
    table = layer.add(Node("table", aw, ah), as_int(text_of(area, "z_index", "1"), 1))
    table.ax = table.ay = 0
    lay.position(table, area.find("position"), pads)
    cw, ch = as_float(text_of(tw, "cell.width")), as_float(text_of(tw, "cell.height"))
    worlds = [("First steps", "Small boards to learn the ropes", "3/30"),
              ("Classic", "Five to nine colours", "0/150"),
              ("Tunnels", "Ropes that pass under each other", "0/60"),
              ("Grand", "Large boards for long evenings", "0/90")]
    for i, (title, desc, prog) in enumerate(worlds):
        cell = table.add(Node("cell", cw, ch))
        cell.ax = cell.ay = 0
        cell.x, cell.y = 0, ah - (i + 1) * ch
        src = text_of(tw, "cell.src")
        w, h = png_size(src)
        body = cell.add(Node("body", w, h, image=src))
        body.x, body.y = cw * 0.5, ch * 0.5
        lay_item = tw.find("cell/item/labels")
        for le in sorted(lay_item, key=lambda x: x.tag):
            le.find("text").text = {"lbl_title": title, "lbl_desc": desc, "lbl_progress": prog}[le.tag]
            lay.label(le, body, (0, 0, 0, 0))
    return layer


def menu_level(lay, cols=4, rows=5):
    layer, pads = screen_layer(lay, "menu_level")
    for name in ("btn_back", "background"):
        lay.sprite(lay.element("menu_level", name), layer, pads)
    sec = lay.config.find("ui/menu_level")
    for le in sorted(sec.find("labels"), key=lambda x: x.tag):
        n = lay.label(le, layer, pads)
        if n and n.name == "lbl_header":
            n.text = "Classic"
            n.w = len(n.text) * n.style["size"] * 0.64
            lay.position(n, le.find("position"), pads)
    cell = sec.find("cell")
    px, py = [float(v) for v in text_of(cell, "padd").split(",")]
    W, H = lay.W, lay.H
    page_w = W * 0.95 - int(W - 500)
    grid = layer.add(Node("grid", W, H), 0)
    grid.ax = grid.ay = 0
    templates = {}
    for k in ("src_lock", "src_enable", "src_done"):
        w, h = png_size(text_of(cell, k))
        templates[k] = Node(k, w, h, image=text_of(cell, k))
    done = templates["src_done"]
    lay.layer = layer
    stars = [lay.sprite(cell.find("item/star_%d" % i), done, (0, 0, 0, 0)) for i in (1, 2, 3)]
    number = lay.label(cell.find("item/labels/lbl_title"), done, (0, 0, 0, 0))
    for p in range(2):
        for i in range(cols * rows):
            c, r = i % cols, i // cols
            level = p * cols * rows + i
            kind = "src_done" if level < 7 else ("src_enable" if level == 7 else "src_lock")
            t = templates[kind]
            item = grid.add(Node("cell", t.w, t.h, image=t.image))
            item.x = px * 0.5 + (W * 0.5 - px * cols * 0.5) + px * c + page_w * p
            item.y = (H - H * 0.5) + py * rows * 0.5 - py * 0.5 - py * r
            if kind == "src_done":
                for s in stars[: 1 + level % 3]:
                    st = item.add(Node("star", s.w, s.h, image=s.image))
                    st.x, st.y = s.x, s.y
            lbl = item.add(Node("num", number.w, number.h, text=str(level % (cols * rows) + 1), style=number.style))
            lbl.x, lbl.y = number.x, number.y
    title_e = sec.find("sld_lbl_title")
    for p in range(2):
        t = lay.label(title_e, grid, (0, 0, 0, 0))
        t.x = W * 0.5 + p * page_w
        t.y = (H - H * 0.5) + py * rows * 0.5 + t.h * 0.5
        t.text = "5x5"
    return layer


def play(lay, cols=6, rows=8):
    layer, pads = screen_layer(lay, "play")
    for name in ("btn_back", "btn_more", "background", "btn_prev", "btn_reset", "btn_next", "btn_video",
                 "btn_help"):
        lay.sprite(lay.element("play", name), layer, pads)
    pB = pads[2]
    aw, ah = lay.W - 40, lay.H - pB - 260
    s = min(aw / (cols * 140), ah / (rows * 140))
    board = layer.add(Node("board", cols * 140 * s, rows * 140 * s), 0)
    board.ax = board.ay = 0
    board.x = (lay.W - board.w) * 0.5
    board.y = (lay.H - (board.h + pB + 260)) * 0.5 + pB + 120
    for i in range(cols):
        for j in range(rows):
            c = board.add(Node("cell", 140, 140, image="flow/bg.png"))
            c.ax = c.ay = 0
            c.x, c.y, c.scale = i * 140 * s, j * 140 * s, s
            if (i + j) % 5 == 0:
                d = board.add(Node("dot", 140, 140, image="flow/point_%d.png" % ((i * 3 + j) % 16)))
                d.ax = d.ay = 0
                d.x, d.y, d.scale = c.x, c.y, s
    sec = lay.config.find("ui/play")
    for le in sorted(sec.find("labels"), key=lambda x: x.tag):
        n = lay.label(le, layer, pads)
        if n and n.name == "lbl_header":
            n.text += " 12"
            n.w = len(n.text) * n.style["size"] * 0.64
            lay.position(n, le.find("position"), pads)
        if n and n.name == "lbl_header_sub":
            n.text = "6x8"
            n.w = len(n.text) * n.style["size"] * 0.56
            lay.position(n, le.find("position"), pads)
    return layer


def dialog(lay, name, under):
    layer = under(lay)
    ov = lay.config.find("ui/default/overlay")
    lay.layer = layer
    lay.sprite(ov, layer, (0, 0, 0, 0))
    d = lay.config.find("ui/dialogs/" + name)
    cont = d.find("container")
    panel = lay.sprite(cont, layer, (0, 0, 0, 0))
    panel.z = 1000

    def build(parent, e):
        for child in sorted(e, key=lambda x: x.tag):
            t = child.tag
            n = None
            if "btn_" in t or "spt_" in t:
                n = lay.sprite(child, parent, (0, 0, 0, 0))
            elif "lbl_" in t:
                n = lay.label(child, parent, (0, 0, 0, 0))
                if n is not None and t == "lbl_desc":
                    n.text = "You have completed the level in 14 steps."
            if n is not None:
                build(n, child)
    build(panel, cont)
    return layer


def main(argv):
    global PKG
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    PKG = argv[1]
    W, H = float(argv[2]), float(argv[3])
    config = ET.parse(os.path.join(PKG, "config.xml")).getroot()
    screens = {
        "home": home, "menu_world": menu_world, "menu_level": menu_level, "play": play,
        "level_completed": lambda lay: dialog(lay, "level_completed", play),
        "settings": lambda lay: dialog(lay, "settings", home),
    }
    for name, build in screens.items():
        print("%s at %gx%g" % (name, W, H))
        lay = Layout(ET.parse(os.path.join(PKG, "config.xml")).getroot(), W, H)
        root = build(lay)
        with open("%s-%s.svg" % (argv[4], name), "w", encoding="utf-8") as f:
            f.write(render(root, int(W), int(H)))
    del config
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
