# The dark pixels of a PNG fitted to a line: prints width, height, the
# count of dark pixels, the slope (y downward), the fitted height at the
# middle column and the columns the dark pixels span. Dark: the sum of the
# components below 384.
import sys
from PIL import Image

img = Image.open(sys.argv[1]).convert("RGB")
w, h = img.size
px = img.load()
n = sx = sy = sxx = sxy = 0.0
lo, hi = w, -1
for y in range(h):
    for x in range(w):
        r, g, b = px[x, y]
        if r + g + b < 384:
            n += 1
            sx += x
            sy += y
            sxx += x * x
            sxy += x * y
            lo, hi = min(lo, x), max(hi, x)
if n < 2:
    print(w, h, int(n), "nan", "nan", 0)
    sys.exit(0)
slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
mid = (sy - slope * sx) / n + slope * (w - 1) / 2
print(w, h, int(n), "%.6f" % slope, "%.4f" % mid, hi - lo + 1)
