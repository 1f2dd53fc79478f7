// The built-in command table and the skip table as ordered data (their row
// type and the abbreviation rule: engine/core/base/builtin_row.h), and the
// binder through which each module attaches its handlers to the rows that
// name them.
#pragma once
#include <span>
#include <string_view>

#include "engine/core/base/builtin_row.h"

namespace talvo {

std::span<const builtin_entry> builtin_table();
std::span<const builtin_entry> skip_table();

// The program whose rows the look-ups see: bb_console (the default, the
// console program) or bb_app (the program with windows), chosen by the
// front end before start-up.
void select_builtin_program(builtin_build program);
builtin_build builtin_program();

// First row of the table that matches the word under the language version,
// among the rows of the chosen program; null when none.
const builtin_entry* find_builtin(const char* word, int vernum);
const builtin_entry* find_skip(const char* word, int vernum);

// Attaches handlers to rows by handler name; every row (in both tables) that
// names the handler is bound. Binding a name that no row uses, or binding a
// name twice, throws std::logic_error: a programming fault found at start-up.
class builtin_binder {
public:
    void bind(std::string_view handler, handler0 f);
    void bind(std::string_view handler, handler1 f);
};

bool builtin_bound(const builtin_entry* e);
// Calls the bound handler of a row with its argument; the row must be bound.
int run_builtin(const builtin_entry* e);
// Forgets every binding (tests).
void reset_builtin_bindings();

// Binds every module's handlers once; called at start-up.
void install_builtins();

}  // namespace talvo
