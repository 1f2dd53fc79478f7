// The starting value of the random-intercept parameter: the log likelihood
// of the binary and count families at a given intra-panel correlation rho
// with the linear predictor held fixed, and the grid search over rho that
// _GetRho and _XTRENORM start from.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/stats/panel/panel_runs.h"
#include "engine/stats/panel/re_eval.h"

namespace talvo {

// The log likelihood of the panels at rho (0 <= rho < 1) by the rule of ev
// (nodes ev.x, weights ev.w); each panel's normaliser from ev.logfvar, or
// its largest node value where that normaliser lets the panel's sum
// underflow or a node value overflow. 0, the break code, or 430 with
// "cannot compute lnsig2u initial value" when a panel has no node value
// (*ll then missing).
int re_rho_ll(const xtevaldf& ev, const std::vector<grpinfodf>& panels, repaneldf& pd, double rho, double* ll);

// The grid search: rho = 0, .1, .2, ... while the likelihood rises (at most
// to .8); *rho0 the last value before it stopped rising, at least .1. With
// log, one line per grid point ("rho = " for probit, "tau = " otherwise),
// crit the criterion title. 0 or the code of re_rho_ll.
int re_getrho(const xtevaldf& ev, const std::vector<grpinfodf>& panels, bool log, const char* crit, double* rho0);

// The one-row user matrix name as a vector (b() of _GetRho and _GetAdap):
// the matrix layer's code when absent; "could not load vector <name>",
// "could not load matrix <name>" or "rowsof(beta) not 1", 198.
int re_loadb(const char* name, std::vector<double>* b);

}  // namespace talvo
