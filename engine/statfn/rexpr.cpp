// The random-variate expression functions: one draw of each generator.
#include "engine/statfn/urand.h"

#include "engine/statfn/sfbase.h"

namespace talvo {

namespace {
// Returns single variates by passing the parameters to the array generators. The shared helper
// asks for one value at stride 1 and presets it to missing, so that is what comes back if a
// generator writes nothing.
template <class G, class... A>
double one(G g, A... a) {
    double v = stmissing;
    g(1, &v, 1, a...);
    return v;
}
}  // namespace

double ef_rnormal(double m, double s) { return one(rnormal_, m, s); }
double ef_rgamma(double a, double b) { return one(rgamma_, a, b); }
// Chi-squared as a gamma with shape df/2 and scale 2: df = 5 uses shape 2.5, mean 5.
double ef_rchi2(double df) { return one(rgamma_, df / 2, 2.0); }
double ef_rt(double df) { return one(rt_, df); }
double ef_rpoisson(double mu) { return one(rpoisson_, mu); }
double ef_rbinomial(double n, double p) { return one(rbinomial_, n, p); }
double ef_rbeta(double a, double b) { return one(rbeta_, a, b); }
double ef_rhypergeometric(double N, double K, double n) { return one(rhypergeometric_, N, K, n); }
double ef_rnbinomial(double n, double p) { return one(rnbinomial_, n, p); }

}  // namespace talvo
