// The process-wide uniform generator (KISS: congruential, xorshift and two
// multiply-with-carry parts), its seeding and its 37-character state text,
// and the variate generators built on it. Every generator has the form
// name(n, out, stride, parameters...) and writes out[i*stride], i = 0..n-1;
// when the break flag stops a bulk request, its value is left in the Kova
// run-time return code m_xrc (engine/core/base/kova_xrc.h).
#pragma once
#include <cstdint>

namespace talvo {

double urnuni();              // one step, k / 2^32 in [0, 1)
std::uint32_t iurnuni();      // one step, k itself
void seturnseed_i4(std::int32_t seed);
int seturnseed(const char* text);  // 0 loaded, 1 rejected (state unchanged)
char* geturnseed(char* buf);  // at least 38 bytes
// State-text helpers.
void transin(char* dest, const void* value, int nbytes);
void transout(void* dest, const char* digits, int nbytes);
int valueofdigit(int c);
std::uint32_t gethash(const char* text);

void random_set(long n, double* out, long stride, double value);
// The elements of matuniform(rows, cols): one uniform each, row by row.
void umatunif_fill(double* out, long rows, long cols);
void rnormal_(long n, double* out, long stride, double m, double s);
void rnormal_rpolar(double* pair);
void rgamma_(long n, double* out, long stride, double a, double b);
void rt_(long n, double* out, long stride, double df);
void rpoisson_(long n, double* out, long stride, double mu);
void rbinomial_(long n, double* out, long stride, double nt, double p);
void rbeta_(long n, double* out, long stride, double a, double b);
void rhypergeometric_(long n, double* out, long stride, double N, double K, double nn);
void rnbinomial_(long n, double* out, long stride, double r, double p);

// The methods behind the dispatchers above, each with the bulk form.
void rbeta_inv(long n, double* out, long stride, bool flip, double p);
void rbeta_johnk(long n, double* out, long stride, double a, double b);
void rbeta_AW(long n, double* out, long stride, bool flip, double a, double b);
void rbeta_B4PE(long n, double* out, long stride, double a, double b);
void rbeta_symmetric(long n, double* out, long stride, double a);
double rbeta_AWroot(double a, double b, double t0);
// Canonical hypergeometric problem: m1 <= m2 marked and unmarked items,
// a sample of nn <= (m1 + m2)/2.
void rhypergeometric_HIN(long n, double* out, long stride, double N, double m1, double m2, double nn);
void rhypergeometric_H2PE(long n, double* out, long stride, double N, double m1, double m2, double nn);
// P(x)/P(M) by a running product; missing when it overflows.
double rhypergeometric_F(double x, double M, double m1, double m2, double nn);
void rnbinomial_NBG(long n, double* out, long stride, double lnq);
void rnbinomial_inv(long n, double* out, long stride, double r, double p);
void rnbinomial_NBGP(long n, double* out, long stride, double r, double p);
// Poisson by the product of uniforms, given e^-lambda.
void rpoisson_expo_(long n, double* out, long stride, double emlambda);


// The expression functions: one variate each (n = 1, stride 1).
double ef_rnormal(double m, double s);
double ef_rbeta(double a, double b);
double ef_rgamma(double a, double b);
double ef_rpoisson(double mu);
double ef_rbinomial(double n, double p);
double ef_rhypergeometric(double N, double K, double n);
double ef_rnbinomial(double n, double p);
double ef_rt(double df);
double ef_rchi2(double df);

}  // namespace talvo
