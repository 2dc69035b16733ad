// Telescoping grids: a Cartesian grid refined locally by halving, read from a
// ".tel" file.  Each record gives a cell's centre and size in local grid
// coordinates, its depth (positive down; exactly -999 is land) and eight
// neighbour slots, two a side: 1-2 north, 3-4 east, 5-6 south, 7-8 west.  A
// side with one neighbour (of the cell's size or larger) uses one slot of its
// pair; a side bordering two half-size cells uses both, clockwise from the
// north-west corner.  Slots hold full-grid numbers (record positions), 0 empty.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zeb {

struct Model;

struct TelRecord {
  int id = 0;                  // as written; the record's position is its number
  float x = 0.0f, y = 0.0f;    // cell centre, local grid coordinates [m]
  float dx = 0.0f, dy = 0.0f;  // cell size [m]
  std::array<int, 8> slot{};   // neighbours: full-grid numbers, 0 empty
  float depth = 0.0f;          // positive down [m]; -999 inactive
};

// The cell records of a ".tel" file, in file order.
std::vector<TelRecord> geo_read_tel_file(Model& m, const std::string& file);
// Numbers the active cells, places the dummy cells and fills the neighbour
// table from the records (full-grid number k is cells[k-1]).  file names the
// source in messages.
void geo_tel_build(Model& m, const std::vector<TelRecord>& cells, const std::string& file);

}  // namespace zeb
