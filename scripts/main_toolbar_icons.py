#!/usr/bin/python3
"""Draws the 24-pixel images of the main toolbar's buttons (log, viewer,
results, graph, do-file editor, data editor, data browser, more, break) and
of the Viewer's toolbar (back, forward, refresh, find) into the ado tree
(ado/base/<letter>/); open24, save24 and print24 come from
graph_toolbar_icons.py. Run it again after changing a drawing:
python3 scripts/main_toolbar_icons.py"""
import math
import os
import sys
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from graph_toolbar_icons import BLUE, INK, PAPER, RED, icon as icon_k, s as s_k, save  # noqa: E402

GREEN = (40, 170, 70, 255)
GREY = (200, 200, 208, 255)
YELLOW = (240, 200, 60, 255)
K = 4  # drawn four times larger and reduced, as graph_toolbar_icons.py draws


def icon():
    im, d, _ = icon_k()
    return im, d


def s(v):
    return s_k(v, K)


def page(d, box, lines=()):
    x0, y0, x1, y1 = box
    d.polygon(s((x0, y0, x1 - 4, y0, x1, y0 + 4, x1, y1, x0, y1)), fill=PAPER, outline=INK)
    d.line(s((x1 - 4, y0, x1 - 4, y0 + 4, x1, y0 + 4)), fill=INK, width=K)
    for y, w in lines:
        d.line(s((x0 + 2, y, x0 + 2 + w, y)), fill=INK, width=K)


def pencil(d, x, y):
    # a pencil from its tip at (x, y) up to the right
    d.polygon(s((x, y, x + 2, y - 5, x + 11, y - 14, x + 14, y - 11, x + 5, y - 2)), fill=YELLOW, outline=INK)
    d.polygon(s((x, y, x + 2, y - 5, x + 5, y - 2)), fill=INK)


def grid(d, box, head=BLUE):
    x0, y0, x1, y1 = box
    d.rectangle(s(box), fill=PAPER, outline=INK, width=K)
    d.rectangle(s((x0, y0, x1, y0 + 4)), fill=head, outline=INK, width=K)
    for x in range(x0 + 5, x1, 5):
        d.line(s((x, y0, x, y1)), fill=INK, width=K)
    for y in range(y0 + 4, y1, 4):
        d.line(s((x0, y, x1, y)), fill=INK, width=K)


def log24():
    im, d = icon()
    page(d, (4, 2, 19, 22), [(8, 10), (11, 10), (14, 10), (17, 7)])
    d.ellipse(s((14, 14, 22, 22)), fill=RED, outline=INK, width=K)
    d.ellipse(s((16.5, 16.5, 19.5, 19.5)), fill=PAPER)
    save(im, "log24")


def viewer24():
    im, d = icon()
    # an open book
    d.polygon(s((1, 5, 11, 7, 11, 21, 1, 19)), fill=PAPER, outline=INK)
    d.polygon(s((23, 5, 13, 7, 13, 21, 23, 19)), fill=PAPER, outline=INK)
    d.rectangle(s((11, 7, 13, 21)), fill=BLUE)
    for y in (10, 13, 16):
        d.line(s((3, y - 1, 9, y)), fill=INK, width=K)
        d.line(s((21, y - 1, 15, y)), fill=INK, width=K)
    save(im, "viewer24")


def results24():
    im, d = icon()
    d.rectangle(s((1, 3, 23, 21)), fill=(20, 20, 20, 255), outline=INK, width=K)
    d.rectangle(s((1, 3, 23, 6)), fill=GREY, outline=INK, width=K)
    for y, w in ((10, 14), (13, 9), (16, 12)):
        d.line(s((4, y, 4 + w, y)), fill=GREEN, width=K)
    d.rectangle(s((4, 18, 6, 19)), fill=GREEN)
    save(im, "results24")


def graph24():
    im, d = icon()
    d.line(s((3, 2, 3, 21, 22, 21)), fill=INK, width=K)
    for x, h in ((6, 9), (11, 15), (16, 6)):
        d.rectangle(s((x, 21 - h, x + 3, 21)), fill=BLUE, outline=INK, width=K)
    d.line(s((5, 14, 10, 6, 15, 11, 21, 3)), fill=RED, width=K)
    save(im, "graph24")


def doedit24():
    im, d = icon()
    page(d, (2, 2, 17, 22), [(7, 9), (10, 11), (13, 7), (16, 9)])
    pencil(d, 10, 22)
    save(im, "doedit24")


def dataeditor24():
    im, d = icon()
    grid(d, (1, 3, 21, 19))
    pencil(d, 10, 22)
    save(im, "dataeditor24")


def browse24():
    im, d = icon()
    grid(d, (1, 3, 21, 19))
    d.ellipse(s((9, 9, 19, 19)), fill=(220, 235, 255, 255), outline=INK, width=2 * K)
    d.line(s((18, 18, 23, 23)), fill=INK, width=3 * K)
    save(im, "browse24")


def more24():
    im, d = icon()
    d.ellipse(s((2, 2, 22, 22)), fill=GREEN, outline=INK, width=K)
    d.polygon(s((7, 8, 17, 8, 12, 15)), fill=PAPER)
    d.line(s((7, 17, 17, 17)), fill=PAPER, width=2 * K)
    save(im, "more24")


def break24():
    im, d = icon()
    c, r = 12 * K, 10.5 * K
    pts = [(c + r * math.cos(math.radians(22.5 + 45 * i)), c + r * math.sin(math.radians(22.5 + 45 * i)))
           for i in range(8)]
    d.polygon(pts, fill=RED, outline=INK)
    d.line(s((8, 8, 16, 16)), fill=PAPER, width=3 * K)
    d.line(s((16, 8, 8, 16)), fill=PAPER, width=3 * K)
    save(im, "break24")


def arrow24(name, left):
    im, d = icon()
    d.polygon(s((2, 12, 11, 3, 11, 8, 21, 8, 21, 16, 11, 16, 11, 21)), fill=BLUE, outline=INK)
    if not left:
        im = im.transpose(Image.FLIP_LEFT_RIGHT)
    save(im, name)


def refresh24():
    im, d = icon()
    d.arc(s((3, 3, 21, 21)), 40, 330, fill=GREEN, width=3 * K)
    # the head at the arc's open end, pointing along the turn
    d.polygon(s((14, 1, 23, 6, 15, 10)), fill=GREEN)
    save(im, "refresh24")


def find24():
    im, d = icon()
    d.ellipse(s((2, 2, 16, 16)), fill=(220, 235, 255, 255), outline=INK, width=2 * K)
    d.line(s((14, 14, 22, 22)), fill=INK, width=3 * K)
    save(im, "find24")


if __name__ == "__main__":
    log24(); viewer24(); results24(); graph24(); doedit24(); dataeditor24(); browse24(); more24(); break24()
    arrow24("back24", True); arrow24("forward24", False); refresh24(); find24()
