// Assignment of Kova values (cpymat) and the block copies between storage
// kinds it and the operators use: real and complex arrays by block moves,
// dataset views element by element, string cells copied, pointer cells with
// their reference counts, and deep copies of struct instances.
#include <cstdio>
#include <cstring>

#include "engine/kova/vm/kova_elcpy.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/kova/vm/kova_xeqerr.h"

namespace talvo {

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

i64 at(const mobjdf* m, i32 i, i32 j) { return static_cast<i64>(i) * m->cols + j; }
i64 count(const mobjdf* m) { return static_cast<i64>(m->rows) * m->cols; }
double* dbl(const mobjdf* m) { return static_cast<double*>(m->data); }
mstrdf** cells(const mobjdf* m) { return static_cast<mstrdf**>(m->data); }
mobjdf** ptrs(const mobjdf* m) { return static_cast<mobjdf**>(m->data); }

int fail(int code) {
    xrcstate.m_xrc = code;
    return 1;
}

// The first member when first holds, else the second (dispatch on the
// storage kind of one side).
int either(bool first, matcpy_fn a, matcpy_fn b, mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj,
           i32 nr, i32 nc) {
    return (first ? a : b)(dst, di, dj, src, si, sj, nr, nc);
}

// Nesting of deep struct copies under way.
int struct_depth = 0;

}  // namespace

int matcpy_x_x(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    const int se = mo_isfcn(src) ? 1 : src->eltype;
    switch (dst->eltype) {
    case kElReal:
        return se == kElReal ? matcpy_r_r(dst, di, dj, src, si, sj, nr, nc) : fail(3250);
    case kElComplex:
        if (se == kElReal) return matcpy_ca_r(dst, di, dj, src, si, sj, nr, nc);
        return se == kElComplex ? matcpy_ca_ca(dst, di, dj, src, si, sj, nr, nc) : fail(3250);
    case kElString:
        return se == kElString ? matcpy_s_s(dst, di, dj, src, si, sj, nr, nc) : fail(3250);
    case kElPointer:
        if (se == kElPointer || se == kElStruct) return matcpy_pa_pa(dst, di, dj, src, si, sj, nr, nc);
        return fail(3250);
    case kElStruct:
        return se == kElStruct ? matcpy_stc_stc(dst, di, dj, src, si, sj, nr, nc) : fail(3250);
    default:
        return fail(3999);
    }
}

int matcpy_x_r(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    if (dst->eltype == kElReal) return matcpy_r_r(dst, di, dj, src, si, sj, nr, nc);
    if (dst->eltype == kElComplex) return matcpy_ca_r(dst, di, dj, src, si, sj, nr, nc);
    return fail(3250);
}

int matcpy_r_r(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(dst->vkind, matcpy_rv_r, matcpy_ra_r, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_r_ra(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(dst->vkind, matcpy_rv_ra, matcpy_ra_ra, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_r_rv(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(dst->vkind, matcpy_rv_rv, matcpy_ra_rv, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_ra_r(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(src->vkind, matcpy_ra_rv, matcpy_ra_ra, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_rv_r(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(src->vkind, matcpy_rv_rv, matcpy_rv_ra, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_ra_ra(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    if (nc <= 0 || nr <= 0) return 0;
    // Whole rows of both are one stretch of memory.
    if (nc == dst->cols && nc == src->cols) {
        std::memmove(dbl(dst) + at(dst, di, 0), dbl(src) + at(src, si, 0),
                     static_cast<std::size_t>(nr) * static_cast<std::size_t>(nc) * sizeof(double));
        return 0;
    }
    for (i32 i = 0; i < nr; ++i)
        std::memmove(dbl(dst) + at(dst, di + i, dj), dbl(src) + at(src, si + i, sj),
                     static_cast<std::size_t>(nc) * sizeof(double));
    return 0;
}

int matcpy_ra_ra_full(mobjdf* dst, const mobjdf* src, i32 rows, i32 cols) {
    const i64 n = static_cast<i64>(rows) * cols;
    if (n > 0) std::memmove(dst->data, src->data, static_cast<std::size_t>(n) * sizeof(double));
    return 0;
}

int matcpy_ra_rv(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) dbl(dst)[at(dst, di + i, dj + j)] = v_el(src, si + i, sj + j);
    return 0;
}

int matcpy_rv_ra(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) v_sto_el(dst, di + i, dj + j, dbl(src)[at(src, si + i, sj + j)]);
    return 0;
}

int matcpy_rv_rv(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) v_sto_el(dst, di + i, dj + j, v_el(src, si + i, sj + j));
    return 0;
}

int matcpy_s_s(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(src->vkind, matcpy_s_sv, matcpy_s_sa, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_s_sa(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(dst->vkind, matcpy_sv_sa, matcpy_sa_sa, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_s_sv(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(dst->vkind, matcpy_sv_sv, matcpy_sa_sv, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_sa_s(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(src->vkind, matcpy_sa_sv, matcpy_sa_sa, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_sv_s(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(src->vkind, matcpy_sv_sv, matcpy_sv_sa, dst, di, dj, src, si, sj, nr, nc);
}

int matcpy_sa_sa(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) {
            const mstrdf* c = cells(src)[at(src, si + i, sj + j)];
            if (selreplace(dst, at(dst, di + i, dj + j), c ? c->text : nullptr, c ? c->len - 1 : 0)) return 1;
        }
    return 0;
}

int matcpy_sa_sv(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    char buf[2100];
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) {
            v_sel(src, si + i, sj + j, buf);
            if (selreplace(dst, at(dst, di + i, dj + j), buf, static_cast<i64>(std::strlen(buf)))) return 1;
        }
    return 0;
}

int matcpy_sv_sa(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) v_sto_sel(dst, di + i, dj + j, mstr_text(cells(src)[at(src, si + i, sj + j)]));
    return 0;
}

int matcpy_sv_sv(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    char buf[2100];
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) v_sto_sel(dst, di + i, dj + j, v_sel(src, si + i, sj + j, buf));
    return 0;
}

int matcpy_ca_x(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    if (src->eltype == kElComplex) return matcpy_ca_ca(dst, di, dj, src, si, sj, nr, nc);
    if (src->eltype == kElReal) return matcpy_ca_r(dst, di, dj, src, si, sj, nr, nc);
    return fail(3250);
}

int matcpy_ca_ca(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    if (nc <= 0) return 0;
    const i64 nd = count(dst), ns = count(src);
    const std::size_t bytes = static_cast<std::size_t>(nc) * sizeof(double);
    for (i32 i = 0; i < nr; ++i) {
        const i64 kd = at(dst, di + i, dj), ks = at(src, si + i, sj);
        std::memmove(dbl(dst) + kd, dbl(src) + ks, bytes);
        std::memmove(dbl(dst) + nd + kd, dbl(src) + ns + ks, bytes);
    }
    return 0;
}

int matcpy_ca_r(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    return either(src->vkind, matcpy_ca_rv, matcpy_ca_ra, dst, di, dj, src, si, sj, nr, nc);
}

namespace {

void clearim_block(mobjdf* dst, i32 di, i32 dj, i32 nr, i32 nc) {
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) clearim(dst, di + i, dj + j);
}

}  // namespace

int matcpy_ca_ra(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    matcpy_ra_ra(dst, di, dj, src, si, sj, nr, nc);
    clearim_block(dst, di, dj, nr, nc);
    return 0;
}

int matcpy_ca_rv(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    matcpy_ra_rv(dst, di, dj, src, si, sj, nr, nc);
    clearim_block(dst, di, dj, nr, nc);
    return 0;
}

int matcpy_ra_cai(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    const i64 ns = count(src);
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) {
            const i64 ks = at(src, si + i, sj + j);
            const double re = dbl(src)[ks];
            dbl(dst)[at(dst, di + i, dj + j)] = kova_ismissing(re) ? re : dbl(src)[ns + ks];
        }
    return 0;
}

int matcpy_cai_ra(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    const i64 nd = count(dst);
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j) {
            const i64 kd = at(dst, di + i, dj + j);
            double& re = dbl(dst)[kd];
            double& im = dbl(dst)[nd + kd];
            im = dbl(src)[at(src, si + i, sj + j)];
            if (kova_ismissing(re))
                im = re;
            else if (kova_ismissing(im))
                re = im;
        }
    return 0;
}

int matcpy_pa_pa(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    for (i32 i = 0; i < nr; ++i) {
        mobjdf** s = ptrs(src) + at(src, si + i, sj);
        mobjdf** d = ptrs(dst) + at(dst, di + i, dj);
        // New references first, so that a target on both sides stays alive.
        for (i32 j = 0; j < nc; ++j)
            if (s[j]) s[j]->refcount += 1;
        for (i32 j = 0; j < nc; ++j) {
            mobjdf* old = d[j];
            d[j] = s[j];
            if (old) mo_release(old);
        }
    }
    return 0;
}

int matcpy_stc_stc(mobjdf* dst, i32 di, i32 dj, const mobjdf* src, i32 si, i32 sj, i32 nr, i32 nc) {
    for (i32 i = 0; i < nr; ++i)
        for (i32 j = 0; j < nc; ++j)
            if (copyastruct(ptrs(dst) + at(dst, di + i, dj + j), ptrs(src)[at(src, si + i, sj + j)])) return 1;
    return 0;
}

int copyastruct(mobjdf** cell, const mobjdf* instance) {
    mobjdf* old = *cell;
    if (!instance) {
        *cell = nullptr;
        if (old) mo_release(old);
        return 0;
    }
    if (old == instance) return 0;  // an instance copied onto itself
    if (struct_depth >= kKovaStructDepth) {
        m_custom_xeqerr(3304, "struct nested too deeply");
        return 1;
    }
    const i32 m = instance->rows;
    mobjdf* inst = old;
    if (inst && inst->rows == m && inst->cols == 1 && inst->eltype == kElPointer && inst->vkind == 0) {
        for (i32 k = 0; k < m; ++k) pelreplace(inst, k, nullptr);
    } else if (inst) {
        if (m_remkmat(inst, kElPointer, 0, m, 1)) return 1;
    } else {
        inst = m_mkmat(m_tname, kElPointer, m, 1);
        if (!inst) return 1;
        inst->refcount = 1;
        *cell = inst;
    }
    ++struct_depth;
    int rc = 0;
    for (i32 k = 0; k < m && rc == 0; ++k) {
        const mobjdf* member = ptrs(instance)[k];
        if (!member) continue;
        mobjdf* v = m_mkmat(m_tname, member->eltype, member->rows, member->cols);
        if (!v) {
            rc = 1;
            break;
        }
        pelreplace(inst, k, v);
        rc = cpymat(v, const_cast<mobjdf*>(member), false);
    }
    --struct_depth;
    return rc;
}

void m_swapmat(mobjdf* a, mobjdf* b) {
    std::swap(a->data, b->data);
    std::swap(a->size, b->size);
    std::swap(a->rows, b->rows);
    std::swap(a->cols, b->cols);
    std::swap(a->eltype, b->eltype);
    std::swap(a->vkind, b->vkind);
}

int viewtoarray(mobjdf* v) {
    if (v->vkind == 0) return 0;
    mobjdf* t = m_mktview(v->eltype, v->vkind, v->rows, v->cols);
    if (!t) return 1;
    if (t->size != v->size) {
        mo_freemat(t);
        return fail(3999);
    }
    std::memcpy(t->data, v->data, static_cast<std::size_t>(v->size));
    int rc = 0;
    if (m_remkmat(v, v->eltype, 0, t->rows, t->cols)) {
        rc = 1;
    } else if (v->eltype == kElString) {
        rc = matcpy_sa_sv(v, 0, 0, t, 0, 0, t->rows, t->cols);
    } else {
        rc = matcpy_ra_rv(v, 0, 0, t, 0, 0, t->rows, t->cols);
    }
    mo_freemat(t);
    return rc;
}

int cpymat(mobjdf* dst, mobjdf* src, bool steal) {
    if (dst == src) return viewtoarray(dst);
    if (steal && src->vkind == 0 && src->refcount == 1 && !mo_isfcn(src)) {
        m_swapmat(dst, src);  // src leaves with dst's old block
        return 0;
    }
    const int el = src->eltype;
    if (dst->vkind != 0 || dst->eltype != el || dst->rows != src->rows || dst->cols != src->cols) {
        if (m_remkmat(dst, el, 0, src->rows, src->cols)) {
            char msg[200];
            std::snprintf(msg, sizeof msg, "unable to allocate %s %s[%d,%d]", mateltypestr(el),
                          dst->name[0] ? dst->name : "<tmp>", src->rows, src->cols);
            m_custom_xeqerr(3900, msg);
            return 1;
        }
    }
    if (src->vkind == 0 && (el == kElReal || el == kElComplex)) {
        const i64 n = count(src) * (el == kElComplex ? 2 : 1);
        if (n > 0) std::memmove(dst->data, src->data, static_cast<std::size_t>(n) * sizeof(double));
        return 0;
    }
    return matcpy_x_x(dst, 0, 0, src, 0, 0, src->rows, src->cols);
}

}  // namespace talvo
