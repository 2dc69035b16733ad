// The grid subsystem until its readers land: defaults and cards of the grid
// files only, and a clear stop where a grid would be read.
#include "core/card_stream.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"

namespace zeb {

void GEO_DEFAULT(Model& m) { m.geo.igridtype = 0; }
bool GEO_CARDS(Model&, CardStream&, std::string_view, bool) { return false; }
void READ_GRID_CART(Model& m) {
  DIAG_PRINT_ERROR(m, "Cartesian grid files cannot be read by this version of ZEB2D: " + m.geo.grdfile);
}
void READ_TEL(Model& m) {
  DIAG_PRINT_ERROR(m, "Telescoping grid files cannot be read by this version of ZEB2D: " + m.geo.telfile);
}
void GEO_INIT(Model&) {}
void GEO_PRINT(Model&) {}

}  // namespace zeb
