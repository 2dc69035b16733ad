// Telescoping grid file: reading and numbering.
//
// Active cells are the records whose depth is not -999, in file order.  Each
// side's slot pair is first brought into a canonical form in which every face
// without an active neighbour holds a dummy; the faces of a cell are then the
// filled slots taken 1 to 8 (north, east, south, west), 4 to 6 of them.  A
// dummy beside a half-size neighbour is itself half size.
#include <cmath>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_setup.h"
#include "geospatial/geo_tel.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr float kLand = -999.0f;
constexpr int kDummy = -1;  // canonical slot value of a face that gets a dummy cell
constexpr int kMaxTelFaces = 6;

// Side of a slot (1 north .. 4 west) and the dummy's face pointing back.
constexpr int kSide[8] = {1, 1, 2, 2, 3, 3, 4, 4};
constexpr int kBackFace[5] = {0, 3, 4, 1, 2};
// Dummy centre offsets in units of the cell size: a dummy of full size, and a
// half-size dummy beside a neighbour in the other slot of the pair.
constexpr float kFull[8][2] = {{0, 1}, {0, 1}, {1, 0}, {1, 0}, {0, -1}, {0, -1}, {-1, 0}, {-1, 0}};
constexpr float kHalf[8][2] = {{-0.25f, 0.75f}, {0.25f, 0.75f},   {0.75f, 0.25f},  {0.75f, -0.25f},
                               {0.25f, -0.75f}, {-0.25f, -0.75f}, {-0.75f, -0.25f}, {-0.75f, 0.25f}};

[[noreturn]] void tel_error(Model& m, const std::string& file, const std::string& detail) {
  DIAG_PRINT_ERROR(m, "Problem reading telescoping file", "  File: " + file, detail);
}

}  // namespace

std::vector<TelRecord> geo_read_tel_file(Model& m, const std::string& file) {
  CardStream cs;
  if (!cs.open(file)) diag_file_error(m, cs.problem(), "Grid file: ", file, "  not found.");
  std::string skip;
  if (!cs.read_line(skip)) tel_error(m, file, "  The file is empty");
  float unused1 = 0, unused2 = 0, unused3 = 0;
  int ncells = -1;
  {
    ListReader r = cs.reader();
    if (!r(unused1, unused2, unused3) || r.read(ncells) != ReadStatus::ok)
      tel_error(m, file, "  Line 2 must hold three numbers and the number of cells");
  }
  if (ncells < 1) tel_error(m, file, "  The number of cells must be positive: " + INT2STR(ncells));

  std::vector<TelRecord> cells(static_cast<std::size_t>(ncells));
  for (int k = 1; k <= ncells; ++k) {
    TelRecord& c = cells[static_cast<std::size_t>(k - 1)];
    if (cs.at_end())
      tel_error(m, file, "  The file ends after " + INT2STR(k - 1) + " of " + INT2STR(ncells) + " cells");
    const int line = cs.line_number() + 1;
    ListReader r = cs.reader();
    bool good = r.read(c.id) == ReadStatus::ok && r.read(c.x) == ReadStatus::ok && r.read(c.y) == ReadStatus::ok &&
                r.read(c.dx) == ReadStatus::ok && r.read(c.dy) == ReadStatus::ok;
    for (int s = 0; s < 8 && good; ++s) good = r.read(c.slot[static_cast<std::size_t>(s)]) == ReadStatus::ok;
    good = good && r.read(c.depth) == ReadStatus::ok;
    if (!good)
      tel_error(m, file, "  Cell record " + INT2STR(k) + " cannot be read (line " + INT2STR(line) + ")");
  }
  return cells;
}

void geo_tel_build(Model& m, const std::vector<TelRecord>& cells, const std::string& file) {
  auto& geo = m.geo;
  const int nfull = static_cast<int>(cells.size());
  geo.nmaxfaces = kMaxTelFaces;
  geo.nmaxnbdir = 4;
  geo.ncellsfull = nfull;
  auto rec = [&](int id) -> const TelRecord& { return cells[static_cast<std::size_t>(id - 1)]; };
  auto is_active = [&](int id) { return rec(id).depth != kLand; };

  // First pass: active numbers, canonical slot pairs and the dummy count.
  geo.mapfull2act.allocate(Bounds(0, nfull));
  std::vector<std::array<int, 8>> slots(static_cast<std::size_t>(nfull));
  int ncells = 0, ndummy = 0;
  for (int id = 1; id <= nfull; ++id) {
    const TelRecord& c = rec(id);
    for (int s = 0; s < 8; ++s) {
      const int v = c.slot[static_cast<std::size_t>(s)];
      if (v < 0 || v > nfull)
        tel_error(m, file, "  Cell " + INT2STR(id) + ": neighbor slot " + INT2STR(s + 1) + " holds " + INT2STR(v) +
                               ", outside 0.." + INT2STR(nfull));
    }
    if (!is_active(id)) {
      geo.mapfull2act(id) = 0;
      continue;
    }
    if (!(c.dx > 0.0f) || !(c.dy > 0.0f)) tel_error(m, file, "  Cell " + INT2STR(id) + ": its size must be positive");
    geo.mapfull2act(id) = ++ncells;
    auto& out = slots[static_cast<std::size_t>(id - 1)];
    int nfaces = 0;
    for (int p = 0; p < 4; ++p) {
      int a = c.slot[static_cast<std::size_t>(2 * p)], b = c.slot[static_cast<std::size_t>(2 * p + 1)];
      const bool a_act = a > 0 && is_active(a), b_act = b > 0 && is_active(b);
      if (!a_act && !b_act) {
        a = kDummy;
        b = 0;
      } else if (a > 0 && !a_act) {
        a = kDummy;  // land beside an active half-size neighbour
      } else if (b > 0 && !b_act) {
        b = kDummy;
      }
      out[static_cast<std::size_t>(2 * p)] = a;
      out[static_cast<std::size_t>(2 * p + 1)] = b;
      ndummy += (a == kDummy) + (b == kDummy);
      nfaces += (a != 0) + (b != 0);
    }
    if (nfaces > kMaxTelFaces)
      tel_error(m, file, "  Cell " + INT2STR(id) + " has " + INT2STR(nfaces) + " faces; at most 6 are allowed");
  }
  geo.ncells = ncells;
  geo.ncellsD = ncells + ndummy;
  if (ncells == 0) DIAG_PRINT_ERROR(m, "The grid has no active cells", "  File: " + file);

  const int nD = geo.ncellsD;
  geo.mapact2full.allocate(nD);
  geo.ncface.allocate(nD);
  geo.x.allocate(nD);
  geo.y.allocate(nD);
  geo.dx.allocate(nD);
  geo.dy.allocate(nD);
  geo.zb.allocate(nD);
  geo.cell2cell.allocate(kMaxTelFaces, nD);
  geo.idirface.allocate(kMaxTelFaces, nD);
  geo.zbk.allocate(kMaxTelFaces, nD);

  // Second pass: cells, faces and dummies.
  int d = ncells;
  for (int id = 1; id <= nfull; ++id) {
    const int n = geo.mapfull2act(id);
    if (n == 0) continue;
    const TelRecord& c = rec(id);
    geo.x(n) = c.x;
    geo.y(n) = c.y;
    geo.dx(n) = c.dx;
    geo.dy(n) = c.dy;
    geo.mapact2full(n) = id;
    geo.zb(n) = -c.depth;
    const auto& sl = slots[static_cast<std::size_t>(id - 1)];
    for (int s = 0; s < 8; ++s) {
      const int v = sl[static_cast<std::size_t>(s)];
      if (v == 0) continue;
      int nb;
      if (v == kDummy) {
        nb = ++d;
        if (d > nD) break;  // counted below
        const bool half = sl[static_cast<std::size_t>(s ^ 1)] > 0;
        const float* off = half ? kHalf[s] : kFull[s];
        const float scale = half ? 0.5f : 1.0f;
        geo.x(nb) = c.x + off[0] * c.dx;
        geo.y(nb) = c.y + off[1] * c.dy;
        geo.dx(nb) = scale * c.dx;
        geo.dy(nb) = scale * c.dy;
        geo.zb(nb) = geo.zb(n);
        geo.ncface(nb) = 4;
        geo.cell2cell(kBackFace[kSide[s]], nb) = n;
      } else {
        nb = geo.mapfull2act(v);
      }
      const int k = ++geo.ncface(n);
      geo.cell2cell(k, n) = nb;
      geo.idirface(k, n) = kSide[s];
    }
  }
  if (d != nD) DIAG_PRINT_ERROR(m, "Problem reading telescoping file", "  File: " + file);

  // Isolated cells: every face leads to a dummy.
  std::vector<int> isolated;
  for (int n = 1; n <= ncells; ++n) {
    bool all_dummy = true;
    for (int k = 1; k <= geo.ncface(n); ++k) all_dummy = all_dummy && geo.cell2cell(k, n) > ncells;
    if (all_dummy) isolated.push_back(n);
  }
  if (!isolated.empty()) {
    const float a = geo.azimuth * 0.017453292f;
    DIAG_PRINT_MESSAGE(m, "", "ERROR: " + INT2STR(static_cast<long>(isolated.size())) + " isolated ocean cells identified");
    for (int n : isolated) {
      const float xg = std::cos(a) * geo.x(n) - std::sin(a) * geo.y(n) + geo.xorigin;
      const float yg = std::sin(a) * geo.x(n) + std::cos(a) * geo.y(n) + geo.yorigin;
      DIAG_PRINT_MESSAGE(m, "  ID:" + INT2STR(geo.mapact2full(n)) + "   X:" + fmt_f(xg, 0, 5) + "   Y:" + fmt_f(yg, 0, 5));
    }
    DIAG_PRINT_MESSAGE(m, "Correct isolated cells before continuing");
    m.log.release();
    console_line("   Press any key to continue.");
    console_wait_key();
    throw RunStopped("isolated ocean cells", 1);
  }
}

void READ_TEL(Model& m) {
  auto& geo = m.geo;
  geo.nmaxfaces = kMaxTelFaces;
  geo.nmaxnbdir = 4;
  const std::vector<TelRecord> cells = geo_read_tel_file(m, geo.telfile);
  geo_tel_build(m, cells, geo.telfile);
}

}  // namespace zeb
