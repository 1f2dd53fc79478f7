// The key ring and the engine's console-input hooks of the program with
// windows: the ring of typed keys, its atomic line submission, the key read
// and the --more-- wait, the prompt, getcons/readcons, and the immediate
// run of a command while the engine is idle.
#include "gui/textwin/keyring.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/console_input.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/settings.h"
#include "engine/core/cmdloop.h"
#include "engine/core/dofile.h"
#include "engine/core/review.h"
#include "engine/core/startup.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "gui/base/basehooks.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/varwin.h"

namespace talvo::gui::textwin {

// Carries typed keys from the windows to the engine through one circular buffer. pk, pktype and
// pkline put keys in at kbhead, while getvkey and keywait take them out at kbtail and run the
// event pump as long as the ring is empty. readcons calls getcons, which assembles the keys into
// curcmd.console until a return arrives. getcons clears talvo_busy while it waits for that line,
// and this is the time when tv_exec_cmd_blocking may run a command without going through the ring.
// install_key_ring connects readcons and the base's hooks to this code.
keyringdf keyring;

namespace {

std::int32_t queued() {
    if (keyring.lenkeybuf == 0) return 0;
    // Adding lenkeybuf keeps the difference from going negative once the head has wrapped: with 5
    // slots, head 1 and tail 4, (1 - 4 + 5) % 5 gives 2 keys.
    return (keyring.kbhead - keyring.kbtail + keyring.lenkeybuf) % keyring.lenkeybuf;
}

// Callers make sure first that a key is queued; an empty or missing ring is not tested here.
std::uint32_t take_key() {
    const std::uint32_t k = keyring.keybuf[keyring.kbtail];
    keyring.kbtail = (keyring.kbtail + 1) % keyring.lenkeybuf;
    return k;
}

// The ring for the current conslen, keeping the keys queued that fit.
void ensure_ring() {
    if (curcmd.conslen <= 0 || keyring.lenkeybuf == curcmd.conslen + 1) return;
    // The keys are taken out before alloc_keyio, which frees the old slots and sets head and tail
    // to 0. pk then calls back into this function, which returns at once because the new size
    // already matches.
    std::vector<std::uint32_t> keep;
    while (keyring.lenkeybuf != 0 && keyring.kbhead != keyring.kbtail) keep.push_back(take_key());
    if (alloc_keyio() != 0) return;
    for (std::uint32_t k : keep) pk(k);
}

void wait_once(bool at_prompt) {
    if (keyring.wait_pass) keyring.wait_pass(at_prompt);
    else search_event();
}

// The engine's state, also where the program's pump reads it.
void set_busy(std::uint8_t v) {
    keyring.talvo_busy = v;
    if (keyring.busy_out) *keyring.busy_out = v;
}
void set_waiting(std::uint8_t v) {
    keyring.talvo_waiting = v;
    if (keyring.waiting_out) *keyring.waiting_out = v;
}

// Set while tv_exec_cmd_blocking runs a command.
bool exec_active = false;

}  // namespace

int alloc_keyio(std::int32_t* slots) {
    qfree_keyio();
    // One slot more than conslen, since a full ring leaves a slot unused to differ from an empty
    // one. A conslen of 10 gives 11 slots and room for 10 keys.
    const std::int32_t n = curcmd.conslen + 1;
    if (n < 2) return 1;
    keyring.keybuf = static_cast<std::uint32_t*>(allocfixed(sizeof(std::uint32_t) * static_cast<std::size_t>(n), "keyio"));
    if (keyring.keybuf == nullptr) return 1;
    keyring.lenkeybuf = n;
    if (slots) *slots = n;
    return 0;
}

void qfree_keyio() {
    if (keyring.keybuf) freefixed(keyring.keybuf);
    keyring.keybuf = nullptr;
    keyring.lenkeybuf = 0;
    keyring.kbhead = 0;
    keyring.kbtail = 0;
}

bool keys_waiting() { return keyring.lenkeybuf != 0 && keyring.kbhead != keyring.kbtail; }

// The 1 taken off is the slot that pk never fills.
std::int32_t keys_free() { return keyring.lenkeybuf == 0 ? 0 : keyring.lenkeybuf - 1 - queued(); }

void makeabeep() {
    if (keyring.beep) keyring.beep();
}

void pk(std::uint32_t key) {
    ensure_ring();
    if (keyring.lenkeybuf == 0) {
        makeabeep();
        return;
    }
    // If the head stepped onto the tail, a full ring would look empty and all queued keys would be
    // lost, so the key is refused instead.
    const std::int32_t next = (keyring.kbhead + 1) % keyring.lenkeybuf;
    if (next == keyring.kbtail) {
        makeabeep();
        return;
    }
    keyring.keybuf[keyring.kbhead] = key;
    keyring.kbhead = next;
}

void pktype(const char* text) {
    // keywait looks at morebtnpush before it takes a key, so the pause ends without eating the
    // first byte of text.
    if (keyring.talvo_waiting) keyring.morebtnpush = 1;
    for (const char* p = text; *p != '\0'; ++p) pk(static_cast<unsigned char>(*p));
}

bool pkline(const std::string& text, bool silent) {
    ensure_ring();
    // The text, its return and the optional marker are counted before anything is put in, so a
    // line is never left half typed. With conslen 10, nine characters need 10 keys and fit an
    // empty ring, but the same line made silent needs 11 and is refused.
    const std::size_t need = text.size() + 1 + (silent ? 1 : 0);
    if (keyring.lenkeybuf == 0 || text.size() >= static_cast<std::size_t>(curcmd.conslen) ||
        need > static_cast<std::size_t>(keys_free())) {
        makeabeep();
        return false;
    }
    if (keyring.talvo_waiting) keyring.morebtnpush = 1;
    if (silent) pk(kKeySilent);
    for (unsigned char c : text) pk(c);
    pk(kKeyReturn);
    return true;
}

// Control codes become key codes above 255, which getcons skips, or 10, which ends its line. Other
// bytes pass unchanged, among them 255, so the silent marker survives the mapping.
int vkey_of(int low) {
    switch (low & 0xFF) {
    case 1: return 332;
    case 2: return 371;
    case 3: return 10;
    case 4: return 333;
    case 7: return 340;
    case 8: return 334;
    case 9: return 339;
    case 11: return 370;
    case 12: return 371;
    case 13: return 10;
    case 14: return 329;
    case 15: return 328;
    case 16: return 0;
    case 18: return 370;
    case 20: return 334;
    case 21: return 335;
    case 23: return 341;
    case 24: return 336;
    case 27: return 27;
    case 28: return 331;
    case 29: return 330;
    case 30: return 328;
    case 31: return 329;
    case 127: return 338;
    default: return low & 0xFF;
    }
}

int getvkey() {
    ensure_ring();
    if (!keys_waiting()) {
        for (;;) {
            wait_once(true);
            if (breakpending()) {
                // A break at the prompt has nothing to stop.
                breakflags.stopflag.store(0, std::memory_order_relaxed);
                breakflags.altstopflag.store(0, std::memory_order_relaxed);
            }
            // Tested before the queued keys, so the request is answered with 32 and the keys stay
            // in the ring for the next read.
            if (keyring.morebtnpush) {
                keyring.morebtnpush = 0;
                return kKeyPage;
            }
            if (keys_waiting()) break;
        }
    } else if (keyring.morebtnpush) {
        keyring.morebtnpush = 0;
        return kKeyPage;
    }
    return vkey_of(static_cast<int>(take_key() & 0xFF));
}

int keywait(int) {
    ensure_ring();
    repaint_variable_at_more();
    if (!keys_waiting()) {
        // Raised only when no key is queued. While it is on, pktype and pkline set morebtnpush
        // along with their keys.
        set_waiting(1);
        for (;;) {
            wait_once(false);
            if (breakpending()) {
                // The flag is lowered on every way out. Left on, it would make later typing raise
                // morebtnpush, and getvkey would then hand getcons a space that nobody typed.
                set_waiting(0);
                return kKeyBreakAtMore;
            }
            if (keyring.morebtnpush) {
                keyring.morebtnpush = 0;
                set_waiting(0);
                return kKeyPage;
            }
            if (keys_waiting()) break;
        }
    } else if (keyring.morebtnpush) {
        keyring.morebtnpush = 0;
        set_waiting(0);
        return kKeyPage;
    }
    // The raw low byte, without vkey_of. It is at most 255, so it cannot be mistaken for the break
    // answer, 300.
    const int k = static_cast<int>(take_key() & 0xFF);
    set_waiting(0);
    return k;
}

void cs_init(char* buffer, int length) {
    keyring.buf = buffer;
    // One byte is kept for the terminator. With a length of 1 or less nothing can be stored, and
    // the first character sets overflow.
    keyring.buflen = length - 1;
    keyring.vc = 0;
    keyring.overflow = 0;
    if (buffer && length > 0) buffer[0] = '\0';
}

void silently_mv_cs_rgt(char c) {
    if (keyring.buf == nullptr) return;
    if (keyring.vc < keyring.buflen) {
        keyring.buf[keyring.vc++] = c;
        // Terminated after each character, so the buffer is a valid string even while the line is
        // still being typed.
        keyring.buf[keyring.vc] = '\0';
    } else {
        keyring.overflow = 1;
    }
}

void loadfbuf(char* buffer, int size, int code) {
    if (size <= 0) return;
    // Emptied first, so each early return below leaves "" in the buffer.
    buffer[0] = '\0';
    // Code 353 gives 3 and so the macro F3; codes outside 351 to 360 are turned away.
    const int n = code - 350;
    if (n < 1 || n > 10) return;
    const std::string name = "F" + std::to_string(n);
    int len = 0;
    const void* m = macfind(name.c_str(), &len);
    if (m == nullptr || len <= 0) return;
    // The extra zero byte ends the text, whatever macload puts in the len bytes before it.
    std::vector<char> text(static_cast<std::size_t>(len) + 1, '\0');
    macload(m, len, text.data());
    std::string s(text.data());
    if (!s.empty() && s.back() == ';') s.back() = '\n';
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", s.c_str());
}

int cs_rinit() {
    const char* text = curcmd.console ? curcmd.console : "";
    const int n = static_cast<int>(std::strlen(text));
    replace_text_command_window(text, n);
    return n;
}

void prompt(int nl, int) {
    // While output is suppressed the title is not refreshed either.
    if (outsuppressed()) return;
    {
        outlev_keeper keep;
        outlevs.c_outlev = 4;
        if (nl) newline();
        if (uiset.beepflg) makeabeep();
        if (tmldf* s = tmlstreams.tml_cur) {
            tmlmore_reset(s);
            tmlpromptset(s);
            spoutnotml(consprompt.tv_inp_prompt);
            tmlflush(s);
        } else {
            spoutnotml(consprompt.tv_inp_prompt);
            spoutflush();
        }
    }
    if (keyring.update_title_bar) keyring.update_title_bar();
}

int getcons(int length, int fromdo, int nlprompt) {
    const std::uint8_t busy = keyring.talvo_busy;
    // wassilent still describes the previous line here, so no prompt follows a silent one. The
    // console also still holds what that line left, and an empty one asks for no extra newline.
    if (!keyring.wassilent) prompt(nlprompt && curcmd.console[0] != '\0' ? 1 : 0);
    // Do-file lines leave here with talvo_busy as it was, so no command can be run from outside
    // between two of them.
    if (fromdo)
        return rddofile(curcmd.console, static_cast<dofdf*>(pgmrun.dofilep), length, pgmrun.delimit, &pgmrun.doeof);
    // The last typed command is complete: its return code goes to the
    // command list, and the variable list is brought up to date.
    if (auto* rc = frontend().record_rc_value) rc();
    if (auto* repaint = frontend().repaint_variable) repaint(datastate.newdata);
    keyring.wassilent = 0;
    cs_init(curcmd.console, length);
    // From here until the line is complete engine_idle can be true, so tv_exec_cmd_blocking may
    // run in the middle of this read.
    set_busy(0);
    int k = getvkey();
    // The marker counts only as the first key; a 255 further on is dropped by the range test in
    // the loop.
    if (k == static_cast<int>(kKeySilent)) {
        keyring.wassilent = 1;
        k = getvkey();
    }
    for (;; k = getvkey()) {
        if (k == 0 || k >= 255) continue;
        if (k == 10 || k == 13) break;
        silently_mv_cs_rgt(static_cast<char>(k));
    }
    // Put back before the refusal below as well as before the normal returns.
    set_busy(busy);
    // A line that did not fit is refused whole, never run cut.
    if (keyring.overflow) {
        curcmd.console[0] = '\0';
        if (!keyring.wassilent) {
            outlev_keeper keep;
            outlevs.c_outlev = 4;
            newline();
        }
        return kLineTooLong;
    }
    const int n = keyring.vc;
    // A silent line is neither passed to rollin nor printed.
    if (keyring.wassilent) return n;
    if (n > 0) rollin(curcmd.console);
    outlev_keeper keep;
    outlevs.c_outlev = 4;
    spout21(curcmd.console);
    newline();
    return n;
}

int readcons(int length, int fromdo, int passhash, int nlprompt) {
    const unsigned char old = outlevs.c_outlev;
    // Both are needed: with fromdo set but no do-file open, the line is read from the ring.
    const int dofile = pgmrun.dofilep != nullptr && fromdo ? 1 : 0;
    outlevs.c_outlev = dofile ? 2 : 4;
    // finish_line gets getcons itself besides the first line's result, which lets it read further
    // lines with the same arguments.
    const int n = finish_line(getcons, getcons(length, dofile, nlprompt), length, dofile, passhash, nlprompt);
    outlevs.c_outlev = old;
    if (startup.batchmode) spoutflush();
    return n;
}

// A null text is queued as an empty line.
bool tv_exec_cmd(const char* text, bool echo) { return pkline(text ? text : "", !echo); }

namespace {

// Only while the engine is idle at its prompt: never inside a command, never
// from a pump of a running command, never from tv_exec_cmd_blocking itself.
bool engine_idle() {
    return !(keyring.talvo_busy || cmdloop.realbusy || exec_active || polling.inside_pump != 0 ||
             curcmd.console == nullptr);
}

}  // namespace

// tv_exec_cmd_blocking does not look at the ring, so a caller that must stay behind the lines
// already typed asks this first.
bool tv_exec_cmd_ready() { return engine_idle() && !keys_waiting(); }

bool tv_exec_cmd_blocking(const char* text, int* rc, bool echo) {
    // A text shorter than conslen is copied whole into the console further down, never cut.
    if (!engine_idle() || text == nullptr || std::strlen(text) >= static_cast<std::size_t>(curcmd.conslen))
        return false;
    if (echo) {
        outlev_keeper keep;
        outlevs.c_outlev = 4;
        spout21(text);
        newline();
        spoutflush();
    }
    // Kept to be put back after the run, as polling is held off while the command executes.
    const std::int32_t rate = polling.poll_rate, rarely = polling.poll_rate_rarely;
    const std::uint64_t time = polling.poll_time;
    polling.poll_rate = polling.poll_rate_rarely = 100000000;
    polling.poll_time = 100000000;
    polling.disable_poll = 1;
    // Makes engine_idle false, so a second call from inside the command returns false instead of
    // overwriting the console.
    exec_active = true;
    // The line being typed at the prompt stays as it was.
    const std::string line(curcmd.console, static_cast<std::size_t>(keyring.vc > 0 ? keyring.vc : 0));
    const std::string word(curcmd.cmd);
    tokholddf hold;
    borrow_gettok(&hold);
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), "%s", text);
    settok(curcmd.console);
    stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
    if (tmlstreams.tml_reswin) tmlmore_reset(tmlstreams.tml_reswin);
    const int r = selreq();
    if (rc) *rc = r;
    dataset.nvar = dataset.i_nvar;
    spoutflush();
    // One byte more than the text, for its terminator. keyring.vc is not changed here, so getcons
    // goes on appending at the same place.
    std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
    stccpy(curcmd.cmd, word.c_str(), sizeof curcmd.cmd);
    return_gettok(&hold);
    // Cleared before the events are handled below, so one of them may run a command of its own.
    exec_active = false;
    polling.poll_rate = rate;
    polling.poll_rate_rarely = rarely;
    polling.poll_time = time;
    polling.disable_poll = 0;
    smp_search_event_now();
    return true;
}

void MyEnterCommand(const char* text) {
    if (text == nullptr) return;
    std::size_t n = std::strlen(text);
    bool submit = false;
    // For "list\r" n drops from 5 to 4: the window receives "list" and the return becomes the
    // submission.
    if (n > 0 && text[n - 1] == '\r') {
        --n;
        submit = true;
    }
    replace_text_command_window(text, static_cast<int>(n));
    smp_search_event_now();
    if (submit) edit_enter();
}

void write_to_cwindow(const char* text) { MyEnterCommand(text); }

void execute_talvo_command() { edit_enter(); }

void install_key_ring() {
    // Busy until getcons first waits for a line, so no command runs before the engine is at its
    // prompt.
    set_busy(1);
    if (curcmd.conslen > 0) alloc_keyio();
    frontend().readcons = readcons;
    // The base's commands and typed lines come through the ring.
    gui::basehooks.exec_command = tv_exec_cmd;
    // The second return queues an empty ordinary line after the silent one. Reading it clears
    // wassilent, so the getcons after it prints a prompt again.
    gui::basehooks.type_line = [](const std::string& line) {
        if (pkline(line, true)) pk(kKeyReturn);
    };
}

}  // namespace talvo::gui::textwin
