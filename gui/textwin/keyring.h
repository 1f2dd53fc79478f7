// The key ring: the one buffer through which the windows type into the
// engine (the Command window, menus, links, the Results window's keys), and
// the engine's console-input hooks over it (prompt, line reading, the key
// read and the --more-- wait). Everything runs on the main thread: the keys
// arrive from events handled inside the pump the engine's waits call.
#pragma once
#include <cstdint>
#include <string>

namespace talvo::gui::textwin {

// Key words with a meaning of their own.
inline constexpr std::uint32_t kKeySilent = 255;  // first key of a silent line
inline constexpr std::uint32_t kKeyReturn = 13;   // ends a line
inline constexpr std::uint32_t kKeyPage = 32;     // one more page at --more--
inline constexpr int kKeyBreakAtMore = 300;       // keywait's answer to a break

struct keyringdf {
    std::uint32_t* keybuf = nullptr;  // lenkeybuf slots
    std::int32_t lenkeybuf = 0;       // conslen + 1; 0 without a ring
    std::int32_t kbhead = 0;          // slot the next key goes to
    std::int32_t kbtail = 0;          // next key to read
    std::uint8_t talvo_waiting = 0;   // the engine waits at --more--
    std::uint8_t morebtnpush = 0;     // a pending request to go on at --more--
    std::uint8_t wassilent = 0;       // the line being read is silent
    std::uint8_t talvo_busy = 0;      // the engine runs a command (not reading a line)
    char* buf = nullptr;              // the line getcons assembles
    std::int32_t buflen = 0;          // its capacity (length less 1)
    std::int32_t vc = 0;              // its length so far
    std::uint8_t overflow = 0;        // characters were dropped from the line
    // Copies of talvo_busy and talvo_waiting kept where the program's pump
    // reads them (null: none).
    std::uint8_t* busy_out = nullptr;
    std::uint8_t* waiting_out = nullptr;
    // One pass of the event loop while the engine waits for a key (at the
    // prompt when at_prompt, else at --more--); it may block briefly until
    // something arrives. Null: search_event.
    void (*wait_pass)(bool at_prompt) = nullptr;
    // The system beep (null: none).
    void (*beep)() = nullptr;
    // Refreshes the Results window's title after the prompt (null: none).
    void (*update_title_bar)() = nullptr;
};
extern keyringdf keyring;

// The ring for conslen + 1 slots (its count in *slots when given); 0, or 1
// when memory is short (then no ring). The ring is re-made by the input
// hooks whenever conslen changes, keeping the keys that fit.
int alloc_keyio(std::int32_t* slots = nullptr);
void qfree_keyio();
bool keys_waiting();
// Keys free in the ring.
std::int32_t keys_free();

// One key: dropped with a beep when the ring is full.
void pk(std::uint32_t key);
// Every byte of text as a key (each that does not fit beeps); answers a
// --more-- pause first.
void pktype(const char* text);
// A whole line: an optional silent marker, the text and 13, put only when
// all of it fits and the text is shorter than conslen; otherwise one beep,
// nothing typed, and false (the caller keeps the text).
bool pkline(const std::string& text, bool silent = false);
void makeabeep();

// The engine's key code of a key word's low byte.
int vkey_of(int low);
// Blocking reads: the engine's key code (a break at the prompt is
// swallowed), and the --more-- answer (the low byte, 32 to go on, or 300
// on a break, which stays pending).
int getvkey();
int keywait(int ignored = 0);

// The line being assembled.
void cs_init(char* buffer, int length);
void silently_mv_cs_rgt(char c);
// The global macro F1..F10 (code 351..360) into buffer (size bytes); a
// final ";" becomes a line feed; none gives "".
void loadfbuf(char* buffer, int size, int code);
// console into the Command window; its length.
int cs_rinit();

// The console-input hooks.
void prompt(int nl, int ignored = 0);
int getcons(int length, int fromdo, int nlprompt);
int readcons(int length, int fromdo, int passhash, int nlprompt);

// Asynchronous submission: the command runs when the engine next reads a
// line; without echo it runs silently. False (one beep) when the line does
// not fit the ring.
bool tv_exec_cmd(const char* text, bool echo);
// Runs text at once while the engine is idle; false (nothing run) while it
// is busy or from inside itself. The return code in *rc when given.
bool tv_exec_cmd_blocking(const char* text, int* rc, bool echo);
// Whether a command given now would run at once, after every line typed
// before it: the engine is idle and no typed line waits in the ring.
bool tv_exec_cmd_ready();
// Puts text into the Command window and submits it when it ends in a
// carriage return.
void MyEnterCommand(const char* text);
void write_to_cwindow(const char* text);
void execute_talvo_command();

// The engine's input hooks over the ring (the front end's readcons); the
// ring made for the current conslen.
void install_key_ring();

}  // namespace talvo::gui::textwin
