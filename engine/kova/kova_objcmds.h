// What the kova subcommands that list, drop, rename, save and clear objects
// share: the object name list, the in-use test, the output helpers and the
// describe table's lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

struct mobjdf;
class builtin_binder;

// A parsed list of Kova object names.
struct mparsedf {
    std::uint8_t needname = 0;  // an empty list is an error
    std::uint8_t nofcn = 0;     // function names are refused
    std::uint8_t nomat = 0;     // matrix names are refused
    std::int32_t capacity = 0;
    std::uint8_t any = 0;       // at least one element was given
    std::vector<mobjdf*> items;  // in the order listed; a name listed twice is here twice
};

// Room for the list (the objects there are plus 1000): 0, or 909.
int mparseinit(mparsedf* list);
// Parses the names at the tokenizer and the options after a comma: 0 or a
// return code (the message printed).
int mparse(mparsedf* list);
void mparsefree(mparsedf* list);
// The items, each once, in the order first listed.
std::vector<mobjdf*> kova_uniq(const std::vector<mobjdf*>& items);

// Something besides the object table holds the object.
bool kova_inuse(mobjdf* obj);

// Plain text at an output level; the error-level line and its code.
void kova_out(int level, const std::string& text);
int kova_errline(const std::string& text, int rc);
// v with thousands separators.
std::string kova_commas(std::uint64_t v);

// The describe table: heading (# bytes or linkcnt) and rule, one line (the
// break code when a break is pending, else 0) and the closing rule.
void kova_describe_head(bool linkcount);
int kova_describe_line(const std::string& size, const std::string& type, const std::string& name,
                       const std::string& ext);
void kova_rule();
// The type text of a function: "auto " when autoloaded, then "void" or the
// element and organisation words of its return type.
std::string kova_fcntype(int cols, int org, bool autoloaded);
// The library-name check: 0, or 198 after its message.
int chklibname(const std::string& name);

// kova describe using: the members of a library file.
int kova_describe_using();

// Frees the autoloaded functions nothing else holds (discard).
void kova_discard();
// Runs kova clear: 0.
int kova_clear_u();
// True when a clear would lose nothing (autoloaded functions discarded).
bool preptoclearkova();
// The host's memory-clearing check: 0, or 4 with its message.
int kova_is_free_u();
// Installs kova_discard and kova_is_free_u as the host's hooks.
void kova_housekeeping_install();

void register_builtins_kova_objects(builtin_binder& b);
void register_builtins_kova_library(builtin_binder& b);

}  // namespace talvo
