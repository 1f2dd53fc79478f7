#!/usr/bin/python3
"""Draws the graph window's toolbar images into the ado tree (ado/base/<letter>/):
24-pixel icons, and 32-pixel ones for the toggled record and pause buttons.
Run it again after changing a drawing: python3 scripts/graph_toolbar_icons.py"""
import os
from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ado", "base")
INK = (60, 60, 70, 255)
BLUE = (40, 100, 200, 255)
RED = (200, 30, 30, 255)
PAPER = (250, 250, 250, 255)


def icon(size=24):
    # Drawn four times larger and reduced, for smooth edges.
    im = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    return im, ImageDraw.Draw(im), 4


def save(im, name, size=24):
    im = im.resize((size, size), Image.LANCZOS)
    path = os.path.join(ROOT, name[0], name + ".png")
    im.save(path, optimize=True)


def s(v, k):
    return [c * k for c in v]


def open24():
    im, d, k = icon()
    d.polygon(s((2, 6, 9, 6, 11, 8, 21, 8, 21, 19, 2, 19), k), fill=(230, 190, 90, 255), outline=INK, width=k)
    d.polygon(s((4, 11, 23, 11, 20, 19, 2, 19), k), fill=(245, 210, 120, 255), outline=INK, width=k)
    save(im, "open24")


def save24():
    im, d, k = icon()
    d.rectangle(s((3, 3, 21, 21), k), fill=BLUE, outline=INK, width=k)
    d.rectangle(s((7, 3, 17, 10), k), fill=PAPER, outline=INK, width=k)
    d.rectangle(s((6, 14, 18, 21), k), fill=(220, 220, 225, 255), outline=INK, width=k)
    save(im, "save24")


def print24():
    im, d, k = icon()
    d.rectangle(s((6, 2, 18, 9), k), fill=PAPER, outline=INK, width=k)
    d.rounded_rectangle(s((2, 9, 22, 18), k), radius=2 * k, fill=(150, 150, 160, 255), outline=INK, width=k)
    d.rectangle(s((6, 15, 18, 22), k), fill=PAPER, outline=INK, width=k)
    d.line(s((8, 18, 16, 18), k), fill=INK, width=k)
    save(im, "print24")


def copy24():
    im, d, k = icon()
    d.rectangle(s((3, 2, 14, 16), k), fill=PAPER, outline=INK, width=k)
    d.rectangle(s((9, 7, 20, 21), k), fill=PAPER, outline=INK, width=k)
    for y in (11, 14, 17):
        d.line(s((11, y, 18, y), k), fill=INK, width=k)
    save(im, "copy24")


def renamegraph24():
    im, d, k = icon()
    d.rectangle(s((2, 8, 17, 17), k), fill=PAPER, outline=INK, width=k)
    d.line(s((5, 11, 5, 14), k), fill=INK, width=k)
    d.polygon(s((13, 16, 20, 4, 23, 6, 16, 18, 12, 20), k), fill=(240, 200, 60, 255), outline=INK)
    save(im, "renamegraph24")


def grapheditor24():
    im, d, k = icon()
    d.line(s((3, 2, 3, 21, 21, 21), k), fill=INK, width=k)
    for x, h in ((6, 8), (10, 13), (14, 6)):
        d.rectangle(s((x, 21 - h, x + 3, 21), k), fill=BLUE)
    d.polygon(s((12, 18, 20, 6, 23, 8, 15, 20, 11, 22), k), fill=(240, 200, 60, 255), outline=INK)
    save(im, "grapheditor24")


def objectbrowser24():
    im, d, k = icon()
    d.rectangle(s((2, 2, 9, 7), k), fill=BLUE, outline=INK, width=k)
    d.line(s((5, 7, 5, 19), k), fill=INK, width=k)
    for y in (12, 19):
        d.line(s((5, y, 11, y), k), fill=INK, width=k)
        d.rectangle(s((11, y - 3, 21, y + 2), k), fill=PAPER, outline=INK, width=k)
    save(im, "objectbrowser24")


def deselect24():
    im, d, k = icon()
    for x in range(3, 21, 4):
        d.line(s((x, 3, x + 2, 3), k), fill=INK, width=k)
        d.line(s((x, 20, x + 2, 20), k), fill=INK, width=k)
    for y in range(3, 21, 4):
        d.line(s((3, y, 3, y + 2), k), fill=INK, width=k)
        d.line(s((20, y, 20, y + 2), k), fill=INK, width=k)
    d.line(s((8, 8, 16, 16), k), fill=RED, width=2 * k)
    d.line(s((16, 8, 8, 16), k), fill=RED, width=2 * k)
    save(im, "deselect24")


def arrow(name, flip):
    im, d, k = icon()
    d.arc(s((5, 6, 21, 20), k), start=180, end=360 + 90, fill=BLUE, width=2 * k)
    d.polygon(s((1, 13, 9, 13, 5, 19), k), fill=BLUE)
    if flip:
        im = im.transpose(Image.FLIP_LEFT_RIGHT)
    save(im, name)


def record(name, size, ring):
    im, d, k = icon(size)
    m = size / 24
    c = size * k / 2
    r = 7 * m * k
    d.ellipse((c - r, c - r, c + r, c + r), fill=RED, outline=INK, width=k)
    if ring:
        R = 10 * m * k
        d.ellipse((c - R, c - R, c + R, c + R), outline=RED, width=2 * k)
    save(im, name, size)


def pause(name, size, ring):
    im, d, k = icon(size)
    m = size / 24
    for x in (7, 14):
        d.rectangle((x * m * k, 5 * m * k, (x + 3) * m * k, 19 * m * k), fill=INK)
    if ring:
        c, R = size * k / 2, 11 * m * k
        d.ellipse((c - R, c - R, c + R, c + R), outline=BLUE, width=2 * k)
    save(im, name, size)


def play24():
    im, d, k = icon()
    d.polygon(s((6, 4, 20, 12, 6, 20), k), fill=(40, 150, 60, 255), outline=INK)
    save(im, "play24")


if __name__ == "__main__":
    open24(); save24(); print24(); copy24(); renamegraph24(); grapheditor24(); objectbrowser24(); deselect24()
    arrow("undo24", False); arrow("redo24", True)
    record("record24", 24, False); record("recordToggled32", 32, True)
    pause("pause24", 24, False); pause("pauseToggled32", 32, True)
    play24()
