// The Kova front end on its own: token edge cases, the operator precedence
// the expression compiler emits, the type table, the built-in name table
// with its version rules, the library list built from the ado path, and
// the autoloader over a fake file reader.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/macros.h"
#include "engine/core/base/settings.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_xeq.h"
#include "engine/kova/compiler/kova_library.h"
#include "engine/kova/vm/kova_lookup.h"
#include "engine/lang/tokenizer.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/kova_test_support.h"

namespace talvo::kovatest {
namespace {

// Tests the front end from the scanner up to statements that are compiled and run. The token tests
// read ktok after each m_gettok; the precedence tests compile a statement and walk its code by
// instruction length; the library tests build a temporary ado path and swap in a fake reader, so
// that no real library file is needed. Much of the state is global (kovaset, verstate, fcnuse, the
// hooks and the reader), so fixtures and tests that change it mostly put it back themselves.
// Reserved words and built-in names must be initialised before code that looks them up.
struct tok {
    int code;
    double num = 0;
};

// Stops at the first end-of-line token; an invalid token is collected like any other. The number
// is recorded for names and operators too, where it has no meaning, so callers compare it only for
// numeric tokens.
std::vector<tok> tokens_of(const char* text) {
    m_token0(text);
    std::vector<tok> out;
    while (m_gettok() != kTokEol) out.push_back({ktok.m_token, ktok.m_toknum});
    return out;
}

class KovaTokenEdges : public KovaTest {
protected:
    void SetUp() override {
        KovaTest::SetUp();
        // The keyword codes, such as 238 for "class", are expected to come from this table.
        ASSERT_EQ(init_reswords(), 0);
    }
};

TEST_F(KovaTokenEdges, EdgeCases) {
    // The argument is the letter's place in the alphabet: 2 for .b, 9 for .i.
    const double b = misval_code(2), i = misval_code(9);
    // Spacing and the preceding token decide what a dot means. Right after a name or a closing
    // parenthesis it is a member dot, so "x.5" gives name, dot and 5; after a space "a .5" gives
    // the number 0.5, and "a .b" the missing value .b.
    const struct {
        const char* text;
        std::vector<tok> want;
    } cases[] = {
        {"a.b", {{kTokName}, {kTokDot}, {kTokName}}},
        {"a .5", {{kTokName}, {kTokNumber, 0.5}}},
        {"a .b", {{kTokName}, {kTokNumber, b}}},
        {"1.5", {{kTokNumber, 1.5}}},
        {"x.5", {{kTokName}, {kTokDot}, {kTokNumber, 5}}},
        {"(1).5", {{'('}, {kTokNumber, 1}, {')'}, {kTokDot}, {kTokNumber, 5}}},
        {"1..5", {{kTokNumber, 1}, {kTokDotDot}, {kTokNumber, 5}}},
        {"&& & || | :~= ~=", {{38}, {38}, {124}, {124}, {147}, {134}}},
        {"1e+5 2.5D-3", {{kTokNumber, 1e5}, {kTokNumber, 2.5e-3}}},
        {"3e-2i", {{kTokImag, 0.03}}},
        {"2e", {{kTokInvalid}}},
        {".i 1i", {{kTokNumber, i}, {kTokImag, 1}}},
        {"/* a /* b */ c */ x", {{kTokName}}},
        {"p->m", {{kTokName}, {kTokArrow}, {kTokName}}},
        {"class this eltypedef", {{238}, {263}, {232}}},
    };
    for (const auto& c : cases) {
        const std::vector<tok> got = tokens_of(c.text);
        // Must stop the test on a mismatch, because the loop below indexes want by got's size.
        ASSERT_EQ(got.size(), c.want.size()) << c.text;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].code, c.want[k].code) << c.text << " token " << k;
            if (c.want[k].code == kTokNumber || c.want[k].code == kTokImag) {
                EXPECT_DOUBLE_EQ(got[k].num, c.want[k].num) << c.text;
            }
        }
    }
}

TEST_F(KovaTokenEdges, LongWordsAreCutAndCommentsSpanLines) {
    const std::string longname(131, 'a');
    m_token0(longname.c_str());
    EXPECT_EQ(m_gettok(), kTokInvalid);
    // A word holds at most 130 characters. The 131st is not dropped: it stays in the input and
    // comes back as a name of its own.
    EXPECT_EQ(std::string(ktok.m_tokstr).size(), 130u);
    EXPECT_EQ(m_gettok(), kTokName);
    EXPECT_STREQ(ktok.m_tokstr, "a");
    // A comment runs on over the following line.
    m_token0("/* one\ntwo */ x");
    EXPECT_EQ(m_gettok(), kTokName);
    EXPECT_STREQ(ktok.m_tokstr, "x");
    // A semicolon stands for the end of the line.
    m_token0(";");
    m_gettok();
    EXPECT_FALSE(m_nottoken(kTokEol));
}

// The real expression compiler with its tables.
class KovaFront : public KovaTest {
protected:
    void SetUp() override {
        KovaTest::SetUp();
        ASSERT_EQ(init_reswords(), 0);
        ASSERT_EQ(init_bis(), 0);
        // Cleared after the base set-up, so that no replacement installed there takes the place of
        // the expression compiler.
        cchooks.cc_exprtok_hook = nullptr;
    }
};

// The operator opcodes of the statement "x = <expr>", in code order.
class KovaPrecedence : public KovaFront {
protected:
    void SetUp() override {
        KovaFront::SetUp();
        // The expected lists are for code as first generated, so the optimiser must not rewrite
        // it.
        kovaset.m_optimise = 0;
    }
    // Returns just the opcodes of interest: 13 and above plus op_jump, without op_ldlit. Loads of
    // plain names and the final store fall below that and do not appear in the lists.
    std::vector<int> ops(const std::string& expr) {
        const std::string stmt = "x = " + expr;
        EXPECT_EQ(compile(stmt.c_str()), 0) << stmt;
        const words code = code_of("<istmt0>");
        std::vector<int> out;
        for (std::size_t ip = 4; ip < code.size() && code[ip] != op_stop;) {
            const int op = code[ip];
            if ((op >= 13 || op == op_jump) && op != op_ldlit) out.push_back(op);
            // Stepping by the instruction's full length keeps operand words from being read as
            // opcodes.
            ip += static_cast<std::size_t>(m_lofmop(code.data() + ip));
        }
        // Releases the statement once its code has been copied, before the next expression is
        // compiled under the same name.
        cc_freeistmt();
        return out;
    }
};

TEST_F(KovaPrecedence, OperatorsGroupAsTheTableSays) {
    // The operator listed first runs first, so the order shows the grouping. In "a + b - c" the
    // subtraction, 36, precedes op_plus: b - c is formed first, and minus binds tighter than plus.
    const struct {
        const char* expr;
        std::vector<int> want;
    } cases[] = {
        {"-2^2", {op_power, op_neg}},        // -(2^2)
        {"- -2^2", {op_power}},              // two minus signs cancel
        {"a - b + c", {36, op_plus}},        // (a - b) + c
        {"a + b - c", {36, op_plus}},        // a + (b - c)
        {"a :+ b + c", {op_plus, 70}},       // a :+ (b + c)
        {"a * b # c", {86, 21}},             // a * (b # c)
        {"a < b != c", {19, 18}},            // a < (b != c)
        {"a ^ b ^ c", {op_power, op_power}},  // (a ^ b) ^ c
        {"-a'", {op_neg, op_trans}},         // (-a)'
        {"a * -b", {op_neg, 21}},
        {"a, b \\ c", {58, 74}},             // (a, b) \ c
        {"a ? b : c", {op_tst0, op_jump}},
    };
    for (const auto& c : cases) EXPECT_EQ(ops(c.expr), c.want) << c.expr;
}

TEST_F(KovaPrecedence, LiteralsAndResultTypes) {
    EXPECT_EQ(ops("0"), (std::vector<int>{op_ld0}));
    EXPECT_EQ(ops("."), (std::vector<int>{op_ldmiss}));
    EXPECT_EQ(ops("-.a"), (std::vector<int>{}));  // the literal "."
    // "a" + "b" is a string and may be stored in a string scalar.
    EXPECT_EQ(compile("function sf() {\nstring scalar s\ns = \"a\" + \"b\"\n}"), 0);
    cc_freeistmt();
    // The mismatch is found while compiling; the function is never called.
    EXPECT_NE(compile("function rf() {\nreal scalar r\nr = \"a\" + \"b\"\n}"), 0);
    EXPECT_NE(printed().find("type mismatch: real = string not allowed"), std::string::npos);
}

class KovaTypeTable : public KovaWorkspaceTest {};

TEST_F(KovaTypeTable, SharingEqualityAndTheLimit) {
    const int rs = mtyp_add(kTyReal, kOrgScalar, 0);
    EXPECT_EQ(mtyp_add(kTyReal, kOrgScalar, 0), rs);
    const int p1 = mtyp_add_ptrtotidx(kOrgScalar, 0, rs);
    const int p2 = mtyp_addany(kTyPointer, nullptr, kOrgScalar, 0);
    EXPECT_NE(mtyp_addany(kTyPointer, nullptr, kOrgScalar, 0), p2);  // pointers are never shared
    // mtyp_replto rewrites the entry itself. Were p2 shared with another pointer type, that one
    // would change as well.
    mtyp_replto(p2, mtyp_add(kTyReal, kOrgScalar, 0));
    // The indexes differ, yet the types are equal because the comparison follows the pointers to
    // what they point at. p3 has the same outer type as p1 and differs only in its target.
    EXPECT_TRUE(mtyp_isequal(p1, p2, true));
    const int p3 = mtyp_add_ptrtotidx(kOrgScalar, 0, mtyp_add(kTyReal, kOrgMatrix, 0));
    EXPECT_FALSE(mtyp_isequal(p1, p3, true));
    EXPECT_STREQ(elwordoftidx(mtyp_addany(kTyStruct, "pt", kOrgScalar, 0)), "struct pt");
    // Pointer types get a new entry on each call, so kMaxTypes + 1 calls must overflow the table
    // whatever it already holds.
    EXPECT_THROW(
        {
            for (int k = 0; k < kMaxTypes + 1; ++k) mtyp_addany(kTyPointer, nullptr, kOrgMatrix, 0);
        },
        kova_cc_abort);
    EXPECT_NE(printed().find("no room to add more types"), std::string::npos);
}

TEST_F(KovaTypeTable, StructureNamesAreStoredOnce) {
    const int a = mtyp_addstruct("pt", kOrgScalar, 0);
    const int used = compws.m_typtab->nameused;
    EXPECT_EQ(mtyp_addstruct("pt", kOrgScalar, 0), a);
    const int b = mtyp_addstruct("pt", kOrgMatrix, 0);  // another entry, the same name bytes
    EXPECT_NE(a, b);
    EXPECT_EQ(compws.m_typtab->t[a].name, compws.m_typtab->t[b].name);
    EXPECT_EQ(compws.m_typtab->nameused, used);
    // With false as the last argument, a scalar and a matrix of the same structure count as equal;
    // the structure name still has to match.
    EXPECT_TRUE(mtyp_isequal(a, b, false));
    EXPECT_FALSE(mtyp_isequal(a, mtyp_addstruct("pu", kOrgScalar, 0), false));
    // A type without a structure name yields an empty string, not a null pointer.
    EXPECT_STREQ(mtyp_sname(mtyp_add(kTyReal, kOrgScalar, 0)), "");
    // Each new name takes at least 3 bytes with its NUL, so kTypNameArea different names cannot
    // fit and the loop is certain to abort.
    EXPECT_THROW(
        {
            char name[16];
            for (int k = 0; k < kTypNameArea; ++k) {
                std::snprintf(name, sizeof name, "s%d", k);
                findoraddstring(name);
            }
        },
        kova_cc_abort);
    // The refused name must not have pushed the used count to the end of the area.
    EXPECT_LT(compws.m_typtab->nameused, kTypNameArea);
    EXPECT_NE(printed().find("no room to record more structure names"), std::string::npos);
}

class KovaBuiltinNames : public KovaTest {
protected:
    void SetUp() override {
        KovaTest::SetUp();
        ASSERT_EQ(init_bis(), 0);
    }
    void TearDown() override {
        // The version is global and the test moves it, so later tests get 1010 back.
        verstate.vernum = 1010;
        KovaTest::TearDown();
    }
};

TEST_F(KovaBuiltinNames, RowsIdsAndVersionRules) {
    // The table ends with a row whose name is empty; that row is not part of kKovaBisRows.
    int rows = 0;
    while (bis[rows].name[0]) ++rows;
    EXPECT_EQ(rows, kKovaBisRows);
    EXPECT_EQ(bis[m_findbuiltin("ln")].id, 14);
    EXPECT_EQ(bis[m_findbuiltin("log")].id, 14);
    // A name's meaning depends on the version in force: "date" is built-in 368 at 1000 but 324 at
    // 900, and "Binomial" is found at 1000 and gone at 1010. m_findbuiltin returns a row index, or
    // -1 when no row applies.
    verstate.vernum = 1000;
    EXPECT_EQ(bis[m_findbuiltin("date")].id, 368);
    EXPECT_GE(m_findbuiltin("Binomial"), 0);
    verstate.vernum = 900;
    EXPECT_EQ(bis[m_findbuiltin("date")].id, 324);
    verstate.vernum = 1010;
    EXPECT_EQ(m_findbuiltin("Binomial"), -1);
    EXPECT_EQ(m_findbuiltin("nosuch"), -1);
    const bidf& sp = bis[m_findbuiltin("sprintf")];
    EXPECT_EQ(sp.minargs, 1);
    EXPECT_EQ(sp.maxargs, 200);
    // No row names ids 4, 229 and 230.
    int lo = 0, hi = 0;
    for (int id : {4, 229, 230}) EXPECT_FALSE(bis_argrange(id, &lo, &hi)) << id;
}

// The library list and the autoloader over files in a temporary ado path.
class KovaLibraries : public KovaTest {
protected:
    void SetUp() override {
        KovaTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // directories.
        dir_ = std::filesystem::temp_directory_path() / ("kovalib" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "d1" / "l");
        std::filesystem::create_directories(dir_ / "d2");
        saved_ = kovaset.m_libpath;
        // Saved before a test swaps in the fake reader, so that TearDown can restore it.
        reader_ = kova_reader();
    }
    void TearDown() override {
        macerase("S_ADO");
        stccpy(kovaset.m_libpath, saved_.c_str(), sizeof kovaset.m_libpath);
        kova_reader() = reader_;
        kovaset.m_mofirst = 0;
        std::filesystem::remove_all(dir_);
        KovaTest::TearDown();
    }
    void touch(const std::string& rel) { std::ofstream(dir_ / rel) << ""; }
    void adopath(const std::string& p) { macresave("S_ADO", p.c_str()); }
    std::filesystem::path dir_;
    std::string saved_;
    kova_libreader reader_;
};

TEST_F(KovaLibraries, ListFromTheAdoPath) {
    touch("d1/lmylib.mlib");
    touch("d1/zlib.mlib");
    touch("d1/lkovamath.mlib");
    touch("d1/l/lsub.mlib");
    touch("d1/lx.mlib.bak");
    adopath((dir_ / "d1").string() + ";" + (dir_ / "d2").string());
    kovarehash();
    // zlib.mlib lacks the leading "l" and lx.mlib.bak the right ending, so neither is listed. The
    // one-letter subdirectory "l" is searched too, which is how lsub gets in.
    EXPECT_STREQ(kovaset.m_libpath, "lkovamath;lsub;lmylib");
    touch("d2/lkovabase.mlib");
    touch("d1/lkovabase.mlib");
    kovarehash();
    // lkovabase lies in both directories but is listed once, and it goes to the front ahead of
    // lkovamath.
    EXPECT_STREQ(kovaset.m_libpath, "lkovabase;lkovamath;lsub;lmylib");
    // Names that would reach 255 characters are left out.
    for (int k = 0; k < 12; ++k) touch("d2/l" + std::string(28, static_cast<char>('a' + k)) + ".mlib");
    kovarehash();
    // The list so far has 31 characters and each new name adds 29 and a semicolon. Seven of them
    // give 241; an eighth would give 271, so the others are dropped.
    EXPECT_LT(std::strlen(kovaset.m_libpath), 255u);
    EXPECT_NE(std::string(kovaset.m_libpath).find("lmylib"), std::string::npos);
    macerase("S_ADO");
    kovarehash();
    // Without an ado path the fixed default list is used.
    EXPECT_STREQ(kovaset.m_libpath, "base;math;stat;io;eispack");
}

// A fake file reader: every file holds f, of the release its name says
// (r850.mlib, r1100.mo, ...; 1010 when none).
int release_of(const char* path) {
    // Only the part after the last slash is examined, so digits in the directory name play no
    // role.
    const char* r = std::strrchr(path, '/');
    int rel = 1010;
    if (r && std::sscanf(r + 1, "r%d", &rel) != 1) rel = 1010;
    return rel;
}
// The handle is a heap copy of the path, owned by the caller until fake_close deletes it.
void* fake_open(const char* path) { return new std::string(path); }
// Sets the release only when the function is found; for other names the caller's variable is left
// untouched.
int fake_find(void* f, const char* name, std::int16_t* release) {
    if (std::strcmp(name, "f") != 0) return kLoadAbsent;
    *release = static_cast<std::int16_t>(release_of(static_cast<std::string*>(f)->c_str()));
    return kLoadFound;
}
mobjdf* fake_load(void* f, const char* name) {
    const std::string& path = *static_cast<std::string*>(f);
    const std::int32_t code[] = {kKovaRelease, 1010, op_ldvoid, op_return};
    mobjdf* fn = mo_allocfcn(name, sizeof code);
    std::memcpy(fn->data, code, sizeof code);
    // For a function, rows is the code length in 32-bit words; here 4 words, 16 bytes.
    fn->rows = 4;
    fn->adoflag = 0;
    fn->stamp = path.find(".mo") != std::string::npos ? 7 : 8;  // tells the source
    return fn;
}
void fake_close(void* f) { delete static_cast<std::string*>(f); }

TEST_F(KovaLibraries, AutoloaderSourcesAndReleases) {
    kova_reader() = kova_libreader{fake_open, fake_find, fake_load, fake_close};
    touch("d1/lone.mlib");
    touch("d1/f.mo");
    adopath((dir_ / "d1").string());
    stccpy(kovaset.m_libpath, "lone", sizeof kovaset.m_libpath);
    const struct {
        bool mofirst;
        int stamp;
    } order[] = {{false, 8}, {true, 7}};
    for (const auto& o : order) {
        kovaset.m_mofirst = o.mofirst;
        mobjdf* f = m_autoload("f");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->stamp, o.stamp);
        EXPECT_EQ(f->vkind, 1);  // autoloaded
        // The function has to go, or the next round would leave a second f beside it.
        mo_free(f);
    }
    // Freeing both functions must also take their bytes off the autoload total.
    EXPECT_EQ(fcnuse.m_albytes, 0);
    // A newer release is ignored with a note, which names it even when an
    // old one exists elsewhere.
    std::filesystem::remove(dir_ / "d1/f.mo");
    // The fake reader derives the release from the file name, so renaming the library is enough to
    // make it "newer".
    std::filesystem::rename(dir_ / "d1/lone.mlib", dir_ / "d1/r1100.mlib");
    touch("d1/r850.mlib");
    stccpy(kovaset.m_libpath, "r850;r1100", sizeof kovaset.m_libpath);
    kovaset.m_mofirst = 0;
    // Neither file is usable: 850 is too old and 1100 too new. The old one comes first in the
    // path, yet the note must be about the new one.
    EXPECT_EQ(m_autoload("f"), nullptr);
    // Messages are wrapped over lines, so breaks become spaces before a phrase is searched for.
    auto flat = [](std::string t) {
        for (char& ch : t)
            if (ch == '\n') ch = ' ';
        return t;
    };
    std::string note = flat(printed());
    EXPECT_NE(note.find("(f() in " + (dir_ / "d1/r1100.mlib").string()), std::string::npos) << note;
    EXPECT_NE(note.find("compiled by Talvo 11.0"), std::string::npos) << note;
    EXPECT_NE(note.find("is too new to be run by this version of Talvo"), std::string::npos);
    stccpy(kovaset.m_libpath, "r850", sizeof kovaset.m_libpath);
    EXPECT_EQ(m_autoload("f"), nullptr);
    note = flat(printed());
    EXPECT_NE(note.find("compiled by Talvo 8.5"), std::string::npos) << note;
    EXPECT_NE(note.find("is too old"), std::string::npos) << note;
}

TEST_F(KovaLibraries, EvictionKeepsTheBudgetAndWhatIsHeld) {
    const std::int32_t saved = kovaset.kovasize;
    kovaset.kovasize = 10;
    // Four autoloaded functions of 4,000 bytes used at clocks 3, 1, 2, 4;
    // the least recently used go first, and one held elsewhere stays.
    const int stamps[] = {3, 1, 2, 4};
    for (int k = 0; k < 4; ++k) {
        mobjdf* f = mo_allocfcn(("g" + std::to_string(k)).c_str(), 4000);
        f->vkind = 1;
        f->stamp = stamps[k];
        // mo_allocfcn does not count towards the autoload total, so the test adds the bytes
        // itself.
        fcnuse.m_albytes += 4000;
    }
    mo_findfcn("g1", nullptr)->refcount = 2;  // held by a pointer, say
    // The total starts at 16,000 bytes. g1 is the oldest but has a second reference and is passed
    // over; g2 goes, leaving 12,000, still over the budget; g0 goes next, leaving 8,000, and
    // eviction stops.
    m_dropoldfcns();
    EXPECT_EQ(fcnuse.m_albytes, 8000);
    for (const char* gone : {"g0", "g2"}) EXPECT_EQ(mo_findfcn(gone, nullptr), nullptr) << gone;
    for (const char* kept : {"g1", "g3"}) EXPECT_NE(mo_findfcn(kept, nullptr), nullptr) << kept;
    kovaset.kovasize = saved;
    // Drops the pretended second reference before the clean-up loop, which takes the first
    // function again and again until none is left.
    mo_findfcn("g1", nullptr)->refcount = 1;
    while (mobjdf* f = mo_nextfcn(nullptr)) mo_free(f);
}

TEST_F(KovaLibraries, ClockResetClearsEveryCache) {
    // op_findf stands at word 2, followed by three cache words, 77, 12 and 34, then a string of
    // two words. The reset has to find the cache by walking the instructions and must clear words
    // 3 to 5.
    std::int32_t code[] = {kKovaRelease, 1010, op_findf, 77, 12, 34, 2, 0x00000066, 0, op_stop};
    mobjdf* f = mo_allocfcn("h", sizeof code);
    std::memcpy(f->data, code, sizeof code);
    f->rows = 10;
    f->vkind = 1;
    f->stamp = 99;
    // One below the largest 32-bit signed value, so the clock is about to run out.
    fcnuse.m_sysclock = 2147483646;
    m_resetclock();
    const auto* w = static_cast<const std::int32_t*>(f->data);
    EXPECT_EQ(w[3], 0);
    EXPECT_EQ(w[4], 0);
    EXPECT_EQ(w[5], 0);
    // The function's stamp becomes 1 and the clock 2, so a function kept across the reset still
    // counts as used earlier than now.
    EXPECT_EQ(f->stamp, 1);
    EXPECT_EQ(fcnuse.m_sysclock, 2);
    mo_free(f);
}

// Code from files is walked before it may run.
TEST_F(KovaTest, LoadedCodeIsCheckedBeforeItRuns) {
    ASSERT_EQ(init_bis(), 0);
    // Puts the two-word release header in front, so the body starts at word 2. The caller frees
    // the result.
    auto fn = [](std::vector<std::int32_t> body) {
        std::vector<std::int32_t> code = {kKovaRelease, 1010};
        code.insert(code.end(), body.begin(), body.end());
        mobjdf* f = mo_allocfcn("c", code.size() * 4);
        std::memcpy(f->data, code.data(), code.size() * 4);
        f->rows = static_cast<std::int32_t>(code.size());
        return f;
    };
    // The check follows stack depth as well as operands: the call to built-in 1 with one argument
    // passes after op_ld1 has pushed a value and fails without it. The operands of op_biltin are
    // the built-in's id and the argument count.
    const struct {
        std::vector<std::int32_t> body;
        int bad;
    } cases[] = {
        {{op_ldvoid, op_return}, 0},
        {{47, op_return}, 1},                   // an unimplemented opcode
        {{op_jump, 900}, 1},                    // a jump out of the code
        {{op_ldlit, 5000, op_return}, 1},       // a literal past the end
        {{op_biltin, 470, 0, op_return}, 1},    // no such built-in id
        {{op_biltin, 1, 3, op_return}, 1},      // rows() takes one argument
        {{op_ld1, op_biltin, 1, 1, op_return}, 0},
        {{op_biltin, 1, 1, op_return}, 1},      // rows() of an empty stack
        {{op_alc_rm, 3, 0x61616161}, 1},        // a name without its NUL
        {{op_alc_rm, 1, 0x00000061, op_return}, 0},
    };
    for (const auto& c : cases) {
        mobjdf* f = fn(c.body);
        // Returns 1 for code that is refused and 0 for code that passes; nothing is executed here.
        EXPECT_EQ(m_checkcode(f), c.bad) << c.body[0];
        mo_free(f);
    }
}

// Statements compiled and run as the kova command does.
class KovaRun : public KovaFront {
protected:
    void SetUp() override {
        KovaFront::SetUp();
        xeqhooks.m_xeq_hook = nullptr;
        // The hook is emptied first and then filled by the installer, so these tests run the real
        // executor.
        kova_xeq_install();
    }
    void TearDown() override {
        kova_builtins_install();
        KovaTest::TearDown();
    }
    // Returns 0 on success, 3000 when the statement does not compile, and otherwise the code from
    // ixeq. The clock advances for each statement, before compiling.
    int run(const char* stmt) {
        ++fcnuse.m_sysclock;
        if (compile(stmt) != 0) return 3000;
        return ixeq();
    }
};

TEST_F(KovaRun, StructInstancesHoldTheirDefaults) {
    ASSERT_EQ(run("struct pt {\nreal scalar x\nstring scalar s\nreal rowvector v\n}"), 0);
    ASSERT_EQ(run("p = pt()"), 0);
    const mobjdf* p = findlvl0mat("p");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->eltype, kElStruct);
    ASSERT_EQ(p->rows * p->cols, 1);
    // A structure matrix holds pointers to instances. An instance is itself an object whose data
    // is an array of member pointers, one row per member, in declaration order.
    const mobjdf* inst = *static_cast<mobjdf* const*>(p->data);
    ASSERT_NE(inst, nullptr);
    ASSERT_EQ(inst->rows, 3);
    const auto* m = static_cast<mobjdf* const*>(inst->data);
    EXPECT_EQ(*static_cast<const double*>(m[0]->data), kKovaMisval);
    EXPECT_EQ(m[1]->eltype, kElString);
    // A string element is a pointer, and its default is null rather than an allocated string.
    EXPECT_EQ(*static_cast<mstrdf* const*>(m[1]->data), nullptr);
    EXPECT_EQ(m[2]->rows, 1);
    EXPECT_EQ(m[2]->cols, 0);
    // One argument gives the number of columns of a single row, two give rows and columns. A
    // fraction is cut off, so 2.7 makes 2 columns.
    const struct {
        const char* stmt;
        int rows, cols;
    } shapes[] = {{"p = pt(0)", 1, 0}, {"p = pt(2, 3)", 2, 3}, {"p = pt(2.7)", 1, 2}};
    for (const auto& s : shapes) {
        ASSERT_EQ(run(s.stmt), 0) << s.stmt;
        // Looked up again after each statement, because the assignment may have replaced the
        // object p pointed to.
        p = findlvl0mat("p");
        EXPECT_EQ(p->rows, s.rows) << s.stmt;
        EXPECT_EQ(p->cols, s.cols) << s.stmt;
        for (int k = 0; k < s.rows * s.cols; ++k) EXPECT_NE(static_cast<mobjdf* const*>(p->data)[k], nullptr);
    }
    // A member read in a function, and a declared external created as ".".
    ASSERT_EQ(run("function getx(struct pt scalar q) {\nexternal real scalar ext\nreturn(q.x)\n}"), 0);
    ASSERT_EQ(run("y = getx(pt())"), 0);
    EXPECT_EQ(*static_cast<const double*>(findlvl0mat("y")->data), kKovaMisval);
    // The external is never assigned; calling getx is enough to create it as a global with the
    // missing value.
    const mobjdf* ext = findglobalmat("ext");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(*static_cast<const double*>(ext->data), kKovaMisval);
}

TEST_F(KovaRun, UnknownNamesAtThePromptAreNewGlobals) {
    // Reading the unknown name is not an error at this level: it creates a real 0 by 0 matrix
    // under that name, which stays after the statement.
    ASSERT_EQ(run("y = undefinedyet"), 0);
    const mobjdf* u = findlvl0mat("undefinedyet");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->rows, 0);
    EXPECT_EQ(u->cols, 0);
    EXPECT_EQ(u->eltype, kElReal);
}

}  // namespace
}  // namespace talvo::kovatest
