// Replay of a display list: the decoder that reads one opcode's operands
// from a graph I/O stream and executes it on an instance, the replay loop
// that drives a bound renderer through a whole list, and the report of
// graph-file errors.
#pragma once

#include "engine/graph/gdl.h"

namespace talvo {

// Results of gi_exec_opcode beyond 0 (go on) and 1 (the renderer stopped).
inline constexpr int kGphNotGph = 6000;       // unknown opcode, bad signature, corrupt operand
inline constexpr int kGphOldRelease = 6001;
inline constexpr int kGphUpdatedRelease = 6002;
inline constexpr int kGphNewerRelease = 6003;
inline constexpr int kGphIsAsis = 6004;
inline constexpr int kGphNotAsis = 6005;
inline constexpr int kGphReadFailed = 691;    // the stream failed or ended

// Decodes opcode op (a byte from getgiob, or -1 at the end of data) with its
// operands from g into gi->opt and, when the stream had no error, executes
// it. 0 go on, 1 stop (close), 6000-6003, or 691.
int gi_exec_opcode(ginfodf* gi, giodf* g, int op);

// Replays the list in g (positioned at its start) into the renderer bound
// to gi: the start message, opcodes until the first non-zero result, the
// end message. The last result: 1 for a complete graph.
int gi_replay(ginfodf* gi, giodf* g);

// Reports a replay result: 1 returns 0 silently; 6000-6005 print their
// message (file name, or the default word when name is null) and return
// 610; any other code prints "error reading gph file" and returns 692.
int graphreaderr(int code, const char* name);

}  // namespace talvo
