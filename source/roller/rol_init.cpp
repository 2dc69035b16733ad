// Surface roller set-up on the wave grid: the spacings along both directions
// and, with the roller on, the roller fields.
#include "core/model.h"
#include "roller/rol_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// A direction with a single cell has no spacing: nothing varies along it,
// which a spacing without end expresses in every difference quotient.
constexpr float kNoSpacing = 1.0e20f;

// From the cell centres xc(1..n): the centred spacing dw (one-sided at the
// ends) and the forward spacing df (the last repeating the one before).
void spacings(const Array<float>& xc, int n, Array<float>& dw, Array<float>& df) {
  dw.allocate(n);
  df.allocate(n);
  if (n == 1) {
    dw(1) = df(1) = kNoSpacing;
    return;
  }
  for (int i = 1; i <= n; ++i) {
    if (i == 1) dw(i) = xc(2) - xc(1);
    else if (i == n) dw(i) = xc(n) - xc(n - 1);
    else dw(i) = xc(i + 1) - xc(i - 1);
  }
  for (int i = 1; i < n; ++i) df(i) = xc(i + 1) - xc(i);
  df(n) = df(n - 1);
}

}  // namespace

void ROL_INIT(Model& m) {
  auto& rol = m.rol;
  const auto& wg = m.wavegrid;
  spacings(wg.xc_wav, wg.nwi, rol.dxcw, rol.dxcf);
  spacings(wg.yc_wav, wg.nwj, rol.dycw, rol.dycf);
  if (rol.rollflux && !rol.roller) {
    DIAG_PRINT_WARNING(m, "Roller mass flux turned on but roller model turned off", "  Ignoring roller mass flux.");
  }
  if (!rol.roller) {
    rol.rollflux = false;
    return;
  }
  for (auto* a : {&rol.rolener, &rol.rolstrx, &rol.rolstry, &rol.roldiss}) {
    a->allocate(wg.nwi, wg.nwj);
    a->fill(0.0f);
  }
}

}  // namespace zeb
