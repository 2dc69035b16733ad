// Output settings and the output cards built so far: the simulation label,
// the progress-report interval, the echo of inputs as ASCII files and the
// debug files of the mesh.  The solution writers come with their own cards.
#include "core/card_stream.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"

namespace zeb {

void OUT_DEFAULT(Model& m) {
  auto& out = m.out;
  out.write_kova = true;
  out.write_sup = false;
  out.write_tecplot = false;
  out.write_ascii_input = false;
  out.out_maxwse = false;
  out.write_obscells = false;
  out.write_savepts = false;
  out.simlabel = "Simulation";
  out.out_celltocell = false;
  out.out_celltonode = false;
  out.out_nodetocell = false;
  out.out_geometry = false;
}

bool OUT_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& out = m.out;
  int ierr = 0;
  if (card == "SIMULATION_LABEL") {
    std::string label = out.simlabel;
    card_read_required(m, cs, label);
    out.simlabel = label.substr(0, 100);
  } else if (card == "ELAPSED_TIME_INTERVAL") {
    CARD_SCALAR(m, cs, "sec", "sec", m.com.elapsedint, ierr);
  } else if (card_is(card, {"WRITE_ASCII_INPUT_FILES", "OUTPUT_ASCII_INPUT"})) {
    CARD_BOOLEAN(m, cs, out.write_ascii_input, ierr);
  } else if (card_is(card, {"CELL_TO_CELL_OUTPUT", "OUTPUT_CELL_TO_CELL"})) {
    CARD_BOOLEAN(m, cs, out.out_celltocell, ierr);
  } else if (card_is(card, {"CELL_TO_NODE_OUTPUT", "OUTPUT_CELL_TO_NODE"})) {
    CARD_BOOLEAN(m, cs, out.out_celltonode, ierr);
  } else if (card_is(card, {"NODE_TO_CELL_OUTPUT", "OUTPUT_NODE_TO_CELL"})) {
    CARD_BOOLEAN(m, cs, out.out_nodetocell, ierr);
  } else if (card_is(card, {"GEOMETRY_OUTPUT", "OUTPUT_GEOMETRY", "GEO_CELLS_OUTPUT", "OUTPUT_GEO_CELLS"})) {
    CARD_BOOLEAN(m, cs, out.out_geometry, ierr);
  } else {
    return false;
  }
  return true;
}

}  // namespace zeb
