// Kova token codes and the tokenizer calls the compiler is written against.
// m_token0 points the tokenizer at a line (further lines given after new
// lines are read as continuation lines before any input is asked for).
#pragma once
#include <cstdint>
#include <string>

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
inline constexpr int kTokDotDot = 156;      // ..
inline constexpr int kTokColCol = 157;      // ::
inline constexpr int kTokDot = 160;         // a period selecting a struct member
inline constexpr int kTokArrow = 161;       // ->
inline constexpr int kTokComment = 216;     // /*
inline constexpr int kTokEndComment = 217;  // */
inline constexpr int kTokLBrackBar = 158;  // [|
inline constexpr int kTokRBrackBar = 159;  // |]

// Reserved words.
inline constexpr int kRwFor = 200, kRwVector = 201, kRwTransmorphic = 202, kRwIf = 203,
                     kRwElse = 204, kRwFunction = 205, kRwReturn = 206, kRwVoid = 213,
                     kRwWhile = 215, kRwMatrix = 218, kRwScalar = 219, kRwExternal = 220,
                     kRwRowvector = 221, kRwColvector = 222, kRwReal = 223, kRwBreak = 224,
                     kRwContinue = 225, kRwDo = 226, kRwGoto = 227, kRwComplex = 228,
                     kRwNumeric = 229, kRwString = 212, kRwStruct = 234, kRwPointer = 239,
                     kRwNULL = 240, kRwVOID = 242, kRwVersion = 247, kRwPragma = 248, kRwEnd = 230;

// The tokenizer's state: the current token and the two before it, its
// text, number and string contents, the line number, and how continuation
// lines are read.
struct ktokstatedf {
    int m_token = kTokEol;
    int m_lasttoken = kTokEol;
    int m_lastlasttoken = kTokEol;
    char m_tokstr[132] = {};
    double m_toknum = 0;
    char* m_tokkey = nullptr;  // contents of a quoted string (a type-45 node)
    std::int32_t m_linenum = 1;
    // Reads a continuation line at the command level (null: a line `end` met
    // inside a statement); it ends the statement itself when no line may or
    // can be read. Without it a construct cannot continue past its lines.
    void (*m_contline)(std::string* line) = nullptr;
    unsigned char m_mayreadcons = 0;
    unsigned char m_abort_on_end = 0;
};
extern ktokstatedf ktok;

int init_reswords();  // 0, or 1 when the table could not be made
void free_reswords();
void m_token0(const char* source);
// Steps back over the current token; the read position.
const char* m_token0unget();
// The text not yet read on the current line.
const char* m_rest();
// The current line from the start of the current token.
const char* m_tokstart();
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
