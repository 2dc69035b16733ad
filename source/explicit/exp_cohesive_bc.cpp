// The cohesive flux-boundary file: a header line, then records of a time in
// hours and one concentration [g/m^3] per flux string, read free-format (a
// record may run over several lines; text after its last value is ignored).
// The set-up reads the first two records and keeps the file open for the
// records after them.  Concentrations are kept as volume fractions
// (c / (1000 rhosed)).
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "geospatial/geo_io.h"
#include "explicit/exp_transport.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

const char* const kWhat = "Cohesive flux-boundary file (card COHES_FLOW_BC_INPUT): ";

[[noreturn]] void cohesive_fault(Model& m, const std::string& file, int line, const std::string& why) {
  DIAG_PRINT_ERROR(m, std::string(kWhat) + file, "  Line " + std::to_string(line) + ": " + why);
}

// Reads record k (1 or 2) of the open file: a time and nbnd_q values.
void read_record(Model& m, std::ifstream& in, int k) {
  auto& tr = m.exp.tr;
  const std::string& file = tr.cohes_flow_file;
  const int nq = m.bnd.nbnd_q;
  bool too_long = false;
  ListReader::LineSource more = [&](std::string& line) {
    const LineRead r = read_bounded_line(in, line);
    if (r == LineRead::too_long) too_long = true;
    if (r != LineRead::ok) return false;
    ++tr.cohes_flow_line;
    return true;
  };
  ListReader r("", more);
  r.limit_items(nq + 1L);
  const std::string rec = "record " + std::to_string(k);
  auto take = [&](float& v, const std::string& what) {
    const ReadStatus st = r.read(v);
    if (ListReader::succeeded(st)) return;
    if (too_long) cohesive_fault(m, file, tr.cohes_flow_line + 1, line_too_long_text(tr.cohes_flow_line + 1));
    if (st == ReadStatus::end) {
      cohesive_fault(m, file, tr.cohes_flow_line,
                     "the file ends before " + what + " of " + rec + " (a time, then " + std::to_string(nq) +
                         " concentrations, one per flux string)");
    }
    cohesive_fault(m, file, tr.cohes_flow_line, what + " of " + rec + " is not a number: \"" + r.last_item() + "\"");
  };
  take(tr.cohes_bc_time(k), "the time");
  for (int j = 1; j <= nq; ++j) take(tr.cohes_bc_conc(k, j), "concentration " + std::to_string(j));
}

}  // namespace

void exp_read_cohesive_bc(Model& m) {
  auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  const int nq = bnd.nbnd_q;
  const std::string& file = tr.cohes_flow_file;

  g.next_unit_exp += 1;
  tr.cohes_flow_unit = g.next_unit_exp;
  // A relative name is taken beside the card file.
  std::string path = file;
  std::replace(path.begin(), path.end(), '\\', '/');
  path = geo_complete_path(m.run.flowpath, path);
  auto in = std::make_shared<std::ifstream>();
  const std::string problem = open_input_file(path, *in);
  if (!problem.empty()) DIAG_PRINT_ERROR(m, std::string(kWhat) + file, "  The file " + problem + ".");
  tr.cohes_flow_stream = in;
  tr.cohes_flow_line = 0;

  std::string header;
  const LineRead h = read_bounded_line(*in, header);
  if (h == LineRead::too_long) cohesive_fault(m, file, 1, line_too_long_text(1));
  if (h == LineRead::end) cohesive_fault(m, file, 1, "the file is empty: a header line and two records are needed");
  tr.cohes_flow_line = 1;

  tr.cohes_bc_conc.allocate(2, nq);
  tr.cohes_bc_time.allocate(2);
  read_record(m, *in, 1);
  read_record(m, *in, 2);
  const float scale = m.sed.rhosed * 1000.0f;
  for (int j = 1; j <= nq; ++j) {
    for (int k = 1; k <= 2; ++k) tr.cohes_bc_conc(k, j) /= scale;
  }

  // Per string and cell: the cell whose concentration enters through the
  // face (the neighbour across the south or west face of an active cell, the
  // ghost cell itself on the north and east sides), as a real.  On
  // telescoping grids the string lists faces: the entry keeps the number.
  int maxcells = 0;
  for (const auto& s : bnd.bnd_q) maxcells = std::max(maxcells, s.ncells);
  tr.cohes_bc_maxcells = maxcells;
  tr.cohes_bc_cells.allocate(nq, maxcells);
  for (int j = 1; j <= nq; ++j) {
    const auto& s = bnd.bnd_q[static_cast<std::size_t>(j - 1)];
    const bool yface = m.exp.bc.qstr_exp[static_cast<std::size_t>(j - 1)].yface;
    for (int k = 1; k <= s.ncells; ++k) {
      const int c = s.cells(k);
      const bool cell = geo.igridtype == 0 && c >= 1 && c <= geo.ncells;
      const int nbr = cell ? geo.cell2cell(yface ? 3 : 4, c) : c;
      tr.cohes_bc_cells(j, k) = static_cast<float>(nbr);
    }
  }
}

}  // namespace zeb
