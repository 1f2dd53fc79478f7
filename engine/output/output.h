// The output layer: output levels, the suppression threshold, and the
// writers every command prints through. Each writer returns the break flag.
#pragma once

namespace talvo {

extern unsigned char s_outlev;   // suppression threshold
extern unsigned char ls_outlev;  // the calling program's threshold
extern unsigned char c_outlev;   // level of the text being written
extern char outbuf[512];         // shared scratch text, written by spout21o
extern int talvo_pagesize;
extern int talvo_linewidth;
extern int moretime;

inline bool outsuppressed() { return c_outlev < s_outlev; }

int spout21(const char* text);    // plain text
int spouttml(const char* text);   // markup
int spout21o();                   // outbuf as plain text
int spoutch(int ch);
int newline();
int spout20(const char* text);
int spoutfordo(const char* text);
int spoutflush();
void sysinitmore(int state);

}  // namespace talvo
