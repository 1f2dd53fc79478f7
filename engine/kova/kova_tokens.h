// Kova token codes and the tokenizer calls the compiler is written against.
// Until the front end brings the full tokenizer, a stand-in reads tokens
// from a source text set with m_token0 (lines separated by new lines).
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr int kTokEol = 10;
inline constexpr int kTokInvalid = 129;
inline constexpr int kTokNumber = 130;
inline constexpr int kTokName = 131;
inline constexpr int kTokString = 132;
inline constexpr int kTokEq2 = 133;       // ==
inline constexpr int kTokNe = 134;        // !=
inline constexpr int kTokLe = 135;        // <=
inline constexpr int kTokGe = 136;        // >=
inline constexpr int kTokIncr = 137;      // ++
inline constexpr int kTokDecr = 138;      // --
inline constexpr int kTokAnything = 139;  // asked for to force the expectation error
inline constexpr int kTokImag = 155;
inline constexpr int kTokLBrackBar = 158;  // [|
inline constexpr int kTokRBrackBar = 159;  // |]

// Reserved words.
inline constexpr int kRwFor = 200, kRwVector = 201, kRwTransmorphic = 202, kRwIf = 203,
                     kRwElse = 204, kRwFunction = 205, kRwReturn = 206, kRwVoid = 213,
                     kRwWhile = 215, kRwMatrix = 218, kRwScalar = 219, kRwExternal = 220,
                     kRwRowvector = 221, kRwColvector = 222, kRwReal = 223, kRwBreak = 224,
                     kRwContinue = 225, kRwDo = 226, kRwGoto = 227, kRwComplex = 228,
                     kRwNumeric = 229, kRwString = 212, kRwStruct = 234, kRwPointer = 239,
                     kRwNULL = 240, kRwVOID = 242, kRwVersion = 247, kRwPragma = 248;

extern int m_token;
extern int m_lasttoken;
extern int m_lastlasttoken;
extern char m_tokstr[132];
extern double m_toknum;
extern char* m_tokkey;       // contents of a quoted string (a type-45 node)
extern std::int32_t m_linenum;

void m_token0(const char* source);
int m_gettok();
int m_nexttok();
int m_nextnexttok();
void m_tokenis(int code);
void m_match(int code);
bool m_nottoken(int code);
void m_nlokay();
// Skips line ends while more source lines are at hand, never failing.
void m_nlskip();
int m_isresword(const char* text);
// The message word of a token code.
const char* expandtt(int code, char* buf);

}  // namespace talvo
