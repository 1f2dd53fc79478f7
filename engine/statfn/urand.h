// The process-wide uniform generator (KISS: congruential, xorshift and two
// multiply-with-carry parts), its seeding and its 37-character state text,
// and the variate generators built on it. Every generator has the form
// name(n, out, stride, parameters...) and writes out[i*stride], i = 0..n-1.
#pragma once
#include <cstdint>

namespace talvo {

// The return code a bulk generator leaves when the break flag stops it.
extern int m_xrc;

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
void rnormal_(long n, double* out, long stride, double m, double s);
void rnormal_rpolar(double* pair);
void rgamma_(long n, double* out, long stride, double a, double b);
void rt_(long n, double* out, long stride, double df);
void rpoisson_(long n, double* out, long stride, double mu);
void rbinomial_(long n, double* out, long stride, double nt, double p);
void rbeta_(long n, double* out, long stride, double a, double b);
void rhypergeometric_(long n, double* out, long stride, double N, double K, double nn);
void rnbinomial_(long n, double* out, long stride, double r, double p);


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
