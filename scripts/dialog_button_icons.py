#!/usr/bin/python3
"""Draws the 16-pixel images of the dialog windows' Help, Reset and Copy
buttons into the ado tree (ado/base/s/): a question mark, a circular arrow,
two sheets. Run it again after changing a drawing:
python3 scripts/dialog_button_icons.py"""
import os
from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ado", "base")
INK = (60, 60, 70, 255)
BLUE = (40, 100, 200, 255)
PAPER = (250, 250, 250, 255)
K = 4  # drawn four times larger and reduced, for smooth edges


def icon():
    im = Image.new("RGBA", (16 * K, 16 * K), (0, 0, 0, 0))
    return im, ImageDraw.Draw(im)


def s(v):
    return [c * K for c in v]


def save(im, name):
    im.resize((16, 16), Image.LANCZOS).save(os.path.join(ROOT, name[0], name + ".png"), optimize=True)


def small_help():
    im, d = icon()
    d.ellipse(s((1, 1, 15, 15)), fill=BLUE)
    d.arc(s((5, 3, 11, 9)), 180, 90, fill=PAPER, width=2 * K)
    d.line(s((8, 9, 8, 10.5)), fill=PAPER, width=2 * K)
    d.ellipse(s((7, 11.5, 9, 13.5)), fill=PAPER)
    save(im, "small_help")


def small_reset():
    im, d = icon()
    d.arc(s((2, 2, 14, 14)), 300, 210, fill=INK, width=2 * K)
    # the arrow head at the arc's open end, pointing along the turn
    d.polygon(s((1, 4, 7, 5, 3, 10)), fill=INK)
    save(im, "small_reset")


def small_copy():
    im, d = icon()
    d.rectangle(s((1, 1, 9, 11)), fill=PAPER, outline=INK, width=K)
    d.rectangle(s((6, 5, 14, 15)), fill=PAPER, outline=INK, width=K)
    for y in (8, 10, 12):
        d.line(s((8, y, 12, y)), fill=INK, width=K)
    save(im, "small_copy")


if __name__ == "__main__":
    small_help(); small_reset(); small_copy()
