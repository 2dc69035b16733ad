// Output settings.
#pragma once

#include <string>

namespace zeb {

struct OUT_DEF {
  bool write_sup = false;          // DEK ASCII solution output
  bool write_tecplot = false;
  bool write_ascii_input = false;  // export of the model inputs to ASCII files
  bool write_kova = false;         // KOVA solution output
  bool out_maxwse = false;         // maximum water level requested
  bool write_obscells = false;
  bool write_savepts = false;
  std::string simlabel;            // first component of dataset paths in solution files

  // Debug files of the mesh connectivity and geometry.
  bool out_celltocell = false;     // "_cell2cell.txt"
  bool out_celltonode = false;     // "_cell2node.txt"
  bool out_nodetocell = false;     // "_node2cell.txt"
  bool out_geometry = false;       // "_geo.txt"
};

}  // namespace zeb
