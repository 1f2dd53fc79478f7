// A fixture for Kova tests: the object table and the system stack set up,
// the compiler and machine doubles installed, and every Kova object dropped
// afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/settings.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/kova/vm/kova_unary.h"
#include "engine/kova/vm/kova_values.h"
#include "tests/unit/kova_builtin_fixture.h"
#include "tests/unit/kova_doubles.h"
#include "tests/unit/test_support.h"

namespace talvo::kovatest {

// --- fixture ---------------------------------------------------------------

// A dataset with the object table and the system stack set up, for
// operands that view dataset variables; subclasses add the variables.
class KovaViewTest : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        mo_init();
        ASSERT_EQ(kovastakinit(1), 0);
        xrcstate.m_xrc = 0;
    }
    void TearDown() override {
        clearstack(mvm.m_stakbase);
        kovastakinit(0);
        free_kova_matrices();
        mo_reinit();
        DatasetTest::TearDown();
    }
    // A 3x1 view of variable var, observations 1 to 3.
    static mobjdf* view(int eltype, std::int32_t var) {
        mobjdf* v = m_mkmat(m_tname, eltype, 3, 1);
        EXPECT_EQ(m_remkmat(v, eltype, 1, 3, 1), 0);
        static_cast<std::int32_t*>(v->data)[0] = var;
        static_cast<std::int32_t*>(v->data)[1] = 1;
        return v;
    }
};


class KovaTest : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        saved_macrolen_ = curcmd.macrolen;
        curcmd.macrolen = 33 * 5000 + 200;
        verstate.vernum = 1010;
        mo_init();
        ASSERT_EQ(kovastakinit(1), 0);
        kova_unary_install();
        cchooks.cc_exprtok_hook = exprtok_double;
        xeqhooks.m_xeq_hook = xeq_double;
        kovaset.m_optimise = 1;
        kovaset.m_lnumflg = 0;
        kovaset.m_strict = 0;
        fcnuse.m_albytes = 0;
        kovarun.kova_xeq_depth = 0;
        pgmrun.sys_pgmclass[0] = '\0';
        m_rt = m_rtdf{};
        xrcstate.m_xrc = xrcstate.m_xrc_first = 0;
    }
    void TearDown() override {
        clearstack(mvm.m_stakbase);
        while (mobjdf* f = mo_nextfcn(nullptr)) mo_free_force(f);
        free_kova_matrices();
        kovarun.kova_xeq_depth = 0;
        mo_reinit();
        dmzap(kDmKovaCode);
        kovastakinit(0);
        cchooks.cc_exprtok_hook = nullptr;
        xeqhooks.m_xeq_hook = nullptr;
        cchooks.m_findbuiltin_hook = nullptr;
        fnames().clear();
        pgmrun.sys_pgmclass[0] = '\0';
        kovaset.m_strict = 0;
        kovaset.m_optimise = 1;
        curcmd.macrolen = saved_macrolen_;
        breakflags.stopflag = 0;
        RoutedStreamTest::TearDown();
    }

    // Compiles source; 0 when the unit was stored.
    int compile(const char* source) {
        m_token0(source);
        return cc_compile();
    }
    static words code_of(const mobjdf* f) {
        const auto* w = static_cast<const std::int32_t*>(f->data);
        return words(w, w + f->rows);
    }
    static words code_of(const char* name) {
        const mobjdf* f = mo_findfcn(name, nullptr);
        return f ? code_of(f) : words{};
    }
    // The words of a code string.
    static words str(const char* s) {
        const std::size_t len = std::strlen(s) + 1;
        words w((len + 3) / 4 + 1, 0);
        w[0] = static_cast<std::int32_t>(w.size() - 1);
        std::memcpy(w.data() + 1, s, len);
        return w;
    }
    int saved_macrolen_ = 0;
};

// A Kova fixture with a compile workspace open, for emission and optimiser
// tests that build code by hand.
class KovaWorkspaceTest : public KovaTest {
protected:
    void SetUp() override {
        KovaTest::SetUp();
        ws_ = std::make_unique<kova_workspace>();
        ASSERT_EQ(initpgm(ws_.get()), 0);
    }
    void TearDown() override {
        freepgm();
        KovaTest::TearDown();
    }
    std::unique_ptr<kova_workspace> ws_;
};

// Whether needle occurs in hay as a contiguous run.
inline bool contains(const words& hay, const words& needle) {
    if (needle.size() > hay.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (std::equal(needle.begin(), needle.end(), hay.begin() + static_cast<long>(i))) return true;
    return false;
}

inline words cat(std::initializer_list<words> parts) {
    words out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace talvo::kovatest
