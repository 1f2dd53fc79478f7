// The frame layout of the legacy graphs. Registers nothing.
#include "engine/graph/legacy/legacy_frame.h"

#include "engine/core/base/settings.h"

namespace talvo {

void spopinit(spopdf* rec) { *rec = spopdf{}; }

int dfltmag(int mag, int side, int slot) {
    if (mag != 0) return mag;
    if (slot == 0) return side == kSideBottom ? 100 : 70;
    return slot == 4 ? 45 : 70;
}

void spcrbox(const boxdf* bbox, spopdf* rec) {
    rec->work = *bbox;
    for (int side = 0; side < 4; ++side)
        for (int slot = 0; slot < 5; ++slot) {
            const int i = band(side, slot);
            boxdf& out = rec->slot[i];
            if (rec->on[i] == 0) {
                boxsplit(&rec->work, side, 0, &out, &rec->work);
                out.theight = out.twidth = out.vertical = 0;
                continue;
            }
            int m = dfltmag(rec->mag[i], side, slot);
            int thick = 0, space = 0, vertical = 0;
            if (slot == 2 && (side == kSideLeft || side == kSideRight)) {
                const int w = axboc32(rec->work.twidth, m, 100);
                thick = axboc32(w, rec->gap * 132, 100);
                space = w;
            } else {
                if (slot >= 3) m = axboc32(m, 100, graphset.textsize);
                thick = axboc32(rec->work.theight, m, 100);
                space = slot <= 3 ? axboc32(thick, 20, 100) : 0;
                vertical = side == kSideLeft || side == kSideRight ? 1 : 0;
            }
            boxsplit(&rec->work, side, thick, &out, &rec->work);
            boxsplit(&rec->work, side, space, nullptr, &rec->work);
            out.theight = bbox->theight;
            out.twidth = bbox->twidth;
            boxmtxt(&out, m);
            out.vertical = vertical;
        }
    for (int side = 0; side < 4; ++side)
        for (int slot = 0; slot < 5; ++slot) {
            boxdf& b = rec->slot[band(side, slot)];
            if (side == kSideTop || side == kSideBottom) {
                b.left = rec->work.left;
                b.right = rec->work.right;
            } else {
                b.top = rec->work.top;
                b.bottom = rec->work.bottom;
            }
        }
    rec->slot[band(kSideBottom, 0)].left = bbox->left;
    rec->slot[band(kSideBottom, 0)].right = bbox->right;
    rec->plot = rec->work;
    const int d = axboc32(bbox->right - bbox->left, 2, 100);
    rec->plot.top += d;
    rec->plot.left += d;
    rec->plot.bottom -= d;
    rec->plot.right -= d;
}

}  // namespace talvo
