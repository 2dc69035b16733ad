// The grid's place in the set-up sequence: defaults, cards, the choice of the
// grid type, the readers, the geometry and the summary.
//
//   GEO_DEFAULT            defaults and name tables (before any card)
//   GEO_CARDS              grid cards; projection blocks only when projflag is true
//   geo_select_grid_type   after the card passes: a telescoping file that exists
//                          makes a type-0 grid telescoping
//   GEO_INIT               geometry of the grid that has been read
//   GEO_PRINT              grid summary (and the ".cart" echo of the grid)
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct Model;
struct CardStream;

void GEO_DEFAULT(Model& m);
// Claims the grid cards (true) and reads their values from the stream, which
// stands just after the card's line.  projflag false (the solver pre-pass)
// recognises the projection blocks without reading them and leaves the
// dataset cards of the cell latitudes and longitudes unread (their files are
// looked up, and their warnings given, once: in the set-up).
bool GEO_CARDS(Model& m, CardStream& cs, std::string_view card, bool projflag);

// After the card passes, before the grid is read.
void geo_select_grid_type(Model& m);

// Readers: each numbers the cells and builds the neighbour table.
void READ_GRID_CART(Model& m);   // grdfile, a ".cart" keyword file
void READ_TEL(Model& m);         // telfile, a ".tel" telescoping file
void GEO_CART(Model& m);         // numbering of the raw Cartesian description

void GEO_INIT(Model& m);
void GEO_INIT_CART(Model& m);
// The far-cell table cell2far of the grid module (see geo_def.h) from the
// neighbour table and the face geometry; any earlier table is replaced.
void geo_far_cells(Model& m);

void GEO_PRINT(Model& m);
// Writes the Cartesian grid as a ".cart" keyword file (without a file name:
// the echo file below), whatever the echo switch says.
void GRID_CART_WRITE_ASCII(Model& m, const std::string& file);
void GRID_CART_WRITE_ASCII(Model& m);
// The name of the ".cart" echo written by GEO_PRINT: the output prefix and "_grid.cart".
std::string geo_cart_echo_file(const Model& m);

}  // namespace zeb
