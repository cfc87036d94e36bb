"""The registry of Strandix pictures and the small helpers that write SVG."""

PICTURES = {}  # package path without ".png" -> (width, height, function giving the SVG body)

FONT = "DejaVu Sans"


def picture(path, width, height):
    """Registers the decorated function's SVG body as the picture `path`."""
    def register(draw):
        PICTURES[path] = (width, height, draw)
        return draw
    return register


def add(path, width, height, body):
    """Registers a ready SVG body as the picture `path`."""
    PICTURES[path] = (width, height, lambda: body)


def svg_text(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">\n%s\n</svg>\n' % (width, height, width, height, body))
