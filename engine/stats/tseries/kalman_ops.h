// Flat row-major matrix operations of the Kalman filter (explicit sizes, no
// checks; each output element one inner sum in ascending order of the
// shared index), and the filter's prediction, observation and update steps
// built on them.
#pragma once

namespace talvo {

// out = A B (A r x c, B c x s).
void m_mult(double* out, const double* a, const double* b, int r, int c, int s);
// out = A' B (A c x r, B c x s).
void m_mult_tp1(double* out, const double* a, const double* b, int r, int c, int s);
// out = A B' (A r x c, B s x c).
void m_mult_tp2(double* out, const double* a, const double* b, int r, int c, int s);
// A = A + B and A = A - B over n elements.
void m_add_ip(double* a, const double* b, int n);
void m_subtract_ip(double* a, const double* b, int n);
// Each pair (i, j), i < j, of the n x n matrix becomes (a_ij + a_ji) 0.5.
void m_symetricize(double* a, int n);

// xi = F xi; P = F P F' + Q (J states; w1, w2 J x J work).
void kalman_predict(const double* f, const double* q, int J, double* xi, double* p, double* w1, double* w2);
// *hx = H' xi; *mse = H' P H + r, for a J x 1 H.
void kalman_observe(const double* h, double r, int J, const double* xi, const double* p, double* hx, double* mse);
// With finv the inverse of the mean squared error and v the innovation:
// K = P H finv; xi = xi + K v; P = P - K H' P (gain J, w J x J work).
void kalman_update(const double* h, double finv, double v, int J, double* xi, double* p, double* gain, double* w);

}  // namespace talvo
