// Grid module: the grid kind, its files, counts, connectivity and geometry.
#pragma once

#include <string>

namespace zeb {

struct GEO_DEF {
  int igridtype = 0;       // 0 Cartesian, 1 telescoping, 2 mesh
  std::string grdfile;     // grid file
  std::string telfile;     // telescoping grid file
};

}  // namespace zeb
