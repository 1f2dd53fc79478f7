// Scatter writers: markers, connected lines, values and labels as text, and
// weighted markers drawn from one serset, one primitive per observation, so
// that a recorded list needs no serset to be replayed. The walks can also
// feed another sink (a renderer drawing the decode-only serset opcodes).
#pragma once
#include <cstdint>

#include "engine/graph/gdl.h"
#include "engine/lang/class/cls_store.h"

namespace talvo {

// Where a walk sends its primitives; graph units, truncated toward zero.
struct scattersinkdf {
    void* data = nullptr;
    void (*point)(void* data, int x, int y) = nullptr;
    void (*moveto)(void* data, int x, int y) = nullptr;
    void (*lineto)(void* data, int x, int y) = nullptr;
    void (*textout)(void* data, int x, int y, const char* text) = nullptr;
    void (*spoint)(void* data, int x, int y, int size) = nullptr;
};
// The sink that records through the display-list writers of gi.
scattersinkdf gdl_scatter_sink(ginfodf* gi);

// The walks over the current serset (variables 0-based). Markers and
// weighted markers are jittered when the jitter register is set, and the
// jitterseed register follows the generator.
void scatter_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv);
void scatterline_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv);
void scattervalue_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv, int vv, const char* fmt);
void scatterlabel_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv, int vv, clskey labels);
void scatterweight_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv, int wv, double scale);

// The member of a label object for a value: "__D_<n>", "__D_N<n>" for a
// negative value, "__D_M<code>" for a missing one.
void scatter_labelname(double v, char* out, std::size_t cap);

// The writers on the current serset.
void gdlscatter_wrk(ginfodf* gi, int xv, int yv);
void gdlscatterline_wrk(ginfodf* gi, int xv, int yv);
void gdlscattervalue_wrk(ginfodf* gi, int xv, int yv, int vv, const char* fmt);
void gdlscatterlabel_wrk(ginfodf* gi, int xv, int yv, int vv, clskey labels);
void gdlscatterweight_wrk(ginfodf* gi, int xv, int yv, int wv, double scale);

// The writers on serset id: the current serset is kept and put back; an id
// that names no serset draws nothing.
void gdlscatter(ginfodf* gi, int id, int xv, int yv);
void gdlscatterline(ginfodf* gi, int id, int xv, int yv);
void gdlscattervalue(ginfodf* gi, int id, int xv, int yv, int vv, const char* fmt);
void gdlscatterlabel(ginfodf* gi, int id, int xv, int yv, int vv, clskey labels);
void gdlscatterweight(ginfodf* gi, int id, int xv, int yv, int wv, double scale);

}  // namespace talvo
