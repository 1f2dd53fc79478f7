// One-element copies between Kova storage kinds (arrays and dataset views),
// with the type checks of the generic members.
#include "engine/kova/vm/kova_elcpy.h"

#include <cstring>

#include "engine/kova/vm/kova_values.h"

namespace talvo {

namespace {

std::int64_t at(const mobjdf* m, std::int32_t i, std::int32_t j) {
    return static_cast<std::int64_t>(i) * m->cols + j;
}
double* dbl(const mobjdf* m) { return static_cast<double*>(m->data); }
mstrdf* cell(const mobjdf* m, std::int32_t i, std::int32_t j) {
    return static_cast<mstrdf**>(m->data)[at(m, i, j)];
}
double realof(const mobjdf* s, std::int32_t i, std::int32_t j) {
    return s->vkind ? v_el(s, i, j) : dbl(s)[at(s, i, j)];
}
int mismatch() {
    xrcstate.m_xrc = 3250;
    return 1;
}

}  // namespace

void clearim(mobjdf* m, std::int32_t i, std::int32_t j) {
    const std::int64_t k = at(m, i, j);
    const std::int64_t n = static_cast<std::int64_t>(m->rows) * m->cols;
    const double re = dbl(m)[k];
    dbl(m)[k + n] = kova_ismissing(re) ? re : 0.0;
}

int elcpy_x_x(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    switch (d->eltype) {
    case kElReal:
        if (s->eltype != kElReal) return mismatch();
        return elcpy_r_r(d, di, dj, s, si, sj);
    case kElComplex:
        if (s->eltype == kElComplex) return elcpy_ca_ca(d, di, dj, s, si, sj);
        if (s->eltype == kElReal) return elcpy_ca_r(d, di, dj, s, si, sj);
        return mismatch();
    case kElString:
        if (s->eltype != kElString) return mismatch();
        return elcpy_s_s(d, di, dj, s, si, sj) ? 1 : 0;
    case kElPointer:
        if (s->eltype != kElPointer) return mismatch();
        return elcpy_pa_pa(d, di, dj, s, si, sj);
    case kElStruct:
        if (s->eltype != kElStruct) return mismatch();
        return elcpy_stc_stc(d, di, dj, s, si, sj);
    default:
        xrcstate.m_xrc = 3999;
        return 1;
    }
}

int elcpy_x_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    if (d->eltype == kElReal) return elcpy_r_r(d, di, dj, s, si, sj);
    if (d->eltype == kElComplex) return elcpy_ca_r(d, di, dj, s, si, sj);
    return mismatch();
}

int elcpy_ca_x(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    if (s->eltype == kElComplex) return elcpy_ca_ca(d, di, dj, s, si, sj);
    if (s->eltype == kElReal) return elcpy_ca_r(d, di, dj, s, si, sj);
    return mismatch();
}

int elcpy_r_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    return d->vkind ? elcpy_rv_r(d, di, dj, s, si, sj) : elcpy_ra_r(d, di, dj, s, si, sj);
}

int elcpy_rv_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    v_sto_el(d, di, dj, realof(s, si, sj));
    return 0;
}

int elcpy_ra_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    dbl(d)[at(d, di, dj)] = realof(s, si, sj);
    return 0;
}

int elcpy_r_ra(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    return elcpy_r_r(d, di, dj, s, si, sj);
}

int elcpy_r_rv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    return elcpy_r_r(d, di, dj, s, si, sj);
}

int elcpy_ca_ca(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    const std::int64_t nd = static_cast<std::int64_t>(d->rows) * d->cols;
    const std::int64_t ns = static_cast<std::int64_t>(s->rows) * s->cols;
    const std::int64_t kd = at(d, di, dj), ks = at(s, si, sj);
    dbl(d)[kd] = dbl(s)[ks];
    dbl(d)[kd + nd] = dbl(s)[ks + ns];
    return 0;
}

int elcpy_ca_r(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    return s->vkind ? elcpy_ca_rv(d, di, dj, s, si, sj) : elcpy_ca_ra(d, di, dj, s, si, sj);
}

int elcpy_ca_ra(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    dbl(d)[at(d, di, dj)] = dbl(s)[at(s, si, sj)];
    clearim(d, di, dj);
    return 0;
}

int elcpy_ca_rv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    dbl(d)[at(d, di, dj)] = v_el(s, si, sj);
    clearim(d, di, dj);
    return 0;
}

int elcpy_s_s(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    return s->vkind ? elcpy_s_sv(d, di, dj, s, si, sj) : elcpy_s_sa(d, di, dj, s, si, sj);
}

int elcpy_s_sv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    return d->vkind ? elcpy_sv_sv(d, di, dj, s, si, sj) : elcpy_sa_sv(d, di, dj, s, si, sj);
}

int elcpy_s_sa(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    if (!d->vkind) return elcpy_sa_sa(d, di, dj, s, si, sj);
    v_sto_sel(d, di, dj, mstr_text(cell(s, si, sj)));
    return 0;
}

int elcpy_sa_s(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    return s->vkind ? elcpy_sa_sv(d, di, dj, s, si, sj) : elcpy_sa_sa(d, di, dj, s, si, sj);
}

int elcpy_sa_sv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    char buf[256];
    v_sel(s, si, sj, buf);
    return selreplace(d, at(d, di, dj), buf, static_cast<std::int32_t>(std::strlen(buf)));
}

int elcpy_sa_sa(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    const mstrdf* c = cell(s, si, sj);
    if (!c) return selreplace(d, at(d, di, dj), nullptr, 0);
    return selreplace(d, at(d, di, dj), c->text, c->len - 1);
}

int elcpy_sv_s(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    if (s->vkind) return elcpy_sv_sv(d, di, dj, s, si, sj);
    v_sto_sel(d, di, dj, mstr_text(cell(s, si, sj)));
    return 0;
}

int elcpy_sv_sv(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    char buf[256];
    v_sel(s, si, sj, buf);
    v_sto_sel(d, di, dj, buf);
    return 0;
}

int elcpy_pa_pa(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    pelreplace(d, at(d, di, dj), static_cast<mobjdf**>(s->data)[at(s, si, sj)]);
    return 0;
}

int elcpy_stc_stc(mobjdf* d, std::int32_t di, std::int32_t dj, const mobjdf* s, std::int32_t si, std::int32_t sj) {
    return matcpy_stc_stc(d, di, dj, s, si, sj, 1, 1);
}

}  // namespace talvo
