// Small numeric utilities shared by the processes: not-a-number tests,
// smoothing of series, amplitude-and-direction means and vector rotation.
// Series are single precision, passed as a pointer to their first value
// (x[0] is the series' value 1) with their length n.
//
//   MOVING_AVERAGE  centred box average, the window shrinking symmetrically
//                   at the ends: y_i = sum_{|j-i|<=k} x_j / (2k+1),
//                   k = min(m, i-1, n-i), m = (nwin-1)/2; niter passes
//   SMOOTHAMPDIR    the same on the components (A cos d, A sin d) of
//                   amplitude-direction pairs (directions in radians)
//   AVGAMPDIR       vector mean of amplitude-direction pairs, direction in 0..2 pi
//   ROTATE_VECTOR   components in axes turned anticlockwise by the angle [deg]:
//                   vx' = c vx + s vy,  vy' = c vy - s vx
//   CONV1D          full convolution normalised by the weights in use, the
//                   central n values kept; SMOOTH1D repeats it with a box
//   PCA             principal axes of point pairs from the sample covariance
#pragma once

namespace zeb {

bool ISNANKIND(float x);
bool ISNANSINGLE(float x);
bool ISNANDOUBLE(double x);

// An even nwin is raised by one and written back.
void MOVING_AVERAGE(int niter, int& nwin, int n, float* x);
void SMOOTHAMPDIR(int niter, int& nwin, int n, float* amp, float* dir);
void AVGAMPDIR(int n, const float* amp, const float* dir, float& ampmean, float& dirmean);
// Rotates vx(1..n), vy(1..n) of arrays of ndim values; |angle| < 1e-4 deg changes nothing.
void ROTATE_VECTOR(int ndim, int n, float angle, float* vx, float* vy);

void SMOOTH1D(int niter, int nwin, int n, float* x);
void CONV1D(int nk, const float* w, int n, float* x);
// The leading argument has no effect.  theta1 = 1/2 atan2(2 sxy, sxx - syy)
// [rad], theta2 = theta1 + pi; lambda1 >= lambda2 the variances along the
// axes; r the correlation coefficient.
void PCA(int unused, int n, const float* x, const float* y, float& theta1, float& theta2, float& lambda1,
         float& lambda2, float& r);

}  // namespace zeb
