// Stand-in for the by-group state that programs read until the by prefix
// lands: nothing is ever called by a by-group loop.
#pragma once
#include <cstdint>

namespace talvo {

int by_fcn();       // 1 while a byable program is called by a by-group loop
int by_lastcall();  // 1 on the last by-group call
int by_call();      // the number of the current call
// The first (which 1) or last (which 0) observation of the current by-group;
// `.` outside a by-group.
double by_fromto(int which);

}  // namespace talvo
