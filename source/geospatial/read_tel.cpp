// Telescoping grid file: reading and numbering.
//
// Active cells are the records whose depth is not -999, in file order.  Each
// side's slot pair is first brought into a canonical form in which every face
// without an active neighbour holds a dummy; the faces of a cell are then the
// filled slots taken 1 to 8 (north, east, south, west), 4 to 6 of them.  A
// dummy beside a half-size neighbour is itself half size.
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/card_stream.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_setup.h"
#include "geospatial/geo_tel.h"
#include "input/series_checks.h"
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

[[noreturn]] void tel_error(Model& m, const std::string& file, const std::string& detail,
                            const std::string& detail2 = "") {
  if (detail2.empty()) DIAG_PRINT_ERROR(m, "Problem reading telescoping file", "  File: " + file, detail);
  DIAG_PRINT_ERROR(m, "Problem reading telescoping file", "  File: " + file, detail, detail2);
}

constexpr const char* kSideName[5] = {"", "north", "east", "south", "west"};

// Why an item of a record could not be read, naming the item and its text.
std::string item_fault(const ListReader& r, ReadStatus st, const std::string& item, bool whole) {
  if (st == ReadStatus::error) return "  Its " + item + (whole ? " is not a whole number: " : " is not a number: ") + r.last_item();
  if (st == ReadStatus::end) return "  The file ends before its " + item;
  return "  Its " + item + " is missing";
}

// The active neighbours of active cell id must face it: each names the cell
// back on the opposite side, and its centre lies on that side of the cell's
// centre.  Otherwise the face between them has no normal distance (or one
// side of it is missing) and its coefficients are infinite.
void check_neighbours(Model& m, const std::vector<TelRecord>& cells, int id, const std::string& file) {
  auto rec = [&](int k) -> const TelRecord& { return cells[static_cast<std::size_t>(k - 1)]; };
  const TelRecord& c = rec(id);
  const std::string cell = "  Cell " + INT2STR(id);
  for (int s = 0; s < 8; ++s) {
    const int v = c.slot[static_cast<std::size_t>(s)];
    if (v < 1 || rec(v).depth == kLand) continue;
    const int side = kSide[s];
    const std::string has = cell + " has cell " + INT2STR(v) + " to its " + kSideName[side];
    if (v == id) tel_error(m, file, cell + " names itself as its neighbor (slot " + INT2STR(s + 1) + ")");
    for (int t = 0; t < s; ++t)
      if (c.slot[static_cast<std::size_t>(t)] == v)
        tel_error(m, file, cell + " names cell " + INT2STR(v) + " twice (slots " + INT2STR(t + 1) + " and " +
                               INT2STR(s + 1) + ")");
    const TelRecord& nb = rec(v);
    int back = 0;  // the side on which the neighbour names this cell
    for (int t = 0; t < 8 && back == 0; ++t)
      if (nb.slot[static_cast<std::size_t>(t)] == id) back = kSide[t];
    if (back == 0) tel_error(m, file, has + ",", "  but cell " + INT2STR(v) + " does not name cell " + INT2STR(id));
    if (back != kBackFace[side])
      tel_error(m, file, has + ",", "  but cell " + INT2STR(v) + " has cell " + INT2STR(id) + " to its " + kSideName[back]);
    const float ahead = side == 1 ? nb.y - c.y : side == 2 ? nb.x - c.x : side == 3 ? c.y - nb.y : c.x - nb.x;
    if (!(ahead > 0.0f))
      tel_error(m, file, has + ",",
                "  but its centre (" + fmt_f(nb.x, 0, 3) + ", " + fmt_f(nb.y, 0, 3) + ") does not lie " +
                    kSideName[side] + " of (" + fmt_f(c.x, 0, 3) + ", " + fmt_f(c.y, 0, 3) + ")");
  }
}

}  // namespace

std::vector<TelRecord> geo_read_tel_file(Model& m, const std::string& file) {
  CardStream cs;
  if (!cs.open(file)) geo_grid_file_error(m, file, cs.problem());
  std::string skip;
  if (!cs.read_line(skip)) tel_error(m, file, "  The file is empty");
  long ncells = -1;
  {
    ListReader r = cs.reader();
    double unused = 0.0;
    ReadStatus st = ReadStatus::ok;
    for (int k = 0; k < 3 && ListReader::succeeded(st); ++k) st = r.read(unused);
    const bool at_count = ListReader::succeeded(st);
    if (at_count) st = r.read(ncells);
    if (st != ReadStatus::ok)
      tel_error(m, file, "  Line 2 must hold three numbers and the number of cells",
                st != ReadStatus::error ? ""
                : at_count              ? "  The number of cells is not a whole number: " + r.last_item()
                                        : "  Not a number: " + r.last_item());
  }
  if (ncells < 1) tel_error(m, file, "  The number of cells must be positive: " + std::to_string(ncells));
  // Every record starts on a line of its own: the lines left bound the count
  // before anything is sized by it.
  const long lines_left = cs.line_count() - cs.line_number();
  if (ncells > lines_left || ncells > kGeoMaxCells)
    tel_error(m, file, "  Line 2 gives " + std::to_string(ncells) + " cells, but only " + std::to_string(lines_left) +
                           (lines_left == 1 ? " line follows it" : " lines follow it"));

  const int n = static_cast<int>(ncells);
  std::vector<TelRecord> cells(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    TelRecord& c = cells[static_cast<std::size_t>(k - 1)];
    if (cs.at_end()) tel_error(m, file, "  The file ends after " + INT2STR(k - 1) + " of " + INT2STR(n) + " cells");
    const int line = cs.line_number() + 1;
    ListReader r = cs.reader();
    std::string fault;
    auto get = [&](auto& v, const std::string& item) {
      if (!fault.empty()) return;
      const ReadStatus st = r.read(v);
      if (st != ReadStatus::ok) fault = item_fault(r, st, item, std::is_integral_v<std::remove_reference_t<decltype(v)>>);
    };
    get(c.id, "id");
    get(c.x, "x");
    get(c.y, "y");
    get(c.dx, "dx");
    get(c.dy, "dy");
    for (int s = 0; s < 8; ++s) get(c.slot[static_cast<std::size_t>(s)], "neighbor slot " + std::to_string(s + 1));
    get(c.depth, "depth");
    if (!fault.empty())
      tel_error(m, file, "  Cell record " + INT2STR(k) + " cannot be read (line " + INT2STR(line) + ")", fault);
    // A centre on Earth in any projection, and a cell no wider than 100 km.
    for (const auto& [v, what] : {std::pair{c.x, "x"}, std::pair{c.y, "y"}})
      if (!(std::fabs(v) <= 1.0e10f))
        tel_error(m, file, "  Cell record " + INT2STR(k) + " (line " + INT2STR(line) + ")",
                  std::string("  Its centre ") + what + " lies beyond +-1e10 m: " + in_number_text(v));
    for (const auto& [v, what] : {std::pair{c.dx, "dx"}, std::pair{c.dy, "dy"}})
      if (!(std::fabs(v) <= 1.0e5f))
        tel_error(m, file, "  Cell record " + INT2STR(k) + " (line " + INT2STR(line) + ")",
                  std::string("  Its size ") + what + " lies beyond 1e5 m: " + in_number_text(v));
    if (!geo_depth_plausible(c.depth))
      tel_error(m, file, "  Cell record " + INT2STR(k) + " (line " + INT2STR(line) + ")",
                geo_depth_refused("of the cell", c.depth));
    // The position of a record is its cell's number, which the neighbour
    // slots refer to: an id out of order means a record lost or doubled.
    if (c.id != k)
      tel_error(m, file, "  Cell record " + INT2STR(k) + " has the id " + INT2STR(c.id) + " (line " + INT2STR(line) + ")",
                "  The ids must run from 1 to " + INT2STR(n) + " in file order");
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
  long ncells = 0, ndummy = 0;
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
    check_neighbours(m, cells, id, file);
  }
  if (ncells == 0) DIAG_PRINT_ERROR(m, "The grid has no active cells", "  File: " + file);
  geo_check_cell_count(m, ncells, ncells + ndummy, kMaxTelFaces, file);
  geo.ncells = static_cast<int>(ncells);
  geo.ncellsD = static_cast<int>(ncells + ndummy);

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
  int d = geo.ncells;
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
  for (int n = 1; n <= geo.ncells; ++n) {
    bool all_dummy = true;
    for (int k = 1; k <= geo.ncface(n); ++k) all_dummy = all_dummy && geo.cell2cell(k, n) > geo.ncells;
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
    console_pause("   Press any key to continue.");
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
