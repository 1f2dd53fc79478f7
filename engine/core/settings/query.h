// The settings listings of the query command (query_cmd.h), the memory
// report that the
// memory settings also print, and the macro functions ": set" and ": log"
// that read current settings into a macro.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

class builtin_binder;

// "Compile number" and the build's number.
inline constexpr const char* compilenumber = "Compile number 1";

int query_all();
// One group each; the break flag.
int memory_settings();
int output_settings();
int interface_settings();
int graphics_settings();
int efficiency_settings();
int network_settings();
int update_settings();
int trace_settings();
int kova_settings();
int other_settings();
int query_debug();

int query_born();
int query_cnumber();
int query_graphics();
int query_memory();
int query_pagesize();
int query_sortseed();

// The "Current memory allocation" report.
int report_memory_summary();
// A byte count as megabytes ("%20.3fc", "M" appended), right-aligned in width.
int out_memval(int width, std::int64_t bytes);

// Line printers of the listings. help may be null (no link); note may be
// null; a note starting with "_" follows the value after one blank.
int dispheader(const char* title);
int dispsetting(int rescolor, const char* help, const char* word, const char* value, const char* note);
int dispintsetting(int rescolor, const char* help, const char* word, int value, const char* note);
int disponoffsetting(int rescolor, const char* help, const char* word, int flag, const char* note);
const char* printcolorvalue(int code);

// The extended macro functions ": set word" and ": log [on]": called with
// the tokenizer just after the function word; the result goes to buf (size
// bytes, NUL-terminated). 0 or a return code (message printed).
int macsetfcn(char* buf, std::size_t size);
int maclogfcn(char* buf, std::size_t size);
// Writers of their results.
void cpyint(char* buf, std::size_t size, int value);
void cpybool(char* buf, std::size_t size, int flag);

}  // namespace talvo
