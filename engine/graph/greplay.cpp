// Replay of display lists (greplay.h): operand decoding in the stream's byte
// order, the checks that keep a damaged or foreign graph file from reaching
// a renderer, the replay loop and the graph-file error report. Registers
// nothing.
#include "engine/graph/greplay.h"

#include <string>

#include "engine/lang/class/cls_store.h"
#include "engine/core/base/version_state.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// A string operand: a short L and L bytes, kept with a terminating NUL in a
// field of cap bytes. A length the field cannot hold, or below 1 (writers
// always send the NUL), is a corrupt list: false.
bool getstr(giodf* g, char* field, int cap, std::int32_t* len) {
    const int l = getgiosi(g);
    if (g->err != 0) return true;  // reported as a read failure
    if (l < 1 || l >= cap) return false;
    getgiostr(g, field, l);
    if (len != nullptr) *len = l - 1;
    return true;
}

void getrgb(giodf* g, goptdf& o) {
    o.r = getgiob(g);
    o.g = getgiob(g);
    o.b = getgiob(g);
}

void getxy0(giodf* g, goptdf& o) {
    o.x0 = getgiosi(g);
    o.y0 = getgiosi(g);
}

void getxy1(giodf* g, goptdf& o) {
    o.x1 = getgiosi(g);
    o.y1 = getgiosi(g);
}

void getser(giodf* g, goptdf& o) {
    o.id = getgiosi(g);
    o.xvar = getgiosi(g);
    o.yvar = getgiosi(g);
}

// The operands of a regset; false for a corrupt operand.
bool getregset(giodf* g, goptdf& o) {
    o.subop = getgiob(g);
    switch (o.subop) {
    case 1: o.sym = static_cast<unsigned char>(getgiob(g)); break;
    case 2: o.radius = getgiosi(g); break;
    case 3: o.pen = getgiob(g); break;
    case 4:
    case 6:
    case 10: getrgb(g, o); break;
    case 7: o.level = getgiodb(g); break;
    case 8: o.shade = static_cast<unsigned char>(getgiob(g)); break;
    case 11: o.dsize = getgiodb(g); break;
    case 12: o.a0 = getgiosi(g); break;
    case 13:
    case 14: o.align = static_cast<unsigned char>(getgiob(g)); break;
    case 16: o.xalpha = getgiodb(g); break;
    case 17: o.xbeta = getgiodb(g); break;
    case 18: o.yalpha = getgiodb(g); break;
    case 19: o.ybeta = getgiodb(g); break;
    case 20: {
        const int n = getgiosi(g);
        if (g->err != 0) break;
        if (n < 0 || n > 19) return false;
        o.lsty.n = n;
        for (int k = 0; k <= n; ++k) o.lsty.pat[k] = getgioli(g);
        break;
    }
    case 21: o.scatterline_connect_type = static_cast<unsigned char>(getgiob(g)); break;
    case 22: o.scatterline_connect_missing = static_cast<unsigned char>(getgiob(g)); break;
    case 23: o.dwidth = getgiodb(g); break;
    case 24: o.gbeta = getgiodb(g); break;
    case 25: o.jitter = getgiodb(g); break;
    case 26: o.jitterseed = getgiodb(g); break;
    case 27:
        o.dx0 = getgiodb(g);
        o.dx1 = getgiodb(g);
        break;
    case 28:
        o.dy0 = getgiodb(g);
        o.dy1 = getgiodb(g);
        break;
    case 29:
    case 30: o.trans = static_cast<unsigned char>(getgiob(g)); break;
    case 31: return getstr(g, o.fontface, static_cast<int>(sizeof o.fontface), nullptr);
    case 32: o.gctype = static_cast<unsigned char>(getgiob(g)); break;
    case 33: o.usepens = static_cast<unsigned char>(getgiob(g)); break;
    default: break;
    }
    return true;
}

// The header's release: 0 accepted, else its error.
int release_check(int rel) {
    if (rel == 0 || rel == kGdlReleaseLegacy || rel == kGdlRelease) return 0;
    if (rel <= 32) return kGphOldRelease;
    if (rel <= 64) return kGphUpdatedRelease;
    return kGphNewerRelease;
}

// The label array of a scatterlabel. Its 8 bytes are a key of this run's
// class store, never an address: a list read from a file carries none, and
// a key from the instance's own recording counts only while it still names
// a live array.
std::uint64_t label_key(const giodf* g, std::uint64_t key) {
    if (g->readonly) return 0;
    const clsnode* n = cls_node(key);
    return n != nullptr && n->type == cls_array ? key : 0;
}

}  // namespace

int gi_exec_opcode(ginfodf* gi, giodf* g, int op) {
    goptdf& o = gi->opt;
    o.op = op;
    switch (op) {
    case gop_init:
        o.x = getgiosi(g);
        o.y = getgiosi(g);
        o.dx = getgiodb(g);
        o.dy = getgiodb(g);
        getrgb(g, o);
        break;
    case gop_close:
    case gop_update:
    case gop_cpoint:
    case gop_polybegin:
    case gop_polyend:
    case gop_pathbgn:
    case gop_pathend:
    case -1: break;
    case gop_line:
    case gop_rectangle:
        getxy0(g, o);
        getxy1(g, o);
        break;
    case gop_lineto:
    case gop_rlineto: getxy1(g, o); break;
    case gop_moveto:
    case gop_point:
    case gop_rmoveto: getxy0(g, o); break;
    case gop_sleep:
        o.time = getgioli(g);
        if (g->err == 0 && (o.time < kGdlSleepLeast || o.time > kGdlSleepMost)) return kGphNotGph;
        break;
    case gop_spoint:
        getxy0(g, o);
        o.radius = getgiosi(g);
        break;
    case gop_header: {
        o.sig2 = static_cast<unsigned char>(getgiob(g));
        if (g->err != 0) break;
        if (o.sig2 != kGdlSignature) return kGphNotGph;
        const int rel = getgiob(g);
        if (g->err != 0) break;
        o.rel = static_cast<unsigned char>(rel);
        if (const int rc = release_check(rel); rc != 0) return rc;
        o.byteOrder = static_cast<unsigned char>(getgiob(g));
        if (g->err == 0) g->border = o.byteOrder;
        break;
    }
    case gop_pointcloud:
        getser(g, o);
        o.gb.xmin = getgioli(g);
        o.gb.ymin = getgioli(g);
        o.gb.xmax = getgioli(g);
        o.gb.ymax = getgioli(g);
        break;
    case gop_scatter:
    case gop_scatterline: getser(g, o); break;
    case gop_regset:
        if (!getregset(g, o)) return kGphNotGph;
        break;
    case gop_textout:
        getxy0(g, o);
        [[fallthrough]];
    case gop_ctextout:
        if (!getstr(g, o.tstring, static_cast<int>(sizeof o.tstring), &o.tlen)) return kGphNotGph;
        break;
    case gop_pieslice:
        getxy0(g, o);
        o.radius = getgiosi(g);
        o.da0 = getgiodb(g);
        o.da1 = getgiodb(g);
        break;
    case gop_scattervalue:
        getser(g, o);
        o.vvar = getgiosi(g);
        if (!getstr(g, o.fmt, static_cast<int>(sizeof o.fmt), nullptr)) return kGphNotGph;
        break;
    case gop_scatterlabel:
        getser(g, o);
        o.vvar = getgiosi(g);
        o.ptr = label_key(g, getgioptr(g));
        break;
    case gop_scatterweight:
        getser(g, o);
        o.wvar = getgiosi(g);
        o.scale = getgiodb(g);
        break;
    default: return kGphNotGph;
    }
    if (g->err != 0) return kGphReadFailed;
    return gdl_exec_opcode(gi);
}

int gi_replay(ginfodf* gi, giodf* g) {
    gdl_init_renderer(gi);
    int rc = 0;
    while (rc == 0) rc = gi_exec_opcode(gi, g, getgiob(g));
    gdl_end_renderer(gi);
    return rc;
}

int graphreaderr(int code, const char* name) {
    if (code == 1) return 0;
    const outlev_keeper keep;
    outlevs.c_outlev = 3;
    const auto said = [name](const char* word) { return std::string(name != nullptr ? name : word); };
    // The name as plain text between markup pieces.
    const auto tml = [&](const char* word, const std::string& rest) {
        spouttml("{p}");
        spout21(said(word).c_str());
        spouttml(rest.c_str());
        newline();
        return 610;
    };
    switch (code) {
    case kGphNotGph:
        spout21((said("graph") + " not Talvo gph as-is format").c_str());
        newline();
        return 610;
    case kGphOldRelease:
        return tml("file",
                   " old gph format; type {cmd:graph using {it:oldfile}, saving({it:newfile})} "
                   "to convert to modern format{p_end}");
    case kGphUpdatedRelease:
        return tml("gph file", " is from an updated version of Talvo " + std::to_string(kVersionMax / 100) +
                                   "; type {talvo update all} to obtain the latest updates{p_end}");
    case kGphNewerRelease: return tml("gph file", " is from a newer release of Talvo{p_end}");
    case kGphIsAsis: return tml("gph file", " is an as-is file; use -graph use- to open it{p_end}");
    case kGphNotAsis: return tml("gph file", " is not an as-is file; use -graph7 using- to open it{p_end}");
    default:
        spout21("error reading gph file");
        newline();
        return 692;
    }
}

}  // namespace talvo
