// The drawing workers of the gdi command: each converts user coordinates
// into graph units through the registers of the current graph and calls
// the display-list writer. The legacy primitive layer calls them directly.
// Also the macro functions gdi() and _gedi() and the graph-window hooks of
// a graph's name-based state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graph/gdl.h"
#include "engine/lang/class/cls_store.h"

namespace talvo {

// The graph being drawn between gdi init and gdi end; null when none. Only
// gdiinit sets it and only gdiend clears it.
extern ginfodf* CurGi;

// Every position and length handed to a writer: floor(v + 0.5), clamped to
// the 32-bit range.
std::int32_t gdi_round(double v);

// --- starting and ending ----------------------------------------------------------
// live 2 keeps the current graph name, 1 clears it first; 0 (the legacy
// primitive layer) clears it and records the graph in the legacy release.
void gdiinit(int r, int g, int b, unsigned char usepens, unsigned char live, double xsize, double ysize);
void gdiend();
// Every register back to its start value, in a fixed order; initreg is
// cleared at the end (set it first to write unchanged values too).
void gdiresetregswrk();

// --- registers --------------------------------------------------------------------
void gdipen(int pen);
void gdisymbol(unsigned char code);
void gditexthalign(unsigned char code);
void gditextvalign(unsigned char code);
void gdishadepattern(unsigned char code);
void gdixtransform(unsigned char code);
void gdiytransform(unsigned char code);
void gdiscatterline_connect_type(unsigned char code);
void gdiscatterline_connect_missing(unsigned char code);
void gditextangle(int tenths);
void gdilinergb(int r, int g, int b);
void gdishadergb(int r, int g, int b);
void gditextrgb(int r, int g, int b);
void gdixalpha(double v);
void gdixbeta(double v);
void gdiyalpha(double v);
void gdiybeta(double v);
void gdigbeta(double v);
void gdijitterseed(double v);
void gditextsize(double v);
void gdishadelevel(double v);
void gdigm_linewidth(double v);
void gdigm_jitter(double v);
void gdigm_textsize(double v);
void gdisymbolsize(double v);
void gdigm_symbolsize(double v);
void gdixbounds(double v0, double v1);
void gdiybounds(double v0, double v1);
void gditextfont(const char* face);
// count and positions 0..count of a dash pattern.
void gdilinedash(const linestydf& lsty);
void gdipenchange();
void gdishadechange();
void gditextchange();
// Do nothing when no graph is current.
void gdirecord(int flag);
void gdimaybedraw(int flag);

// --- drawing ------------------------------------------------------------------------
void gdicpoint();
void gdiupdate();
void gdipolybegin();
void gdipolyend();
void gdimoveto(double x, double y);
void gdilineto(double x, double y);
void gdipoint(double x, double y);
void gdirmoveto(double dx, double dy);
void gdirlineto(double dx, double dy);
void gdigm_rmoveto(double dx, double dy);
void gdigm_rlineto(double dx, double dy);
void gdiline(double x0, double y0, double x1, double y1);
// Nothing is drawn when x1 equals x0 or y1 equals y0.
void gdirectangle(double x0, double y0, double x1, double y1);
void gditext(const char* text, double x, double y);
void gdictext(const char* text);
void gdipieslice(double x, double y, double r, double a0, double a1);
// Variable numbers as the serset store counts them (from 0).
void gdipointcloud(int id, int xvar, int yvar, double x0, double y0, double x1, double y1);
void gdisleep(int ms);
// Scatters from serset id; variable numbers from 1, as on the command line.
// line set: connected by the connect registers.
void gdiscatter(int id, int x, int y, int line);
void gdiscattervalue(int id, int x, int y, int v, const char* fmt);
void gdiscatterlabel(int id, int x, int y, int l, clskey labels);
void gdiscatterweight(int id, int x, int y, int w, double scale);

// --- macro functions and graph-window hooks ----------------------------------------------
// The value of key for the current graph into out (size bytes); returns out.
char* gdi_get_string(const char* key, char* out, std::size_t size);
// The graph editor's bridge: the command _gedi, the macro function
// _gedi() and the set-up of a record's editor state. The console program has
// no graph editor: the command does nothing, the function gives the empty
// string. The program with windows binds its forms through gedihooks().
struct gedi_hooks {
    int (*cmd)() = nullptr;
    char* (*get_string)(const char* key, char* out, std::size_t size) = nullptr;
    void (*init)(ginfodf* gi) = nullptr;
    // The gdi subcommands of the program with windows (resetregsinit, and
    // tsnatscale answering 0 whatever it found) are on.
    bool windows = false;
};
gedi_hooks& gedihooks();
int gedi_cmd();
char* _gedi_get_string(const char* key, char* out, std::size_t size);
void _gedi_init(ginfodf* gi);
// The graph the editor's class programs work on: the string member
// ._Gr_Global.current_graph ("" when it is missing or holds no string), and
// its clearing (when it exists).
std::string get_current_gname();
void clear_current_gname();
// gdi resetregsinit: the current graph's registers are all written again.
void gdiresetregsinit();
// gdi tsnatscale in the program with windows: runs the time-axis scale
// command and answers 0 whatever it answered.
int gditsnatscale_prs();
bool has_live_graph(const ginfodf* gi);
// The graph's file name from the class value ".<name>.filename" into out.
char* get_gi_filename(const ginfodf* gi, char* out, std::size_t size);
bool is_dirty(const ginfodf* gi);
void set_dirty(const ginfodf* gi, int flag);

}  // namespace talvo
