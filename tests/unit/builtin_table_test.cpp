// Tests of the built-in command table and skip table: their exact contents
// and order, word lookup under the abbreviation rule and language version,
// cmdcmp / cmdcmp_lc, and the handler binder.
#include "engine/core/builtin_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvo {
namespace {

// Holds what is compared for every row of a table. The handler name and argument are left out; the
// lookup tests check those for chosen words.
struct expected_row {
    // Equal to the word's first character in every row below. A word whose first character has no
    // group, such as .new, finds nothing.
    char group;
    const char* word;
    // Fewest characters that select the row: with 2 for summarize, su is enough and s is not. A
    // minimum equal to the word's length, as for discard, allows no abbreviation.
    int minimum;
    // A word can have separate rows for the two builds: view is listed once for the console and
    // once for the application.
    unsigned build;
};

// Every row of the built-in table, in the order tried.
const std::vector<expected_row> kExpectedBuiltins = {
    {'!', "!", 1, bb_both},
    {'_', "_asis", 5, bb_both},
    {'_', "_byobs", 6, bb_both},
    {'_', "_clogit", 4, bb_both},
    {'_', "_clogit_lf", 10, bb_both},
    {'_', "_cls", 4, bb_both},
    {'_', "_cluster", 8, bb_both},
    {'_', "_clustermat", 11, bb_both},
    {'_', "_cnreg", 6, bb_both},
    {'_', "_datasignature", 8, bb_both},
    {'_', "_describe", 9, bb_both},
    {'_', "_estimates", 4, bb_both},
    {'_', "_test", 5, bb_both},
    {'_', "_findhlpalias", 12, bb_both},
    {'_', "_gedi", 5, bb_both},
    {'_', "_GEEBT", 5, bb_both},
    {'_', "_GEEUC", 5, bb_both},
    {'_', "_GEERC", 5, bb_both},
    {'_', "_gllamm_fl", 9, bb_both},
    {'_', "_gllamm_ord", 9, bb_both},
    {'_', "_gllamm_lnu", 9, bb_both},
    {'_', "_gllamm_nom", 9, bb_both},
    {'_', "_huber", 3, bb_both},
    {'_', "_ktau", 5, bb_both},
    {'_', "_label", 6, bb_both},
    {'_', "_logit", 6, bb_both},
    {'_', "_merge", 4, bb_both},
    {'_', "_mlmatbysum", 11, bb_both},
    {'_', "_mlogit", 7, bb_both},
    {'_', "_move", 5, bb_both},
    {'_', "_natscale", 9, bb_both},
    {'_', "_ologit", 7, bb_both},
    {'_', "_oprobit", 8, bb_both},
    {'_', "_parse", 6, bb_both},
    {'_', "_predict", 8, bb_both},
    {'_', "_pctile", 7, bb_both},
    {'_', "_probit", 7, bb_both},
    {'_', "_repart", 7, bb_both},
    {'_', "_regress", 8, bb_both},
    {'_', "_return", 4, bb_both},
    {'_', "_robust", 7, bb_both},
    {'_', "_rotate_mat", 11, bb_both},
    {'_', "_rmcoll", 7, bb_both},
    {'_', "_svy", 4, bb_both},
    {'_', "_tobit", 6, bb_both},
    {'_', "_tsnatscale", 9, bb_both},
    {'_', "_XTRENORM", 9, bb_both},
    {'_', "_XTLLCalc", 6, bb_both},
    {'_', "_GetAdap", 6, bb_both},
    {'_', "_GetRho", 5, bb_both},
    {'_', "_GetQuad", 4, bb_both},
    {'_', "_KDE", 4, bb_both},
    {'_', "_KDE2", 5, bb_both},
    {'_', "_LOWESS", 7, bb_both},
    {'_', "_kalman1", 8, bb_both},
    {'_', "_qreg", 5, bb_both},
    {'_', "_xtarm", 6, bb_both},
    {'_', "_xtmka", 6, bb_both},
    {'_', "_xtmkz", 6, bb_both},
    {'_', "_xtzw", 4, bb_both},
    {'_', "_xtzv", 4, bb_both},
    {'_', "_xtwhw", 5, bb_both},
    {'_', "_xta2", 4, bb_both},
    {'_', "_sfevdstd", 8, bb_both},
    {'_', "_varfstd", 7, bb_both},
    {'_', "_fevdstd", 7, bb_both},
    {'_', "_exact_msa", 2, bb_both},
    {'_', "_dialog", 7, bb_app},
    {'a', "about_dlg", 9, bb_app},
    {'a', "ado", 3, bb_both},
    {'a', "append", 2, bb_both},
    {'a', "anova", 2, bb_both},
    {'a', "anovadef", 8, bb_both},
    {'a', "args", 4, bb_both},
    {'a', "assert", 2, bb_both},
    {'b', "by", 2, bb_both},
    {'b', "bysort", 3, bb_both},
    {'b', "break", 5, bb_both},
    {'b', "beep", 2, bb_both},
    {'b', "browse", 2, bb_app},
    {'c', "cat", 3, bb_both},
    {'c', "capture", 3, bb_both},
    {'c', "chdir", 5, bb_both},
    {'c', "cd", 2, bb_both},
    {'c', "char", 4, bb_both},
    {'c', "checksum", 8, bb_both},
    {'c', "chelp", 2, bb_both},
    {'c', "class", 5, bb_both},
    {'c', "c_local", 7, bb_both},
    {'c', "compress", 8, bb_both},
    {'c', "confirm", 4, bb_both},
    {'c', "constraint", 4, bb_both},
    {'c', "continue", 8, bb_both},
    {'c', "copy", 4, bb_both},
    {'c', "cp", 2, bb_both},
    {'c', "count", 3, bb_both},
    {'c', "cox", 3, bb_both},
    {'c', "correlate", 3, bb_both},
    {'c', "cmdlog", 6, bb_both},
    {'c', "creturn", 4, bb_both},
    {'c', "clist", 2, bb_both},
    {'d', "debug", 5, bb_both},
    {'d', "decode", 3, bb_both},
    {'d', "dir", 3, bb_both},
    {'d', "display", 2, bb_both},
    {'d', "discard", 7, bb_both},
    {'d', "do", 2, bb_both},
    {'d', "drop", 4, bb_both},
    {'d', "datatimer", 8, bb_both},
    {'d', "di_g", 4, bb_both},
    {'d', "dumpfv", 6, bb_both},
    {'d', "do_dlg", 6, bb_app},
    {'d', "doedit", 3, bb_app},
    {'e', "else", 4, bb_both},
    {'e', "encode", 2, bb_both},
    {'e', "erase", 5, bb_both},
    {'e', "error", 3, bb_both},
    {'e', "ereturn", 4, bb_both},
    {'e', "estimates", 3, bb_both},
    {'e', "exit", 1, bb_both},
    {'e', "expand", 6, bb_both},
    {'e', "edit", 2, bb_app},
    {'f', "forvalues", 4, bb_both},
    {'f', "foreach", 7, bb_both},
    {'f', "factor_cmd8", 11, bb_both},
    {'f', "fdadescribe", 6, bb_both},
    {'f', "fdasave", 6, bb_both},
    {'f', "fdause", 6, bb_both},
    {'f', "fft", 3, bb_both},
    {'f', "format", 4, bb_both},
    {'f', "file", 4, bb_both},
    {'f', "filefilter", 5, bb_both},
    {'f', "flist", 2, bb_both},
    {'f', "fvdescribe", 3, bb_both},
    {'g', "generate", 1, bb_both},
    {'g', "gettoken", 8, bb_both},
    {'g', "global", 2, bb_both},
    {'g', "gdi", 3, bb_both},
    {'g', "gph", 3, bb_both},
    {'g', "graph", 2, bb_both},
    {'g', "graph7", 6, bb_both},
    {'g', "gr7", 3, bb_both},
    {'g', "gprefs", 6, bb_both},
    {'h', "haver", 5, bb_both},
    {'h', "help", 4, bb_both},
    {'h', "hexdump", 7, bb_both},
    {'i', "include", 7, bb_both},
    {'i', "if", 2, bb_both},
    {'i', "infile", 3, bb_both},
    {'i', "infix", 5, bb_both},
    {'i', "input", 3, bb_both},
    {'i', "insheet", 4, bb_both},
    {'i', "inspect", 3, bb_both},
    {'i', "inviewer", 8, bb_console},
    {'i', "inviewer", 8, bb_app},
    {'k', "k", 1, bb_both},
    {'k', "keep", 4, bb_both},
    {'k', "kova", 4, bb_both},
    {'k', "kova_clear", 10, bb_both},
    {'k', "kova_describe", 13, bb_both},
    {'k', "kova_drop", 9, bb_both},
    {'k', "kova_mlib", 9, bb_both},
    {'k', "kova_memory", 11, bb_both},
    {'k', "kova_mosave", 11, bb_both},
    {'k', "kova_rename", 11, bb_both},
    {'k', "kova_which", 10, bb_both},
    {'l', "local", 3, bb_both},
    {'l', "list", 1, bb_both},
    {'l', "ls", 2, bb_both},
    {'l', "lookup", 2, bb_both},
    {'l', "log", 3, bb_both},
    {'l', "labeldefine_dlg", 15, bb_app},
    {'l', "log_dlg", 7, bb_app},
    {'m', "macro", 2, bb_both},
    {'m', "man", 3, bb_both},
    {'m', "manova", 4, bb_both},
    {'m', "manovatest", 10, bb_both},
    {'m', "mark", 4, bb_both},
    {'m', "markout", 7, bb_both},
    {'m', "marksample", 10, bb_both},
    {'m', "markin", 6, bb_both},
    {'m', "m", 1, bb_both},
    {'m', "mat_put_rr", 10, bb_both},
    {'m', "matrix", 3, bb_both},
    {'m', "memory", 6, bb_both},
    {'m', "mkdir", 5, bb_both},
    {'m', "mleval", 6, bb_both},
    {'m', "mlsum", 5, bb_both},
    {'m', "mlvecsum", 8, bb_both},
    {'m', "mlmatsum", 8, bb_both},
    {'m', "mlmatbysum", 8, bb_both},
    {'m', "more", 3, bb_both},
    {'n', "noisily", 1, bb_both},
    {'n', "net", 3, bb_both},
    {'n', "news", 4, bb_both},
    {'n', "nobreak", 7, bb_both},
    {'n', "numlist", 7, bb_both},
    {'n', "notes_dlg", 9, bb_app},
    {'o', "odbc", 4, bb_both},
    {'o', "oneway", 2, bb_both},
    {'o', "order", 5, bb_both},
    {'o', "outfile", 2, bb_both},
    {'o', "outsheet", 4, bb_both},
    {'o', "odbcload_dlg", 12, bb_app},
    {'o', "oldgprefs", 9, bb_app},
    {'p', "pref", 4, bb_both},
    {'p', "parse", 3, bb_both},
    {'p', "plot", 2, bb_both},
    {'p', "plugin", 4, bb_both},
    {'p', "postfile", 8, bb_both},
    {'p', "post", 4, bb_both},
    {'p', "postclose", 9, bb_both},
    {'p', "postutil", 8, bb_both},
    {'p', "preserve", 8, bb_both},
    {'p', "printer", 7, bb_console},
    {'p', "printgr", 7, bb_app},
    {'p', "program", 2, bb_both},
    {'p', "push", 4, bb_console},
    {'p', "push", 4, bb_app},
    {'p', "pwd", 3, bb_both},
    {'p', "predict", 3, bb_both},
    {'p', "playsnd", 7, bb_app},
    {'q', "quietly", 3, bb_both},
    {'q', "query", 1, bb_both},
    {'r', "rename", 3, bb_both},
    {'r', "replace", 7, bb_both},
    {'r', "restore", 7, bb_both},
    {'r', "return", 3, bb_both},
    {'r', "rotate_cmd8", 11, bb_both},
    {'r', "rm", 2, bb_both},
    {'r', "rmdir", 5, bb_both},
    {'r', "run", 2, bb_both},
    {'s', "save", 2, bb_both},
    {'s', "scalar", 3, bb_both},
    {'s', "search", 6, bb_both},
    {'s', "set", 2, bb_both},
    {'s', "score_cmd8", 10, bb_both},
    {'s', "showpoint", 8, bb_both},
    {'s', "shell", 2, bb_both},
    {'s', "sort", 2, bb_both},
    {'s', "sleep", 5, bb_console},
    {'s', "sleep", 5, bb_app},
    {'s', "sortmapj", 8, bb_both},
    {'s', "sreturn", 4, bb_both},
    {'s', "summarize", 2, bb_both},
    {'s', "syntax", 6, bb_both},
    {'s', "sysdir", 6, bb_both},
    {'s', "serset", 6, bb_both},
    {'s', "stypop", 6, bb_both},
    {'s', "save_dlg", 8, bb_app},
    {'s', "search_dlg", 10, bb_app},
    {'s', "subwin", 6, bb_app},
    {'t', "testfv", 6, bb_both},
    {'t', "tabdisp", 4, bb_both},
    {'t', "tabulate", 2, bb_both},
    {'t', "tempvar", 7, bb_both},
    {'t', "tempname", 8, bb_both},
    {'t', "tempfile", 7, bb_both},
    {'t', "timer", 5, bb_both},
    {'t', "tokenize", 5, bb_both},
    {'t', "tsrevar", 7, bb_both},
    {'t', "type", 2, bb_both},
    {'t', "translate", 5, bb_both},
    {'t', "translator", 10, bb_both},
    {'t', "transmap", 8, bb_both},
    {'t', "touch", 5, bb_app},
    {'u', "unzipfile", 9, bb_both},
    {'u', "update", 6, bb_both},
    {'u', "use", 1, bb_both},
    {'u', "unabcmd", 7, bb_both},
    {'u', "use_dlg", 7, bb_app},
    {'v', "version", 4, bb_both},
    {'v', "view", 4, bb_console},
    {'v', "view", 4, bb_app},
    {'w', "while", 2, bb_both},
    {'w', "which", 4, bb_both},
    {'w', "winexec", 7, bb_both},
    {'w', "window", 3, bb_app},
    {'w', "wmenu", 5, bb_app},
    {'x', "xmlsave", 6, bb_both},
    {'x', "xmluse", 6, bb_both},
    {'x', "xshell", 3, bb_both},
    {'z', "zipfile", 7, bb_both},
    {'{', "{", 1, bb_both},
    {'H', "HELPCHK", 7, bb_both},  // added: help dispatches it, the word list had no row
};

// The skip table has its own minimums, so the same letter can mean something else here: q is
// quietly, but query in the main table. quietly has two rows because the one-letter form depends
// on the language version, while the three-letter form also works under version 700.
const std::vector<expected_row> kExpectedSkips = {
    {'_', "_byobs", 6, bb_both},
    {'_', "_cls", 4, bb_both},
    {'b', "break", 5, bb_both},
    {'c', "capture", 3, bb_both},
    {'c', "class", 5, bb_both},
    {'e', "else", 4, bb_both},
    {'f', "foreach", 7, bb_both},
    {'f', "forvalues", 4, bb_both},
    {'i', "if", 2, bb_both},
    {'k', "k", 1, bb_both},
    {'k', "kova", 4, bb_both},
    {'m', "m", 1, bb_both},
    {'n', "noisily", 1, bb_both},
    {'n', "nobreak", 7, bb_both},
    {'q', "quietly", 1, bb_both},
    {'q', "quietly", 3, bb_both},
    {'v', "version", 4, bb_both},
    {'w', "while", 2, bb_both},
    {'{', "{", 1, bb_both},
};

// Compares by position, since rows are tried in table order: a row that is moved fails here even
// if its contents are unchanged. A new command therefore needs its expected row at the same place.
void expect_rows(std::span<const builtin_entry> table, const std::vector<expected_row>& want) {
    // Has to be fatal, because the loop indexes the table with the row numbers of the expected
    // list and would read past the end of a shorter table.
    ASSERT_EQ(table.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        // Every row of both tables is checked by the same few lines, so without this trace a
        // failure would not show which row it belongs to.
        SCOPED_TRACE("row " + std::to_string(i) + " \"" + want[i].word + "\"");
        EXPECT_EQ(table[i].group, want[i].group);
        EXPECT_STREQ(table[i].word, want[i].word);
        EXPECT_EQ(table[i].minimum, want[i].minimum);
        // The table holds the rows of both builds. Application rows such as browse are thus
        // compared here, although looking up browse in the console build finds nothing.
        EXPECT_EQ(table[i].build, want[i].build);
    }
}

TEST(BuiltinTable, EveryRowInOrder) {
    // A fatal failure inside the helper leaves only the helper, so the skip table is still
    // compared when the main table differs.
    expect_rows(builtin_table(), kExpectedBuiltins);
    expect_rows(skip_table(), kExpectedSkips);
}

// Lookups in the console build: handler and argument reached, or none.
struct lookup_case {
    const char* word;
    // Language version to look the word up under. The same word can exist in one version and not
    // in another: cp is missing at 500 and found at 600.
    int vernum;
    const char* handler;  // null: not built in
    // kNoArg marks a row that carries no argument. Where handler is null this value is not looked
    // at, and the cases just put 0.
    int arg;
};

// Shared by the tests of both tables, since find_builtin and find_skip both return a row pointer,
// or null for a word they do not know.
void expect_lookup(const builtin_entry* e, const lookup_case& c) {
    SCOPED_TRACE(std::string("word \"") + c.word + "\" at " + std::to_string(c.vernum));
    if (c.handler == nullptr) {
        // The message reads through e, which is sound because it is built only when the check has
        // failed, that is, when e is not null.
        EXPECT_EQ(e, nullptr) << "found " << e->word;
        return;
    }
    // Fatal, so that the two checks below do not read through a null pointer. Only this helper
    // ends, and the caller's loop goes on with the next word.
    ASSERT_NE(e, nullptr);
    // Rows refer to their handlers by name, so the lookup can be checked as text, with nothing
    // bound and no command run.
    EXPECT_STREQ(e->handler, c.handler);
    EXPECT_EQ(e->arg, c.arg);
}

// Several words may share a handler and differ only in the argument: estimate gets 3 for
// _estimates, 2 for ereturn and 1 for estimates. The version bounds are tested on both sides:
// estimates is found at 799 and gone at 800, exactly where ereturn starts.
TEST(BuiltinTable, FindBuiltin) {
    // The minimums decide between similar words. No d row accepts a single letter, so d finds
    // nothing; di and dis reach display, whose minimum is 2; disc is not a prefix of display and
    // is shorter than the 7 that discard needs, so it finds nothing either. Case counts too:
    // Display and Q are unknown.
    const lookup_case cases[] = {
        {"su", 1010, "summariz", kNoArg},
        {"s", 1010, nullptr, 0},
        {"d", 1010, nullptr, 0},
        {"disc", 1010, nullptr, 0},
        {"sea", 1010, nullptr, 0},
        {"displays", 1010, nullptr, 0},
        {"Display", 1010, nullptr, 0},
        {"_e", 1010, "_exact_msa", kNoArg},
        {"_est", 1010, "estimate", 3},
        {"_est", 700, nullptr, 0},
        {"dis", 1010, "displaycmd", 0},
        {"di", 1010, "displaycmd", 0},
        {"dir", 1010, "stdircmd", kNoArg},
        {"do", 1010, "godo", 0},
        {"discard", 1010, "discard", kNoArg},
        {"q", 1010, "query", kNoArg},
        {"qui", 1010, "quietly", 1},
        {"m", 1010, "kovacmd", kNoArg},
        {"kova", 1010, "kovacmd", kNoArg},
        {"kova_clear", 1010, "kova_clear", kNoArg},
        {"kova_which", 1010, "kova_which", kNoArg},
        {"kova_w", 1010, nullptr, 0},
        {"keep", 1010, "drop", 1},
        {"estimates", 700, "estimate", 1},
        {"est", 799, "estimate", 1},
        {"estimates", 800, nullptr, 0},
        {"estimates", 1010, nullptr, 0},
        {"ereturn", 800, "estimate", 2},
        {"ereturn", 799, nullptr, 0},
        {"e", 1010, "goexit", kNoArg},
        {"l", 1010, "listcmd", 0},
        {"u", 1010, "use", kNoArg},
        {"g", 1010, "gen", kNoArg},
        {"graph", 700, "splot", 1},
        {"graph", 1010, nullptr, 0},
        {"break", 1010, "breakon", 1},
        {"brea", 1010, nullptr, 0},
        {"nobreak", 1010, "breakon", 0},
        {"nobrea", 1010, nullptr, 0},
        {"!", 1010, "command", kNoArg},
        {"{", 1010, "opbrace", kNoArg},
        {"cp", 500, nullptr, 0},
        {"cp", 600, "stcopyfile", kNoArg},
        {"cp", 1010, "stcopyfile", kNoArg},
        {"pred", 500, "predict", kNoArg},
        {"pred", 1010, nullptr, 0},
        // console build: the console rows, never the application ones
        {"view", 1010, "noviewcmd", kNoArg},
        {"push", 1010, "push", kNoArg},
        {"printer", 1010, "printer_cmd", kNoArg},
        {"printgr", 1010, nullptr, 0},
        {"browse", 1010, nullptr, 0},
        {"_dialog", 1010, nullptr, 0},
        // no group
        {"", 1010, nullptr, 0},
        {"*x", 1010, nullptr, 0},
        {".new", 1010, nullptr, 0},
        {"Q", 1010, nullptr, 0},
        {"jj", 1010, nullptr, 0},
    };
    for (const lookup_case& c : cases) expect_lookup(find_builtin(c.word, c.vernum), c);
}

// The version changes what q and its longer forms find. At 700 the row with minimum 1 is not in
// force, so q and qu find nothing, while qui has the 3 letters the other quietly row asks for.
// From 800 on, q alone is enough.
TEST(BuiltinTable, FindSkip) {
    // if and while share ifcmd, told apart by 0 and 1, just as noisily and quietly share one
    // handler. display and ! are in the main table only, so they must find nothing here.
    const lookup_case cases[] = {
        {"q", 1010, "quietly", 1},
        {"q", 800, "quietly", 1},
        {"q", 700, nullptr, 0},
        {"qui", 700, "quietly", 1},
        {"qu", 700, nullptr, 0},
        {"kova", 1010, "kovacmd", kNoArg},
        {"m", 1010, "kovacmd", kNoArg},
        {"display", 1010, nullptr, 0},
        {"n", 1010, "quietly", 0},
        {"if", 1010, "ifcmd", 0},
        {"while", 1010, "ifcmd", 1},
        {"forv", 1010, "forvals", kNoArg},
        {"{", 1010, "opbrace", kNoArg},
        {"!", 1010, nullptr, 0},
    };
    for (const lookup_case& c : cases) expect_lookup(find_skip(c.word, c.vernum), c);
}

// The arguments are the typed word, the full word and the minimum length. A match needs a typed
// word that is a prefix of the full one and has at least the minimum length: di passes for display
// with 2, while d is too short and displays runs past the end.
TEST(BuiltinTableCmdcmp, AbbreviationRule) {
    EXPECT_EQ(cmdcmp("di", "display", 2), 1);
    EXPECT_EQ(cmdcmp("display", "display", 2), 1);
    EXPECT_EQ(cmdcmp("d", "display", 2), 0);          // too short
    EXPECT_EQ(cmdcmp("displays", "display", 2), 0);   // too long
    EXPECT_EQ(cmdcmp("dix", "display", 2), 0);        // mismatch
    EXPECT_EQ(cmdcmp("xi", "display", 2), 0);         // first character
    // An empty word does not match even when the minimum is 0, so the length rule alone does not
    // decide this case.
    EXPECT_EQ(cmdcmp("", "display", 0), 0);
    EXPECT_EQ(cmdcmp("Display", "display", 2), 0);
    EXPECT_EQ(cmdcmp_lc("Display", "display", 2), 1);
    EXPECT_EQ(cmdcmp_lc("DI", "display", 2), 1);
    // The full word may be in capitals as well: both sides are folded, not just the typed one. The
    // length and prefix rules stay the same as for cmdcmp.
    EXPECT_EQ(cmdcmp_lc("di", "DISPLAY", 2), 1);
    EXPECT_EQ(cmdcmp_lc("D", "display", 2), 0);
    EXPECT_EQ(cmdcmp_lc("DISPLAYS", "display", 2), 0);
    EXPECT_EQ(cmdcmp_lc("DIX", "display", 2), 0);
}

int g_calls0 = 0;
// Starts at -1, a value no test here expects as an argument, so that a recorded 0 proves the
// handler was really called with 0.
int g_last_arg = -1;
// The two handlers return values that cannot be confused, so the result of run_builtin tells which
// one ran and with what: 11 is h0, and 21 is h1 called with 1.
int h0() { ++g_calls0; return 11; }
int h1(int a) { g_last_arg = a; return 20 + a; }

// Bindings are state shared by the whole program and not held per test, so the fixture clears them
// on both sides of each test.
class BuiltinTableBinder : public ::testing::Test {
protected:
    void SetUp() override {
        // Needed before the first bind, because a name still bound from elsewhere would make that
        // bind throw.
        reset_builtin_bindings();
        g_calls0 = 0;
        g_last_arg = -1;
    }
    // Otherwise the counting handlers would stay behind real command names, and a later
    // registration of those names would throw.
    void TearDown() override { reset_builtin_bindings(); }
    builtin_binder binder;
};

// Both forms of bind, for a handler with and without an argument, are held to the same two rules:
// the name must occur in a table, and it can be bound only once until the bindings are reset.
TEST_F(BuiltinTableBinder, UnknownOrDoubleBindingThrows) {
    EXPECT_THROW(binder.bind("no_such_handler", h0), std::logic_error);
    EXPECT_THROW(binder.bind("no_such_handler", h1), std::logic_error);
    // The name given is that of the handler, not of the command: gen is what the generate row
    // refers to, and g finds that row.
    binder.bind("gen", h0);
    EXPECT_THROW(binder.bind("gen", h0), std::logic_error);
    // A handler of the other kind is refused as well; a name has room for one handler in all, not
    // one of each kind.
    EXPECT_THROW(binder.bind("gen", h1), std::logic_error);
    // the failed attempt left the first binding in place
    EXPECT_EQ(run_builtin(find_builtin("g", 1010)), 11);
}

TEST_F(BuiltinTableBinder, RunsBoundHandlerWithItsArgument) {
    // The rows are looked up before anything is bound. The same pointers later report the new
    // binding and its removal, so a caller may keep a row across both.
    const builtin_entry* qui = find_builtin("qui", 1010);
    const builtin_entry* noi = find_builtin("noi", 1010);
    const builtin_entry* skip_q = find_skip("q", 1010);
    ASSERT_NE(qui, nullptr);
    // Finding a row and being able to run it are separate matters: the lookup succeeds although no
    // handler has been bound yet.
    EXPECT_FALSE(builtin_bound(qui));
    binder.bind("quietly", h1);
    // one name binds every row that names it, in both tables
    EXPECT_TRUE(builtin_bound(qui));
    // noisily and quietly name the same handler, so the single bind above covers both words.
    EXPECT_TRUE(builtin_bound(noi));
    EXPECT_TRUE(builtin_bound(skip_q));
    // The argument comes from the row and not from the caller: the quietly row carries 1, and h1
    // returns 20 + 1.
    EXPECT_EQ(run_builtin(qui), 21);
    EXPECT_EQ(g_last_arg, 1);
    EXPECT_EQ(run_builtin(noi), 20);
    EXPECT_EQ(g_last_arg, 0);
    // In the main table q is query, which has a different handler, so binding quietly must leave
    // it unbound.
    EXPECT_FALSE(builtin_bound(find_builtin("q", 1010)));

    reset_builtin_bindings();
    EXPECT_FALSE(builtin_bound(qui));
    EXPECT_FALSE(builtin_bound(skip_q));
    // Running an unbound row throws instead of returning an error code, so code that may meet such
    // a row has to ask builtin_bound first.
    EXPECT_THROW(run_builtin(qui), std::logic_error);
}

// The kind of the bound handler decides how it is called, not whether the row has an argument.
// Either mix works without an error.
TEST_F(BuiltinTableBinder, MismatchedKindCallsWhatWasBound) {
    // rows with an argument, bound to a handler without one
    binder.bind("macgen", h0);
    // loc is short for local, whose row names macgen. Its argument is dropped, as h0 takes none,
    // and the result is h0's 11.
    EXPECT_EQ(run_builtin(find_builtin("loc", 1010)), 11);
    EXPECT_EQ(g_calls0, 1);
    // a row without an argument, bound to a handler taking one: called with 0
    binder.bind("use", h1);
    EXPECT_EQ(run_builtin(find_builtin("u", 1010)), 20);
    // The handler gets 0 and not the kNoArg marker. The variable was reset to -1 in SetUp, so the
    // 0 must come from this call.
    EXPECT_EQ(g_last_arg, 0);
}

}  // namespace
}  // namespace talvo
