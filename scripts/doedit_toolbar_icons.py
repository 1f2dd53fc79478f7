#!/usr/bin/python3
"""Draws the Do-file Editor's toolbar images that the graph window's toolbar
does not already give (new, cut, paste, preview, run, do) into the ado tree,
with the pens and the page of scripts/graph_toolbar_icons.py.
Run it again after changing a drawing: python3 scripts/doedit_toolbar_icons.py"""
from graph_toolbar_icons import BLUE, INK, PAPER, icon, s, save

GREEN = (40, 150, 60, 255)
STEEL = (200, 205, 215, 255)
HANDLE = (200, 30, 30, 255)


def page(d, k, box=(4, 2, 20, 22), fold=5):
    x0, y0, x1, y1 = box
    d.polygon(s((x0, y0, x1 - fold, y0, x1, y0 + fold, x1, y1, x0, y1), k), fill=PAPER, outline=INK, width=k)
    d.line(s((x1 - fold, y0, x1 - fold, y0 + fold, x1, y0 + fold), k), fill=INK, width=k)


def new24():
    im, d, k = icon()
    page(d, k)
    d.ellipse(s((13, 13, 21, 21), k), fill=(240, 200, 60, 255), outline=INK, width=k)
    save(im, "new24")


def cut24():
    im, d, k = icon()
    d.line(s((7, 2, 15, 15), k), fill=INK, width=2 * k)
    d.line(s((17, 2, 9, 15), k), fill=INK, width=2 * k)
    for x in (3, 13):
        d.ellipse(s((x, 14, x + 8, 22), k), outline=HANDLE, width=2 * k)
    save(im, "cut24")


def paste24():
    im, d, k = icon()
    d.rounded_rectangle(s((3, 4, 17, 22), k), radius=2 * k, fill=(190, 140, 80, 255), outline=INK, width=k)
    d.rectangle(s((7, 2, 13, 6), k), fill=STEEL, outline=INK, width=k)
    page(d, k, (10, 9, 22, 23), 4)
    save(im, "paste24")


def preview24():
    im, d, k = icon()
    page(d, k, (3, 2, 17, 22), 4)
    for y in (7, 10, 13):
        d.line(s((6, y, 13, y), k), fill=INK, width=k)
    d.ellipse(s((11, 11, 20, 20), k), fill=(210, 230, 250, 255), outline=INK, width=2 * k)
    d.line(s((19, 19, 23, 23), k), fill=INK, width=2 * k)
    save(im, "preview24")


def runlike(name, fill):
    im, d, k = icon()
    page(d, k, (2, 2, 16, 22), 4)
    for y in (7, 10, 13, 16):
        d.line(s((5, y, 12, y), k), fill=INK, width=k)
    d.polygon(s((11, 9, 23, 16, 11, 23), k), fill=fill, outline=INK)
    save(im, name)


if __name__ == "__main__":
    new24(); cut24(); paste24(); preview24()
    runlike("run24", BLUE); runlike("do24", GREEN)
