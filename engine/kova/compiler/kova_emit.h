// Compiled Kova code and its emission: the compile workspace (program
// record, fix-ups, tags, literal pool, symbol and type tables), the append
// primitives, tags behind labels and loops, literal placement, the way a
// compile error abandons the unit, and the operand-stack replacement that
// every operator uses (ppp, qppp).
#pragma once
#include <cstdint>
#include <memory>

#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/compiler/kova_symtab.h"
#include "engine/kova/compiler/kova_types.h"

namespace talvo {

inline constexpr int kMaxFixups = 10000;
inline constexpr int kMaxTags = 500;
inline constexpr int kMaxTagName = 7;
inline constexpr std::int32_t kNoTag = -16000;
inline constexpr int kMaxDblLits = 100;
inline constexpr int kMaxStrLits = 499;

// A compile error: its message has been printed; cc_compile catches it and
// drops the workspace.
struct kova_cc_abort {};

// Prints msg at the error output level and abandons the compilation.
[[noreturn]] void cc_fail(const char* msg);

// The program-building record.
struct m_pgmdf {
    std::int32_t nargs = 0;
    std::int32_t optfirst = -1;
    std::int32_t ncode = 0;
    std::int32_t retaddr = 0;
    char name[33] = {};
    std::uint8_t infunc = 0;
    std::int32_t* code = nullptr;
    std::int32_t rettype = 0;
};

struct fixupdf {
    std::int32_t idx;   // word index of the operand; 0 deleted
    std::int32_t kind;  // 1 address, 2 double, 3 string, 4 tag, 5 placed literal
};
struct m_fixupdf {
    std::int32_t count = 0;
    fixupdf e[kMaxFixups];
};

struct tagdf {
    std::int32_t addr;
    char name[kMaxTagName + 1];
};
struct m_tagtabdf {
    std::int32_t count = 0;
    std::int32_t contag = kNoTag;
    std::int32_t brktag = kNoTag;
    tagdf t[kMaxTags];
};

struct m_litpooldf {
    std::int32_t ndbl = 0;
    double dbl[kMaxDblLits];
    std::int32_t nstr = 0;
    const char* str[kMaxStrLits + 1];
};

// One compilation's workspace.
struct kova_workspace {
    m_pgmdf pgm;
    m_fixupdf fixup;
    m_tagtabdf tagtab;
    m_litpooldf litpool;
    m_symtabdf symtab;
    m_typtabdf typtab;
};

// The compilation in progress: its workspace's tables while it lives (null
// otherwise, see initpgm and freepgm), and its code buffer's size in words.
struct compwsdf {
    m_pgmdf* m_pgm = nullptr;
    m_fixupdf* m_fixup = nullptr;
    m_tagtabdf* m_tagtab = nullptr;
    m_litpooldf* m_litpool = nullptr;
    m_symtabdf* m_symtab = nullptr;
    m_typtabdf* m_typtab = nullptr;
    std::int32_t m_maxpgmsize = 0;
};
extern compwsdf compws;

// 0, or 1 after "insufficient memory" when the code buffer cannot be made.
int initpgm(kova_workspace* ws);
// Removes every compiler scratch node (type 45) and detaches the workspace.
void freepgm();
void epipgm();

std::int32_t mop_add(std::int32_t word);
std::int32_t mop_add_paddr(std::int32_t addr);
std::int32_t mop_add_saddr(std::int32_t slot);
void mop_fix_paddr(std::int32_t index, std::int32_t value);
void mop_sto(const void* bytes, std::int64_t len);
void mop_add_str(const char* text);
void mop_add_longstr(const char* text);

void fu_refadr();
void fu_refdlit();
void fu_refslit();
void fu_reftag();
std::int32_t fu_crtag(const char* name);
std::int32_t findtag(const char* name);
std::int32_t fu_find_or_cr_tag(const char* name);
void fu_settagadr(std::int32_t tag);
void fu_fixtags();
void fu_reflit(std::int32_t lit, std::int32_t kind);
void insert_literals();

// Literal pool entries: the index of an equal entry, else a new one.
std::int32_t m_litaddd(double x);
std::int32_t m_litadds(const char* text);

// Emits an instruction whose operand is an address or tag, with its fix-up.
void emit_jump(std::int32_t opcode, std::int32_t tag);      // operand is a tag
std::int32_t emit_jumpaddr(std::int32_t opcode, std::int32_t addr);  // returns operand index

// Operand-stack replacement by an operator's result.
void ppp(mobjdf* result);
void qppp(mobjdf* result);

// The program dump (empty), through the hook cchooks.pgmdump.
void dumppgm();

}  // namespace talvo
