// One run of the program: the start-up states, the first command, the main
// loop, and the orderly end that undoes exactly the states reached.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

struct startoptdf {
    unsigned char shownotes = 1;
    std::int32_t batch = 0;
    std::int32_t markuplog = 0;
    std::int32_t installupdate = 0;
};

// The run's mode and how far start-up got.
struct startupdf {
    std::int32_t sinit_state = 0;     // the last start-up state reached (sexit undoes them)
    std::int32_t batchmode = 0;       // 0 interactive, 1 batch, 2 batch with -q
    unsigned char nokbrd = 0;         // no keyboard: batch mode or input not a terminal
    unsigned char updatetalvo = 0;    // -u: install a downloaded executable
    unsigned char needs_execl = 0;    // the program is to be run again at the end
    unsigned char graphics = 0;       // set graphics
    unsigned char savewinpref = 0;
    std::string first_command;        // the command built from the arguments
    // Called by the command loop before it reads each command line (the
    // program with windows refreshes its title there); null: nothing.
    void (*before_command)() = nullptr;
    std::int32_t exit_status = 0;     // the status sexit ends the process with
};
extern startupdf startup;

// The process and its environment.
struct procenvdf {
    const char* exec_name = "talvo-px";  // the program's name
    char swap_dir[500] = {};
    std::string swap_key;             // the key file update swap hands to the install step
    std::int32_t usermask = 0;        // the file-creation mask
    std::string tmpdir;               // the temporary directory
    std::int32_t unix_pid = 0;        // the process id
};
extern procenvdf procenv;

// Bits of a hexadecimal floating text: sign, implicit "1.", up to 13 hex
// mantissa digits, "x" or "X", signed hex exponent.
std::uint64_t hexfloat_bits(const char* text);

// The console program's run: the steps below in order; a batch run ends
// after the first command.
[[noreturn]] void talvo_main(int argc, char** argv);

// The steps of a run, shared by both programs' mains.
// The temporary folder, the exit signals, the user's preference store and
// the saved preferences, the graph windows' records, the built-in table.
void startup_prepare();
// sinit0; a failure ends the program (status kStartupFailed). 1 when a
// first command is waiting in console, else 0.
int startup_engine(int argc, char** argv);
// "sysprofile.do" and "profile.do" when found, each run with "run"; flag
// set: the waiting first command survives them.
void runsysprofile(int flag);
void runprofile(int flag);
// With a (startup_engine's answer) set: echoes ". " and the first command
// (unless batch mode 2) and runs it.
void run_first_command(int a);
// Reads and runs command lines until one ends the program.
[[noreturn]] void command_loop();
int sinit0(int argc, char** argv);
int sinit(const startoptdf& opts);
[[noreturn]] void sexit(int status);
// The exit status of a start-up that failed (usage error, no installation
// directory, memory that cannot be had, ...).
inline constexpr int kStartupFailed = 1;
// Undoes the states reached, without ending the process (sexit and tests).
void sexit_undo();
int procopt(const char* text, startoptdf& opts);
int syndiag();
int sys0err(int n);
void note(int* counter, const char* text);
void lclwr(const char* text);
void wrterm(const char* text);
void init_tmp();
int alloc_console(std::int64_t* bytes);
void qfree_console();

// Builds the first command from the arguments after the options; false when
// it would exceed 999 characters.
bool build_first_command(int argc, char** argv, int first, std::string& out);

// End of standard input at the prompt: ends the program with status 0.
[[noreturn]] void end_of_input();

}  // namespace talvo
