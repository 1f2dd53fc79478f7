// The Kova run-time return code: 0 fine, 1 break, 3000s run-time errors,
// 10000 return, 10001 already reported, 10002 clean exit, -n for exit(n);
// and the first code of the current run. Kova (engine/kova) defines and owns
// them; they are declared among the base services because the variate
// generators of the statistical library leave the break flag's value here
// when a break stops a bulk request.
#pragma once

namespace talvo {

struct xrcstatedf {
    int m_xrc = 0;        // the code now
    int m_xrc_first = 0;  // the first code of the current run
};
extern xrcstatedf xrcstate;

}  // namespace talvo
