// The list functions of the extended macro functions (": list ..."): a
// macro's text read as a list of elements (words, "simple" or `"compound"'
// quoted strings) and the operations on such lists.
#pragma once
#include <string>
#include <vector>

namespace talvo {

// One element: its contents (without quotes), its quote type (0 none,
// 1 simple, 2 compound) and the mark the operations use.
struct xmacelem {
    std::string text;
    int quote = 0;
    unsigned char mark = 1;
};

// Splits a macro's text into elements (blanks separate; an unclosed quoted
// string runs to the end of the text).
std::vector<xmacelem> setxmac(const char* text);

// The dispatcher after the word "list": reads the list function and its
// operands at the tokenizer and writes the result into buf (macrolen
// bytes). 0 or a return code (reported).
int maclistfcn(char* buf);

}  // namespace talvo
