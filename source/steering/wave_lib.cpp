#include "steering/wave_lib.h"

#include <cmath>

namespace zeb {

void BRKWAVRATIO(float h, float H, float L, float gamma, float& qb) {
  const float k = 6.2831855f / L;
  const float hmax = 0.88f / k * std::tanh(gamma * k * h / 0.88f);
  const float r = hmax / H;
  qb = std::exp(-r * r);
}

}  // namespace zeb
