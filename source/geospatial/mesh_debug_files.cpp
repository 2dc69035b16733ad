// Debug listings of a mesh's connectivity and geometry, switched on by the
// output cards: "_cell2node.txt", "_cell2cell.txt", "_node2cell.txt" and
// "_geo.txt", each beside the card file under the case name.
#include <fstream>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/geo_mesh.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The stream state is tested after close() and not after the insertion, because buffered text may
// reach the disk only at the close. One test thus covers a failed open, write or flush.
void write_text(Model& m, const std::string& file, const std::string& text) {
  std::ofstream f(setup_file(m, file), std::ios::out | std::ios::trunc | std::ios::binary);
  f << text;
  f.close();
  if (!f) DIAG_PRINT_ERROR(m, "Could not write file: ", file);
}

std::string pe(float v) { return fmt_pe(v, 12, 4); }

}  // namespace

// Nothing is put between path and case name, so flowpath must bring its own trailing separator:
// "out/" and "case1" give "out/case1_geo.txt". Trailing blanks are cut first, or they would end up
// inside the name.
std::string mesh_debug_file(const Model& m, const std::string& suffix) {
  return std::string(rtrim(m.run.flowpath)) + std::string(rtrim(m.run.casename)) + suffix;
}

void write_cell2node_file(Model& m) {
  const auto& geo = m.geo;
  std::string out = "i,(cell2node(j,i),j=1,ncface(i))\n";
  for (int i = 1; i <= geo.ncellsD; ++i) {
    // Entries past ncells list two nodes whatever their ncface says; with ncells = 100, row 101
    // shows cell2node(1..2, 101).
    const int n = i <= geo.ncells ? geo.ncface(i) : 2;
    out += list_directed(i);
    for (int j = 1; j <= n; ++j) out += list_directed(geo.cell2node(j, i));
    out += '\n';
  }
  write_text(m, mesh_debug_file(m, "_cell2node.txt"), out);
}

void write_cell2cell_file(Model& m) {
  const auto& geo = m.geo;
  std::string out = "i,(cell2cell(j,i),j=1,ncface(i))\n";
  for (int i = 1; i <= geo.ncellsD; ++i) {
    out += list_directed(i);
    // Unlike the node listing, this one takes ncface(i) for the entries past ncells too, so it
    // must be set up to ncellsD.
    for (int j = 1; j <= geo.ncface(i); ++j) out += list_directed(geo.cell2cell(j, i));
    out += '\n';
  }
  write_text(m, mesh_debug_file(m, "_cell2cell.txt"), out);
}

void write_node2cell_file(Model& m) {
  const auto& geo = m.geo;
  std::string out = "j,(node2cell(i,j),i=1,nncell(j))\n";
  for (int j = 1; j <= geo.nnodes; ++j) {
    out += fmt_i(j, 6);
    for (int i = 1; i <= geo.nncell(j); ++i) out += fmt_i(geo.node2cell(i, j), 8);
    out += '\n';
  }
  write_text(m, mesh_debug_file(m, "_node2cell.txt"), out);
}

void write_geo_file(Model& m) {
  const auto& geo = m.geo;
  // The two sizes come first, without a heading of their own.
  std::string out = list_directed(geo.ncellsD) + list_directed(geo.nmaxfaces) + "\n";
  for (int i = 1; i <= geo.ncellsD; ++i) {
    out += "     i,       x,          y,        areap,   ncface\n";
    out += fmt_i(i, 6) + pe(geo.x(i)) + pe(geo.y(i)) + pe(geo.areap(i)) + fmt_i(geo.ncface(i), 4) + "\n";
    out += "         k, cell2cell,   fnx,      fny,        ds,        dsx,       dsy,      "
           "   rx,         ry,        rnx,        rny,        rpx,        rpy,         dsxy,       dn\n";
    for (int k = 1; k <= geo.ncface(i); ++k) {
      out += "        " + fmt_i(k, 2) + fmt_i(geo.cell2cell(k, i), 8) + "  " + fmt_f(geo.fnx(k, i), 10, 5) +
             fmt_f(geo.fny(k, i), 10, 5);
      // The arrays are listed by address so that the loop does not copy them. Their order must
      // stay that of the heading above, since nothing else ties a column to its name.
      for (const auto* a : {&geo.ds, &geo.dsx, &geo.dsy, &geo.rx, &geo.ry, &geo.rnx, &geo.rny, &geo.rpx, &geo.rpy,
                            &geo.dsxy, &geo.dn})
        out += pe((*a)(k, i));
      out += '\n';
    }
  }
  write_text(m, mesh_debug_file(m, "_geo.txt"), out);
}

}  // namespace zeb
