#!/usr/bin/python3
"""Draws the three-part images of the dark-style buttons and pop-up buttons of
tool palettes into the ado tree (ado/base/H/): a left cap, a fill the control
stretches between the caps, and a right cap (the pop-up's carries its arrows),
each in a normal ("N") and a pressed ("P") form. The interiors are opaque, the
rounded corners outside the outline transparent.
Run it again after changing a drawing: python3 scripts/hud_control_images.py"""
import os
from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ado", "base", "H")
HEIGHT = 20
K = 4  # drawn four times larger and reduced, for smooth edges
STATES = {  # state: (interior, outline)
    "N": ((38, 38, 38, 255), (170, 170, 170, 255)),
    "P": ((96, 96, 96, 255), (220, 220, 220, 255)),
}
WHITE = (255, 255, 255, 255)
CAP = 10          # a button's caps: half of the rounded end
POPUP_RIGHT = 18  # the pop-up's right cap: its arrows and the rounded end


def save(im, name, width):
    im = im.resize((width, HEIGHT), Image.LANCZOS)
    im.save(os.path.join(ROOT, name + ".png"), optimize=True)


def pill(width, interior, outline, side):
    """The left (side "L") or right ("R") end of a rounded bar of the full height."""
    w, h = width * K, HEIGHT * K
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    r = h // 2
    box = (0, 0, w + r, h - 1) if side == "L" else (-r, 0, w - 1, h - 1)
    d.rounded_rectangle(box, radius=r, fill=interior, outline=outline, width=K)
    return im, d


def fill(name, interior, outline):
    w = 4
    im = Image.new("RGBA", (w * K, HEIGHT * K), interior)
    d = ImageDraw.Draw(im)
    d.rectangle((0, 0, w * K - 1, K - 1), fill=outline)
    d.rectangle((0, HEIGHT * K - K, w * K - 1, HEIGHT * K - 1), fill=outline)
    save(im, name, w)


def arrows(d):
    """The pop-up's up and down arrows, centred in the straight part of its cap."""
    c = 7 * K
    d.polygon(((c - 3 * K, 9 * K), (c + 3 * K, 9 * K), (c, 5 * K)), fill=WHITE)
    d.polygon(((c - 3 * K, 11 * K), (c + 3 * K, 11 * K), (c, 15 * K)), fill=WHITE)


def draw_all():
    os.makedirs(ROOT, exist_ok=True)
    for state, (interior, outline) in STATES.items():
        for kind in ("HUDButton", "HUDPopUp"):
            im, _ = pill(CAP, interior, outline, "L")
            save(im, kind + "Left" + state, CAP)
            fill(kind + "Fill" + state, interior, outline)
            width = CAP if kind == "HUDButton" else POPUP_RIGHT
            im, d = pill(width, interior, outline, "R")
            if kind == "HUDPopUp":
                arrows(d)
            save(im, kind + "Right" + state, width)


if __name__ == "__main__":
    draw_all()
