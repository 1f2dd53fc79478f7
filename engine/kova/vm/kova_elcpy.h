// One-element copies between Kova storage kinds: real, complex, string,
// pointer and struct elements, held in arrays or (real and string) read and
// written through dataset views. Members are named elcpy_<to>_<from>.
#pragma once
#include <cstdint>

#include "engine/kova/compiler/kova_object.h"

namespace talvo {

using elcpy_fn = int (*)(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s,
                         std::int32_t si, std::int32_t sj);

// Type-checking members: 0, or 1 with m_xrc set (3250, or 3999 for a
// destination of another element type). The others return the status of
// the string-cell routine they end with.
int elcpy_x_x(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_x_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_ca_x(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);

int elcpy_r_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_rv_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_ra_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_r_ra(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_r_rv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_ca_ca(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_ca_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_ca_ra(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_ca_rv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_s_s(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_s_sv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_s_sa(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_sa_s(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_sa_sv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_sa_sa(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_sv_s(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_sv_sv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_pa_pa(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);
int elcpy_stc_stc(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj);

// After the real part of a complex element was written: the imaginary part
// becomes that missing code, or 0.
void clearim(mobjdf* m, std::int32_t i, std::int32_t j);

}  // namespace talvo
