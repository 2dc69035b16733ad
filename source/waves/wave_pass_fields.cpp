// Field files of a pass read into the local frame, and the friction and mud
// fields.
#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "input/series_checks.h"
#include "waves/wave_pass_grid.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {
constexpr float kMaxFieldValue = 1.0e5f;  // no field value (m/s, coefficient) can be meant beyond
}  // namespace

std::string wave_read_local_rows(WaveInput& f, const WaveOrient& o, WPlane& a, WPlane* b, std::vector<float>& row) {
  const int per = b ? 2 : 1;
  row.resize(static_cast<std::size_t>(per) * o.NI);
  const bool exchange = b && o.odd();
  for (int j = o.NJ; j >= 1; --j) {
    // Each row whole and alone: a row missing or a value too many would
    // shift every later row.
    const std::string what = "row " + std::to_string(j);
    const WaveBlockRead got = f.read_block(row.data(), static_cast<long>(row.size()));
    if (std::string fault = wave_block_fault(got, static_cast<long>(row.size()), what); !fault.empty()) return fault;
    for (std::size_t k = 0; k < row.size(); ++k)
      if (!(std::fabs(row[k]) <= kMaxFieldValue))
        return "value " + std::to_string(k + 1) + " of " + what + " lies beyond +-1e5: " + in_number_text(row[k]);
    for (int i = 1; i <= o.NI; ++i) {
      const WaveCell c = o.local(i, j);
      if (!b) {
        a(c.i, c.j) = row[i - 1];
        continue;
      }
      const float u = row[2 * (i - 1)], v = row[2 * (i - 1) + 1];
      a(c.i, c.j) = exchange ? v : u;
      (*b)(c.i, c.j) = exchange ? u : v;
    }
  }
  return {};
}

void wave_turn_signs(const WaveOrient& o, WPlane& u, WPlane& v) {
  if (o.imod == 0) return;
  for (int j = 1; j <= o.nj; ++j)
    for (int i = 1; i <= o.ni; ++i) {
      if (o.imod != 1) u(i, j) = -u(i, j);
      if (o.imod != 3) v(i, j) = -v(i, j);
    }
}

WaveRead wave_read_index_line(WaveInput& f, int& index) {
  std::string line;
  do {
    if (!f.read_line(line)) return WaveRead::end;
  } while (line.find_first_not_of(" \t\r") == std::string::npos);
  ListReader r(pad_to(line, 150).substr(0, 150));
  return ListReader::succeeded(r.read(index)) ? WaveRead::ok : WaveRead::error;
}

namespace {

[[noreturn]] void mud_error(Model& m, const WaveInput& f, const std::string& what) {
  wave_stop(m, "Error reading the mud field file: " + what, "  File: " + f.name(),
            "  Line: " + std::to_string(std::max(1L, f.line_number())));
}

// The friction file's rows into fric.  A file that cannot be read whole
// stops the run: a constant in place of the field the user wrote would pass
// for it.
void read_friction(Model& m, const WaveOrient& o, std::vector<float>& row) {
  auto& w = m.waveglobal;
  WaveInput f;
  std::string problem;
  auto stop = [&](const std::string& what) {
    wave_stop(m, "Error reading the friction field file: " + what, "  File: " + f.name(),
              "  Line: " + std::to_string(std::max(1L, f.line_number())));
  };
  if (!f.open(w.fricfile, &problem)) stop("the file " + problem);
  int ni = 0, nj = 0;
  if (f.read(ni, nj) != WaveRead::ok) stop("the header does not give ni and nj");
  if (const std::string fault = wave_read_local_rows(f, o, w.fric, nullptr, row); !fault.empty()) stop(fault);
  for (int j = 1; j <= o.nj; ++j)
    for (int i = 1; i <= o.ni; ++i)
      if (w.fric(i, j) < 0.0f) stop("a friction coefficient is negative: " + in_number_text(w.fric(i, j)));
}

}  // namespace

void wave_friction_mud(Model& m) {
  auto& w = m.waveglobal;
  const WaveOrient o = wave_orient(w);
  std::vector<float> row;
  wave_blank(m);
  bool from_file = false;
  if (w.ibf != 0 && w.lfric) {
    read_friction(m, o, row);
    from_file = true;
  }
  if (!from_file) {
    wave_say(m, "Use friction coef=" + list_directed(w.bf));
    wave_blank(m);
    // A constant that large is a Manning coefficient: kept as such for the
    // rest of the run.
    if (w.bf * w.hs0 > 0.05f && w.ibf == 1) w.ibf = 3;
    for (int j = 1; j <= o.nj; ++j)
      for (int i = 1; i <= o.ni; ++i) w.fric(i, j) = w.bf;
  }
  // Friction that is on is at least 0.001; friction that is off takes no
  // energy at all (a floor there would drain ln H by 0.00025 H / h^2 per
  // metre of shallow water, 0.8 % over 800 m of a 5 m flat bed).
  const float floor = w.ibf == 0 ? 0.0f : 0.001f;
  float fmax = 0.0f;
  for (int j = 1; j <= o.nj; ++j)
    for (int i = 1; i <= o.ni; ++i) {
      float c = std::max(w.fric(i, j), floor);
      if (w.ibf >= 3) c = c * c / std::pow(std::max(w.dloc(i, j), 0.3f), 0.333333f);
      w.fric(i, j) = c;
      fmax = std::max(fmax, c);
    }
  w.fmax = fmax;

  if (w.lmud && w.imud <= 0) {
    WaveInput f;
    std::string problem;
    if (!f.open(w.mudfile, &problem)) mud_error(m, f, "the file " + problem);
    int ni = 0, nj = 0;
    if (f.read(ni, nj) != WaveRead::ok) mud_error(m, f, "the header does not give ni and nj");
    if (const std::string fault = wave_read_local_rows(f, o, w.fmud, nullptr, row); !fault.empty()) mud_error(m, f, fault);
  }
}

}  // namespace zeb
