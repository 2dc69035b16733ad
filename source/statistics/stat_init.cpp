// Statistics set-up: the group rules (the global card lends its window, a
// group whose process is not simulated is off), the window fix-ups, and the
// accumulators of the groups that are on, with their start values.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "main/subsystems.h"
#include "statistics/stat_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

void allocate(const Model& m, float start, std::initializer_list<Array<float>*> arrays) {
  for (Array<float>* a : arrays) {
    a->allocate(m.geo.ncellsD);
    a->fill(start);
  }
}

// Flow, sediment and salinity: a group without its own end takes the global
// window; one with its own keeps it, its interval at least the card step.
void fix_window(const Model& m, STAT_GROUP& g) {
  const auto& glob = m.stat.statglobal;
  if (g.endtime < 0.0f) {
    g.starttime = glob.starttime;
    g.endtime = glob.endtime;
    g.interval = glob.interval;
  } else {
    g.interval = static_cast<float>(std::max(static_cast<double>(g.interval), m.com.dtime0));
  }
}

bool have(const Model& m, std::initializer_list<const Array<float>*> fields) {
  for (const Array<float>* f : fields)
    if (!f->allocated() || static_cast<int>(f->size()) < m.geo.ncellsD) return false;
  return true;
}

// A group whose process runs but whose fields this version does not fill yet
// cannot be collected: it is switched off with a warning, never left to read
// missing fields.
void off_without_fields(Model& m, STAT_GROUP& g, bool fields, const char* group, const char* what) {
  if (!g.on || fields) return;
  g.on = false;
  DIAG_PRINT_WARNING(m, std::string(group) + " statistics are switched off:",
                     std::string("  the ") + what + " are not computed by this version of ZEB2D.");
}

}  // namespace

bool stat_wave_fields_ready(Model& m) {
  const auto& wave = m.wave;
  off_without_fields(m, m.stat.statwave,
                     have(m, {&wave.Whgt, &wave.Wper, &wave.Wlen, &wave.wunitx, &wave.wunity, &wave.wavediss}),
                     "Wave", "wave heights, periods, lengths, directions and dissipation on the flow grid");
  return m.stat.statwave.on;
}

void stat_grid_smoothness(const Model& m, Array<float>& values) {
  const auto& geo = m.geo;
  auto dist = [&](int a, int b) { return std::hypot(geo.x(a) - geo.x(b), geo.y(a) - geo.y(b)); };
  // |A1 - A2| / sqrt(min) / D, 0 where the two cells coincide or have no area.
  auto jump = [&](int a, int b) {
    const float lo = std::min(geo.areap(a), geo.areap(b));
    const float d = dist(a, b);
    if (lo <= 0.0f || d <= 0.0f) return 0.0f;
    return std::fabs(geo.areap(a) - geo.areap(b)) / std::sqrt(lo) / d;
  };
  for (int i = 1; i <= geo.ncells; ++i) {
    float value = 0.0f;
    int big = i, small = i;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int n = geo.cell2cell(k, i);
      if (n < 1) continue;
      if (geo.areap(n) > geo.areap(big)) big = n;
      else if (geo.areap(n) < geo.areap(small)) small = n;
    }
    if (big != small) value = jump(big, small);
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int n = geo.cell2cell(k, i);
      if (n >= 1) value = std::max(value, jump(i, n));
    }
    values(i) = value;
  }
}

void STAT_INIT(Model& m) {
  auto& stat = m.stat;
  const auto& run = m.run;

  // 1. The dataset path.
  stat.statpath = std::string(trim(m.out.simlabel)) + "/";

  // 2. A cold start begins a new statistics file; a hot start adds to the old one.
  if (m.hot.coldstart) setup_remove(m, stat.statfile, "");

  // 3. The global card switches on the flow group and those of the processes
  //    simulated, and its interval is at least the card step.  Waves are
  //    computed in the coupled and wave-dataset modes and with constant waves
  //    (whose cards make the run mode 5 only when the waves are set up).
  const bool waves = run.runmode >= 3 || m.wave.waveconst;
  auto& glob = stat.statglobal;
  if (glob.on) {
    stat.statflow.on = true;
    if (waves) stat.statwave.on = true;
    glob.interval = static_cast<float>(std::max(static_cast<double>(glob.interval), m.com.dtime0));
    if (m.sed.sedtrans) stat.statsed.on = true;
    if (m.sal.saltrans) stat.statsal.on = true;
  }

  // 4. No statistics of a process that is not simulated.
  if (!m.sed.sedtrans) stat.statsed.on = false;
  if (!m.sal.saltrans) stat.statsal.on = false;
  if (!waves) stat.statwave.on = false;
  // The sediment and salinity fields exist by now; the wave fields come with
  // the wave set-up after the summaries, and the wave step looks for them.
  const auto& sed = m.sed;
  off_without_fields(m, stat.statsed, have(m, {&sed.qtx, &sed.qty, &sed.rsct}), "Sediment",
                     "total-load transport and concentration residual");
  off_without_fields(m, stat.statsal, have(m, {&m.sal.sal, &m.sal.rssal}), "Salinity",
                     "salinity and its residual");

  // A window that opens after the run's last update collects nothing.
  for (const STAT_GROUP* g : {&glob, &stat.statflow, &stat.statsed, &stat.statsal, &stat.statwave}) {
    if (!g->on || g->card.empty() || !(m.com.stimet > 0.0f) || !(g->starttime > m.com.stimet)) continue;
    DIAG_PRINT_ERROR(m, "A statistics window opens after the end of the run",
                     "  Start: " + VSTRLZ(g->starttime / 3600.0f, "(F0.2)") + " hrs; the run ends at " +
                         VSTRLZ(m.com.stimet / 3600.0f, "(F0.2)") + " hrs",
                     g->card);
  }

  // 5. The groups' set-ups.
  if (stat.statflow.on) STAT_INIT_FLOW(m);
  if (stat.statsed.on) STAT_INIT_SED(m);
  if (stat.statsal.on) STAT_INIT_SAL(m);
  if (stat.statwave.on) STAT_INIT_WAVE(m);
}

void STAT_INIT_FLOW(Model& m) {
  auto& s = m.stat;
  fix_window(m, s.statflow);
  allocate(m, 0.0f,
           {&s.wsemaxtime, &s.wsemintime, &s.wseavg, &s.hydroperiod, &s.wsegradmax, &s.velmaxx, &s.velmaxy,
            &s.velmaxmag, &s.velmaxtime, &s.velresx, &s.velresy, &s.velresmag, &s.curvature, &s.velgradmax,
            &s.smoothness, &s.gqcourantx, &s.gqcouranty, &s.gqfroudex, &s.gqfroudey, &s.resuavg, &s.resvavg,
            &s.respavg, &s.resumax, &s.resvmax, &s.respmax, &s.courantx, &s.couranty, &s.froudex, &s.froudey,
            &s.dudxmax, &s.dudymax, &s.dvdxmax, &s.dvdymax});
  // The highest level starts below any level, so a window of negative levels
  // reports them; a cell never wet in a window is written 0.
  allocate(m, kStatLow, {&s.wsemax});
  allocate(m, kStatHigh, {&s.wsemin});
  stat_grid_smoothness(m, s.smoothness);
}

void STAT_INIT_SED(Model& m) {
  auto& s = m.stat;
  fix_window(m, s.statsed);
  allocate(m, 0.0f, {&s.qmaxx, &s.qmaxy, &s.qmaxmag, &s.qnetx, &s.qnety, &s.qnetmag, &s.qgross, &s.rsctavg});
  allocate(m, 1.0f, {&s.ones});
}

void STAT_INIT_SAL(Model& m) {
  auto& s = m.stat;
  fix_window(m, s.statsal);
  allocate(m, 0.0f, {&s.salmax, &s.salavg, &s.salres});
  allocate(m, kStatHigh, {&s.salmin});
}

void STAT_INIT_WAVE(Model& m) {
  auto& s = m.stat;
  auto& g = s.statwave;
  const auto& glob = s.statglobal;
  if (g.interval < 0.0f) g.interval = static_cast<float>(m.com.dtime0);
  if (g.endtime < 0.0f) {
    g.starttime = glob.starttime;
    g.endtime = glob.endtime;
    g.interval = glob.interval;
  }
  allocate(m, 0.0f, {&s.whgtmax, &s.wbrkmax, &s.ursellmax, &s.whgtmean, &s.whgtvecx, &s.whgtvecy, &s.wpermean});
}

}  // namespace zeb
