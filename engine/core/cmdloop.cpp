// Process-wide interpreter state of the command loop.
#include "engine/core/cmdloop.h"

namespace talvo {

std::uint32_t globalrc = 0;
std::int32_t captrc = 0;

std::int32_t byvar = 0;
unsigned char lastby = 1;
unsigned char bydprogram = 0;
unsigned char runprog = 0;
unsigned char procflg = 1;
void* dofilep = nullptr;
unsigned char doeof = 0;
char sys_pgmname[33];
char sys_pgmclass[33];
unsigned char sys_is_cls = 0;
void* sys_pgmloc = nullptr;
std::int32_t sys_upline = 0;
std::int32_t my_nlines = 0;
unsigned char mac_expanded = 0;
unsigned char exitflg = 0;
unsigned char gexitflg = 0;
unsigned char talvo_rmsg = 0;
double rmsgtime = 0;
unsigned char talvo_trace_flg = 0;
unsigned char talvo_trace_exp = 1;
std::int32_t sysclock = 0;
unsigned char realbusy = 0;

}  // namespace talvo
