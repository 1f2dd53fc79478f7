// Compiled-code emission: string words, literal placement with its filler
// and sharing, the program size limit, the instruction-length table, tags,
// operand replacement on the stack, and the expression token buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

using kovatest::KovaTest;
using kovatest::words;

// Drives the emission routines directly and checks the words they leave in the workspace's m_pgm,
// where ncode is both the program's length and the place of the next word. Several tests set ncode
// or a table's count by hand to stand at a boundary without emitting up to it. Errors leave the
// compiler by throwing kova_cc_abort after printing, so failure() turns such a run into the
// message text. KovaTokens adds the step from source text to token buffer: m_token0 sets the text,
// m_gettok reads the first token, then load fills the buffer and balance checks its brackets.
class KovaEmit : public kovatest::KovaWorkspaceTest {
protected:
    words emitted() const { return words(compws.m_pgm->code, compws.m_pgm->code + compws.m_pgm->ncode); }
    // Runs f; the message it abandoned with, or "" when it did not.
    template <class F>
    std::string failure(F f) {
        // Discards text left by earlier steps, so that the exact comparisons see just what f
        // printed.
        printed();
        try {
            f();
        } catch (const kova_cc_abort&) {
            return printed();
        }
        return "";
    }
};

// Each string is a count of words followed by its bytes, NUL included. "abc" needs 4 bytes, so
// count 1 and one word; "abcd" needs 5, so count 2 and two words, which makes 5 words in all.
TEST_F(KovaEmit, StringsTakeTheirWordsWithTheNul) {
    mop_add_str("abc");
    mop_add_str("abcd");
    const words w = emitted();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[2], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(&w[1]), "abc");
    EXPECT_STREQ(reinterpret_cast<const char*>(&w[3]), "abcd");
    EXPECT_EQ(w[4] >> 8, 0);  // zero-filled after the NUL
}

TEST_F(KovaEmit, DoublesStartOnEvenWordsAndAreShared) {
    for (int odd : {0, 1}) {
        // Both rounds share one workspace, so program, literal pool and fixups are emptied;
        // otherwise the second round would start with the first one's 2.5 and its references.
        compws.m_pgm->ncode = 0;
        compws.m_litpool->ndbl = 0;
        compws.m_fixup->count = 0;
        for (int k = 0; k < 4 + odd; ++k) mop_add(op_pop);
        mop_add(op_ldlit);
        // The reference is registered before its operand word is added. That word first holds what
        // m_litaddd returned, and insert_literals later replaces it with the literal's word index.
        fu_refdlit();
        const std::int32_t a = mop_add(m_litaddd(2.5));
        mop_add(op_ldlit);
        fu_refdlit();
        const std::int32_t b = mop_add(m_litaddd(2.5));
        const std::int32_t end = compws.m_pgm->ncode;
        insert_literals();
        const words w = emitted();
        // The even round ends at word 8: op_dbllits at 8, count at 9, value at 10. The odd round
        // ends at 9, so one op_noop at 9 moves the value to word 12, which keeps it on an 8-byte
        // boundary within the code.
        const std::int32_t fill = odd ? 1 : 0;
        EXPECT_EQ(end % 2 == 1, odd == 1);
        for (std::int32_t k = 0; k < fill; ++k) EXPECT_EQ(w[end + k], op_noop);
        EXPECT_EQ(w[end + fill], op_dbllits);
        EXPECT_EQ(w[end + fill + 1], 1);  // stored once
        EXPECT_EQ(w[a], end + fill + 2);
        EXPECT_EQ(w[b], w[a]);
        EXPECT_EQ(w[a] % 2, 0);
        double x;
        std::memcpy(&x, &w[w[a]], 8);
        EXPECT_EQ(x, 2.5);
    }
}

TEST_F(KovaEmit, ProgramSizeLimitIsExact) {
    for (std::int32_t k = 0; k < compws.m_maxpgmsize; ++k) mop_add(op_pop);
    EXPECT_EQ(compws.m_pgm->ncode, compws.m_maxpgmsize);
    EXPECT_EQ(failure([] { mop_add(op_pop); }), "program too long\n");
    // With one word left, 4 bytes just fit and 5 bytes need a second word. The successful store
    // uses that word up, so ncode is set back before the next try.
    compws.m_pgm->ncode = compws.m_maxpgmsize - 1;
    EXPECT_EQ(failure([] { mop_sto("abcd", 4); }), "");
    compws.m_pgm->ncode = compws.m_maxpgmsize - 1;
    EXPECT_EQ(failure([] { mop_sto("abcde", 5); }), "program too long\n");
}

TEST_F(KovaEmit, TagLimitsAndResolution) {
    EXPECT_EQ(failure([] { fu_crtag("abcdefg"); }), "");
    EXPECT_EQ(failure([] { fu_crtag("abcdefgh"); }), "abcdefgh:  tag name too long\n");
    const std::int32_t t = findtag("abcdefg");
    emit_jump(op_jump, t);
    // The failed pass leaves the jump's reference in place, so fu_fixtags can succeed once the tag
    // has an address.
    EXPECT_EQ(failure([] { fu_fixtags(); }), "abcdefg undefined tag\n");
    fu_settagadr(t);
    EXPECT_EQ(failure([t] { fu_settagadr(t); }), "abcdefg:  tag multiply defined\n");
    fu_fixtags();
    // The jump took words 0 and 1, so the tag set after it has address 2, and that replaces the
    // operand in word 1.
    EXPECT_EQ(emitted()[1], 2);
    EXPECT_EQ(compws.m_fixup->e[0].kind, 1);
    while (compws.m_tagtab->count < kMaxTags) fu_crtag(nullptr);
    EXPECT_EQ(failure([] { fu_crtag(nullptr); }), "too many branch points\n");
    compws.m_fixup->count = kMaxFixups;
    EXPECT_EQ(failure([] { fu_refadr(); }), "fixup table full\n");
}

TEST(KovaOplen, InstructionLengthsByLayout) {
    struct c {
        words w;
        std::int32_t len;
    };
    // Counted operands make the length depend on the data. For opcode 39 with 2 strings: opcode,
    // count, then 1+1 and 1+2 words, 7 in all. Length 0 is the answer for an opcode without an
    // entry.
    const c cases[] = {
        {{2}, 1}, {{57}, 2}, {{56}, 1}, {{1, 9}, 2}, {{25, 0, 1}, 3}, {{142, 0, 1, 2}, 4},
        {{37, 2, 0, 0}, 4},               // a string of two words
        {{122, 3, 1, 0}, 4},              // operand and a one-word string
        {{138, 0, 0, 0, 1, 0}, 6},        // cache words and a string
        {{38, 2, 0, 0, 0, 0}, 6},         // two doubles
        {{39, 2, 1, 0, 2, 0, 0}, 7},      // strings of one and two words
        {{45}, 0}, {{0}, 0}, {{155}, 0},
    };
    for (const c& k : cases) EXPECT_EQ(m_lofmop(k.w.data()), k.len) << "opcode " << k.w[0];
}

TEST_F(KovaEmit, PppWithOneObjectAsBothOperands) {
    mobjdf* x = m_mkglobalmat("x", kElReal, 1, 1);
    m_push(x);
    m_push(x);
    // One reference belongs to the global and two to the stack. ppp replaces two operands with one
    // result, so a single stack reference must remain even when all three are the same object.
    ASSERT_EQ(x->refcount, 3u);
    ppp(x);
    EXPECT_EQ(mvm.m_stak, mvm.m_stakbase + 1);
    EXPECT_EQ(*mvm.m_stak, x);
    EXPECT_EQ(x->refcount, 2u);
    // Result the top operand: its reference moves down.
    mobjdf* y = m_mkmat(m_tname, kElReal, 1, 1);
    m_push(y);
    ppp(y);
    EXPECT_EQ(*mvm.m_stak, y);
    EXPECT_EQ(y->refcount, 1u);
    EXPECT_EQ(x->refcount, 1u);
    // A new result replaces both.
    m_push(x);
    mobjdf* z = m_mkmat(m_tname, kElReal, 1, 1);
    qppp(z);
    EXPECT_EQ(*mvm.m_stak, z);
    EXPECT_EQ(z->refcount, 1u);
    EXPECT_EQ(mvm.m_stak, mvm.m_stakbase + 1);
}

// --- expression token buffer ------------------------------------------------

class KovaTokens : public KovaEmit {
protected:
    // Returns token codes only, so names and numeric values are not compared. The terminator
    // itself is not stored.
    std::vector<int> tokens(const char* src, int terminator = kTokEol) {
        m_token0(src);
        m_gettok();
        auto b = std::make_unique<exprtoklistdf>();
        load(b.get(), terminator);
        std::vector<int> out;
        for (int i = 0; i < b->n; ++i) out.push_back(b->t[i].tok);
        return out;
    }
};

TEST_F(KovaTokens, ImplicitTokens) {
    const int num = kTokNumber, nm = kTokName;
    EXPECT_EQ(tokens("x[,2]"), (std::vector<int>{nm, '[', num, ',', num, ']'}));
    EXPECT_EQ(tokens("x[1,]"), (std::vector<int>{nm, '[', num, ',', num, ']'}));
    EXPECT_EQ(tokens("a'b"), (std::vector<int>{nm, '\'', '*', nm}));
    EXPECT_EQ(tokens("a'(b)"), (std::vector<int>{nm, '\'', '*', '(', nm, ')'}));
}

TEST_F(KovaTokens, LineBreaks) {
    // After an operator, or inside brackets, the expression goes on.
    EXPECT_EQ(tokens("a *\nb").size(), 3u);
    EXPECT_EQ(tokens("(a\n+ b)").size(), 5u);
    // Without either, the line ends it.
    EXPECT_EQ(tokens("a\n* b").size(), 1u);
    EXPECT_EQ(tokens("a; b").size(), 1u);
    // Another terminator lets it continue on the next line.
    EXPECT_EQ(tokens("a\n< b)", ')').size(), 3u);
}

TEST_F(KovaTokens, TokenLimit) {
    // Each "+a" adds two tokens to the first one, so n has to be odd for the count to be exact:
    // 499 takes 249 steps.
    auto expr = [](int n) {
        std::string s = "a";
        for (int i = 1; i < n; i += 2) s += "+a";
        return s;
    };
    EXPECT_EQ(failure([&] { EXPECT_EQ(tokens(expr(499).c_str()).size(), 499u); }), "");
    EXPECT_EQ(failure([&] { tokens(expr(501).c_str()); }), "too many tokens\n");
}

TEST_F(KovaTokens, BracketsAndBadTokens) {
    struct c {
        const char* src;
        const char* msg;
    };
    const c cases[] = {
        {"(1]", "] found where ) expected\n"},
        {"1)", "too many ')'\n"},
        {"x = (1", "unexpected end of line\n"},  // no further line to read
        {"x = 2x", "'2x' found where almost anything else expected\n"},
        {"x = if", "'if' found where almost anything else expected\n"},
    };
    for (const c& k : cases) {
        EXPECT_EQ(failure([&] {
                      auto b = std::make_unique<exprtoklistdf>();
                      m_token0(k.src);
                      m_gettok();
                      load(b.get(), kTokEol);
                      balance(b.get());
                  }),
                  k.msg)
            << k.src;
    }
    // As "x = (1" shows, load itself gives up on a bracket left open in source text, so the buffer
    // is filled by hand to reach balance's own message.
    auto b = std::make_unique<exprtoklistdf>();
    b->n = 2;
    b->t[0].tok = kTokLBrackBar;
    b->t[1].tok = kTokNumber;
    EXPECT_EQ(failure([&] { balance(b.get()); }), "too many '(', '[', or '['\n");
}

}  // namespace
}  // namespace talvo
