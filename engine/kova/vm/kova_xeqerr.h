// Kova run-time errors: the message table, the traceback line of the running
// level, custom texts, and the shape, matrix and argument-count reports.
#pragma once

namespace talvo {

// The standard text of a run-time code ("Talvo returned error" for codes
// without a row of their own).
const char* m_xeqerrmsg(int code);

// Prints the traceback line(s) of the running level for one message.
void m_xeqerr(const char* message, bool with_code);
// A statement's traceback: begin starts a new one (a statement nested in a
// running one keeps the outer's aside); end prints the levels held back
// from a deep one, after the count of those left out, and brings the
// outer's back. Outside a statement every level prints at once.
void m_xeqerrbegin();
void m_xeqerrend();
// Begins a statement's traceback and ends it when the scope is left, also
// when the statement is left by a jump out of the command.
struct m_tracebackscope {
    m_tracebackscope() { m_xeqerrbegin(); }
    ~m_tracebackscope() { m_xeqerrend(); }
    m_tracebackscope(const m_tracebackscope&) = delete;
    m_tracebackscope& operator=(const m_tracebackscope&) = delete;
};

// Raises code with a text of its own, printed at once; leaves m_xrc 10001.
// Returns a non-null marker.
const void* m_custom_xeqerr(int code, const char* text);

int errofshape(int shape);
void ismaterr();            // 3102 "<name> not a matrix" for the top entry
void opargerror(int expected);
// 3001 "expected lo to hi arguments but received n".
void opargerror_range(int lo, int hi, int received);

}  // namespace talvo
