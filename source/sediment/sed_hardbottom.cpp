// The hard bottom: a non-erodible surface below the bed, read once at set-up.
// The dataset holds depths, positive down, -999 where a cell has none; the
// model keeps elevations (hardzb = -depth), never above the bed, and the list
// of hard-bottom cells with their depths for dredging, structures and the
// explicit solver.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/model.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_init.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void HARDBOTTOM_READ(Model& m) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const std::string file(rtrim(sed.hardbottomfile));
  const std::string path(rtrim(sed.hardbottompath));
  const std::string ext = sed_file_ext(file);

  Array<float> depth(geo.ncellsD);
  depth.fill(-999.0f);
  int status = 0;
  if (ext == "h5") {
    if (path == "Datasets/") {
      DIAG_PRINT_WARNING(m, "Hard Bottom dataset not specified - turning off hardbottom");
      sed.hardbottom = false;
      return;
    }
    status = sed_read_cell_dataset(m, file, path, depth);
    if (status != 0)
      DIAG_PRINT_ERROR(m, "Could not open hardbottom dataset: ", "  File: " + file, "  Path: " + path);
  } else if (ext == "txt") {
    status = sed_read_cell_dataset(m, file, path, depth);
    if (status != 0) DIAG_PRINT_ERROR(m, "Could not open hardbottom dataset: ", "  File: " + file);
  } else {
    DIAG_PRINT_ERROR(m, "Unknown file", "  File: " + file, "  A hard-bottom dataset must have the extension h5 or txt");
  }

  std::vector<int> cells, warn;
  for (int j = 1; j <= geo.ncells; ++j) {
    const float d = depth(j);
    if (!(std::fabs(d + 999.0f) > 1.0e-4f)) continue;
    if (!std::isfinite(d))
      DIAG_PRINT_ERROR(m, "Invalid hard-bottom depth", "  File: " + file, "  Cell: " + std::to_string(j));
    cells.push_back(j);
    sed.hardzb(j) = -d;
    if (-d > geo.zb(j) + 0.001f) warn.push_back(j);
    sed.hardzb(j) = std::min(sed.hardzb(j), geo.zb(j));
  }

  if (!warn.empty()) {
    DIAG_PRINT_WARNING(m, "Specified hard bottom above bed elevation for " + std::to_string(warn.size()) + " cells.",
                       "Cell IDs written to file: \"hb_warning.txt\"");
    std::ofstream out(setup_file(m, "hb_warning.txt"), std::ios::trunc);
    for (std::size_t k = 0; k < warn.size(); ++k) {
      out << geo.mapact2full(warn[k]) << ' ';
      if ((k + 1) % 15 == 0 || k + 1 == warn.size()) out << '\n';
    }
    if (!out) DIAG_PRINT_WARNING(m, "Could not write the file: hb_warning.txt");
  }

  sed.nhardbottom = static_cast<int>(cells.size());
  if (cells.empty()) {
    sed.hardbottom = false;
    return;
  }
  sed.hardbottom = true;
  sed.idhardbottom.allocate(sed.nhardbottom);
  sed.hardbottomdepth.allocate(sed.nhardbottom);
  for (int i = 1; i <= sed.nhardbottom; ++i) {
    const int c = cells[static_cast<std::size_t>(i - 1)];
    sed.idhardbottom(i) = c;
    if (sed.hardzb(c) < -900.0f)
      DIAG_PRINT_ERROR(m, "Could not calculate hard bottom ID", "  Cell: " + std::to_string(c),
                       "  Hard bottom: " + VSTRLZ(sed.hardzb(c), "(f0.3)"));
    // Depths, positive down, as dredging and structures read them.
    sed.hardbottomdepth(i) = -sed.hardzb(c);
  }
}

}  // namespace zeb
