// The compiler's symbol table (a symbol's index is its slot in the running
// unit's frame) and the expression token buffer that cc_expr loads, checks
// and hands to the expression compiler.
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr int kMaxSymbols = 200;
inline constexpr int kMaxExprTokens = 500;
inline constexpr int kMaxBracketDepth = 499;
inline constexpr int kMaxPostOps = 8;

// Symbol classes and kinds.
inline constexpr int kSymLocal = 0, kSymExternal = 1, kSymArgument = 2;
inline constexpr int kKindVar = 1, kKindFcn = 2, kKindExtVar = 3;

struct symdf {
    char name[33];
    std::uint8_t cls;
    std::uint8_t kind;
    std::int32_t type;
    std::uint8_t assigned, declared, set, used, usedbeforeset;
};
struct m_symtabdf {
    std::int32_t count = 0;
    symdf s[kMaxSymbols];
};

int symfindu(const char* name, int kind);
int tv_find(const char* name, int kind);
int tv_add(const char* name, int kind, int cls);
int tv_findoradd(const char* name, int kind, int use);
void symiscr(int index);

struct exprtokdf {
    std::int32_t tok;
    void* val;  // number: a double; name or string: its text
};
struct exprtoklistdf {
    exprtokdf t[kMaxExprTokens];
    std::int32_t n = 0;
    struct {
        std::int32_t slot;
        std::uint8_t incr;
    } post[kMaxPostOps];
    std::int32_t npost = 0;
    std::uint8_t consumed = 0;
    std::uint8_t toplevel = 1;
};

// Compiles one expression up to the terminator; returns the value-consumed
// flag.
int cc_expr(int terminator);
void load(exprtoklistdf* b, int terminator);
int bump(exprtoklistdf* b, int index);
int insert(exprtoklistdf* b, int index);
void balance(const exprtoklistdf* b);
const char* lrbrak(int token);
void* alloclit(std::int64_t n);

// The expression compiler proper: compiles tokens [first, end) of the buffer
// through the emission layer; the hook cchooks.cc_exprtok_hook, when set,
// runs instead (a test double).
void cc_exprtok(exprtoklistdf* b, int first, int end);
void cc_exprtok_real(exprtoklistdf* b, int first, int end);

}  // namespace talvo
