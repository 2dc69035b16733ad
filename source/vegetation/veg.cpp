// Vegetation drag: settings, cards, the stem density, the summary line and
// the implicit drag term of the momentum equations (see veg_def.h).
#include <algorithm>
#include <cmath>
#include <string>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "input/in_kova_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "vegetation/veg_lib.h"

namespace zeb {

// Sets the values that hold when no card overrides them, so it must run before VEG_CARDS; vegon
// and the density array are left as they are.
void VEG_DEFAULT(Model& m) {
  auto& veg = m.veg;
  veg.veghgt = 1.0f;
  veg.vegcoef1 = 1.0f;
  veg.vegdiam = 0.0064f;
  veg.vegcoef2 = 0.75f;
  veg.vegdensfile.clear();
  veg.vegdenspath.clear();
}

// Returns false without reading anything when the card is not one of these, so the caller can
// offer it elsewhere.
bool VEG_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& veg = m.veg;
  if (card_is(card, {"INCLUDE_VEGETATION"})) {
    std::string word;
    card_read_required(m, cs, word);
    // Any other word leaves the switch as it was.
    if (rtrim(word) == "ON") veg.vegon = true;
  } else if (card_is(card, {"VEGETATION_STEM_DENSITY"})) {
    card_read_required(m, cs, veg.vegdensfile, veg.vegdenspath);
  } else if (card_is(card, {"VEGETATION_DIAMETER"})) {
    card_read_required(m, cs, veg.vegdiam);
  } else if (card_is(card, {"VEGETATION_HEIGHT"})) {
    card_read_required(m, cs, veg.veghgt);
  } else {
    return false;
  }
  return true;
}

// Needs the cell counts and the file and path from the cards; allocates ncellsD entries but checks
// only the first ncells, the ones VEG_DRAG uses.
void VEG_INIT(Model& m) {
  auto& veg = m.veg;
  veg.vegdens.allocate(m.geo.ncellsD);
  // Entries the reader does not set then mean no stems and no drag.
  veg.vegdens.fill(0.0f);
  const std::string file(trim(veg.vegdensfile)), path(trim(veg.vegdenspath));
  int status = 0;
  READSCALH5(m, file, path, veg.vegdens, status);
  if (status < 0 || status == 3) {
    DIAG_PRINT_ERROR(m, "Could not read the vegetation stem density dataset", "  File: " + file,
                     "  Path: " + path, "  KOVA status " + std::to_string(status));
  }
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const float v = veg.vegdens(i);
    // A negative density would make VEG_DRAG raise sp instead of lowering it, and a NaN would
    // spread into the momentum equation.
    if (!(std::isfinite(v) && v >= 0.0f)) {
      DIAG_PRINT_ERROR(m, "Invalid vegetation stem density:" + list_directed(v), "  File: " + file,
                       "  Path: " + path, "  Cell " + std::to_string(i) + " of " + std::to_string(m.geo.ncells),
                       "  The value must be a finite number that is not negative.");
    }
  }
}

void VEG_PRINT(Model& m) {
  ReportBlock block(m);
  block.line("");
  block.line(at_column("  Vegetation Flow Drag:", 40, m.veg.vegon ? "ON" : "OFF"));
}

// Does not test vegon, so the caller must; VEG_INIT must have filled vegdens.
void VEG_DRAG(Model& m) {
  const auto& veg = m.veg;
  const auto& geo = m.geo;
  auto& flow = m.flow;
  // The defaults give 0.75 * 0.5 * 1 * 0.0064 = 0.0024.
  const float kv = veg.vegcoef2 * 0.5f * veg.vegcoef1 * veg.vegdiam;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= geo.ncells; ++i) {
    // Stems taller than the water count only up to the surface: with height 1, depth 0.5 gives hv
    // = 0.5 and depth 2 gives hv = 1.
    const float hv = std::min(veg.veghgt, flow.h(i));
    // Divides by the depth, which must not be zero. With density 100, kv 0.0024, hv 1, depth 2,
    // speed 0.5 and area 10, sp drops by 0.6. Each pass writes only its own sp(i), so the threads
    // need no locking.
    flow.sp(i) = flow.sp(i) - veg.vegdens(i) * kv * hv * hv / flow.h(i) * flow.uv(i) * geo.areap(i);
  }
}

}  // namespace zeb
