#include "waves/wave_driver.h"

#include <algorithm>
#include <memory>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "main/drivers.h"
#include "utilities/diag_lib.h"
#include "waves/wave_depth.h"
#include "waves/wave_fields.h"
#include "waves/wave_march.h"
#include "waves/wave_out_parts.h"
#include "waves/wave_output.h"
#include "waves/wave_options.h"
#include "waves/wave_prepare.h"
#include "waves/wave_run_files.h"
#include "waves/wave_spectra.h"
#include "waves/wave_stress.h"
#include "waves/wave_structures.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

void banner(Model& m, WaveCopy copy) {
  ReportBlock b(m);
  const std::string stars(55, '*');
  b.line(" " + stars);
  b.line(" *" + std::string(53, ' ') + "*");
  b.line(" *" + pad_to("          ZEB-Wave steady-state spectral wave model", 53) + "*");
  b.line(" *" + pad_to(copy == WaveCopy::inline_copy ? "          inline version" : "          stand-alone version", 53) + "*");
  b.line(" *" + pad_to("          last update " + m.run.progdate, 53) + "*");
  b.line(" *" + std::string(53, ' ') + "*");
  b.line(" " + stars);
  b.line("  Point of contact: the ZEB development team");
  b.line("");
}

// A missing option, spectrum or depth file ends the run with
// "ERROR: Could not find file: <name>".
void open_input(Model& m, WaveInput& in, const std::string& name) {
  std::string problem;
  if (!in.open(name, &problem)) wave_stop(m, "Could not find file: " + name, "  The file " + problem + ".");
}

// Steps of the full set-up; false when the spectrum file ended while the
// records of a hot start were passed over.
bool full_setup(Model& m, WaveCopy copy, SteeringTag& tag) {
  auto& w = m.waveglobal;
  auto& run = m.run;
  const bool inl = copy == WaveCopy::inline_copy;
  w.units.close_all();
  w.curend = false;
  w.kdatehi = 0;
  w.iidate = 0;
  w.kdate = 0;
  if (run.runmode != 3) banner(m, copy);

  std::string simname;
  if (run.runmode == 3 && inl) {
    simname = GETWAVEFILENAMES_INLINE(m);
  } else {
    simname = GETSIMNAMEFILE(m);
    STWFILES(m, simname, copy);
  }
  tag = wave_steering_tag(simname);

  open_input(m, w.units.opts, w.optsfile);
  open_input(m, w.units.spec, w.specfile);
  open_input(m, w.units.depth, w.depfile);
  wave_open_structures(m);
  wave_open_wind_files(m, tag, copy);

  const bool free_form = wave_read_option_file(m, copy);
  if (!inl) WAVE_ONLY_PRINT(m, simname);
  const int ibkmin = wave_read_std_dat(m, copy);
  wave_set_threads(m, copy);
  wave_clamp_options(m, ibkmin);

  if (w.kout != 0 && w.ikova != 2) {
    if (w.kout >= 1) wave_open_output(m, w.units.obse, w.obsefile, false);
    wave_open_output(m, w.units.selht, w.selhtfile, true);
  }
  wave_read_depth(m, copy);
  wave_read_structures(m, copy);
  wave_read_field_files(m, copy);
  wave_read_cell_lists(m, free_form);
  if (w.inest != 0) wave_open_output(m, w.units.nest, w.nestfile, false);
  if (run.runmode == 3 && inl) w.irs = w.nrunup.empty() ? 1 : 2;
  wave_open_output_files(m, tag, copy);
  const WaveSpecRead got = wave_spectral_setup(m, tag, copy);
  w.imod = 0;
  if ((w.iprp == 1 || w.iprp == -2) && w.lwindf > 0) w.lwindf = 0;
  if (w.iwnd == 1) w.lwindf = 0;
  if (w.lwindf == 0) w.units.wind.close();
  w.setup_done = true;
  return got != WaveSpecRead::damaged;
}

void pass_head_resets(GLOBAL_INLINE& w) {
  std::fill(w.rfac.begin(), w.rfac.end(), 1.0f);
  w.kcell.fill(1);
  w.ibrw.fill(0);
  for (WPlane& p : w.work) p.fill(0.0f);
  w.fmud.fill(0.0f);
  w.dissw.fill(0.0f);
  if (w.march) w.march->dissf.fill(0.0f);
  w.dsw.fill(0.0f);
  w.e1d.fill(0.0f);
  w.ein.fill(0.0f);
  std::fill(w.dcolmin.begin(), w.dcolmin.end(), 999.0f);
  std::fill(w.imdrop.begin(), w.imdrop.end(), 0);
  w.iprpw = w.iprp;
  std::fill(w.efac.begin(), w.efac.end(), 1.0f);
  w.icolstr = 10000;
  w.idir1 = 1;
  w.ifast = 0;
  for (WPlane* p : {&w.sxx, &w.sxy, &w.syy, &w.dsxxdx, &w.dsxydx, &w.dsxydy, &w.dsyydy}) p->fill(0.0f);
  if (w.ipass < 2) {
    // Kept for a second pass, which adds to the first's turned values.  The
    // energy flux is among them, so a column that the march of a spectrum
    // does not reach holds no flux of an earlier spectrum.
    for (WPlane* p : {&w.ucur, &w.vcur, &w.uwnd, &w.vwnd, &w.pst1a, &w.pst1b, &w.pst2a, &w.pst2b, &w.pst3a, &w.pst3b,
                      &w.sxw, &w.syw, &w.efx, &w.efy})
      p->fill(0.0f);
  }
}

// One warning for a spectrum whose waves an opposing current blocked
// somewhere: the march took them on as if there were no current there.
void warn_blocked(Model& m) {
  const auto& w = m.waveglobal;
  if (w.nblocked <= 0) return;
  DIAG_PRINT_WARNING(m, "An opposing current blocks the waves of this spectrum in " + std::to_string(w.nblocked) + " cells.",
                     "  First blocked cell: column " + std::to_string(w.blocked1.i) + ", row " +
                         std::to_string(w.blocked1.j) + " of the wave grid.",
                     "  The waves are taken on through these cells as if there were no current,",
                     "  so the heights there and behind them are too high.",
                     "  A cell counts when more than 1 % of the energy reaching it is blocked.");
}

// The pass stores of a first pass turned by 180 degrees for the second, in
// place: cell (i, j) and cell (nic + 1 - i, njc + 1 - j) change places.
void turn_pass_stores(GLOBAL_INLINE& w) {
  for (WPlane* p : {&w.pst1a, &w.pst1b, &w.pst2a, &w.pst2b, &w.pst3a, &w.pst3b}) wave_turn_plane(*p, w.nic, w.njc, 1.0f);
}

// The end of a call: files of the spectra's second source and the options
// closed.  (niw and njw keep the depth file's order throughout; the local
// counts of a pass are those of its orientation.)
void finish(Model& m) {
  auto& w = m.waveglobal;
  w.units.spec2.close();
  w.l2nd = 0;
  w.units.opts.close();
}

}  // namespace

WaveHooks wave_default_hooks(WaveCopy copy) {
  WaveHooks h;
  h.prepare = [copy](Model& m, bool seed) { return wave_prepare_pass(m, seed, copy); };
  h.initl = [](Model& m) {
    auto& w = m.waveglobal;
    if (!w.march) w.march = std::make_shared<WaveMarch>();
    wave_march_allocate(m, *w.march);
    INITL(w, *w.march);
  };
  h.setin = [copy](Model& m, int& lim) { SETIN(m, *m.waveglobal.march, copy, lim); };
  h.dfds = [copy](Model& m) { DFDS(m.waveglobal, copy); };
  h.rstress = [copy](Model& m) { RSTRESS(m, copy); };
  h.outfile = [copy](Model& m) { wave_outfile(m, copy); };
  // The result file takes the directions the output sequence turned into
  // the input orientation (work plane 3) and its maximum levels (plane 0).
  h.kovaout = [](Model& m) {
    auto& w = m.waveglobal;
    WaveOutFields f;
    f.etamax = &w.work[0];
    f.dirout = &w.work[3];
    KOVAOUT_INLINE(m, f);
  };
  return h;
}

void wave_run(Model& m, WaveCopy copy, const WaveHooks& hooks) {
  auto& w = m.waveglobal;
  auto& run = m.run;
  const bool inl = copy == WaveCopy::inline_copy;
  const bool coupled = run.runmode == 3 && inl;
  SteeringTag tag;
  bool ended_damaged = false;

  if (coupled && run.nsteer >= 2 && w.setup_done) {
    w.imod = 0;
  } else if (!full_setup(m, copy, tag)) {
    ended_damaged = true;
  }
  // A run of the wave model alone has read and checked its inputs: its
  // output files are taken on (a coupled run's are, with the flow's, at the
  // end of the flow set-up).
  if (!coupled) setup_complete(m);

  while (!ended_damaged) {
    // Head of a spectrum.
    if (inl && !m.wave.ignore_brkrestr && w.iwvbk != 2 && w.iwvbk != 4) w.iwvbk = 2;
    if (coupled && w.irs == 0) w.irs = 1;
    const auto echo = wave_option_echo(m);
    for (const auto& line : echo) console_line(line);
    if (coupled) m.log.append(run.dgfile, echo);
    w.imod = 0;
    w.itms += 1;
    if (w.lnest && w.itms == 2) {
      wave_blank(m);
      wave_say(m, "inside time loop, itms = " + list_directed(w.itms));
      wave_blank(m);
      if (!inl) PRESSRETURN();
      if (w.isteer == 1)
        wave_stop(m, "The nested steering run ends after its first spectrum.",
                  "  \"nest.dat\" gives the spectra of one steering cycle at a time.");
    }
    w.ipass = w.iview >= 1 ? 1 : 0;
    w.nspcur = w.nspt;
    w.nblocked = 0;

    bool end_of_run = false;
    for (;;) {  // passes
      pass_head_resets(w);
      const WaveSpecRead got = wave_read_pass(m, copy);
      if (got == WaveSpecRead::end || got == WaveSpecRead::damaged) {
        ended_damaged = got == WaveSpecRead::damaged;
        end_of_run = true;
        break;
      }
      WavePrep prep = WavePrep::calm_time;
      if (got == WaveSpecRead::ok || got == WaveSpecRead::seed) prep = hooks.prepare(m, got == WaveSpecRead::seed);
      if (prep == WavePrep::solve) {
        hooks.initl(m);
        int lim = wave_lim(w);
        hooks.setin(m, lim);
      }
      const bool skipped_wind = got == WaveSpecRead::nothing;
      if (!inl && w.ibk >= 2 && (prep != WavePrep::calm_time || skipped_wind)) hooks.dfds(m);
      if (w.irs >= 1 && prep != WavePrep::calm_time) hooks.rstress(m);
      hooks.outfile(m);
      if (w.ipass == 1) {
        if (w.iwetopt == -1 || w.iwetopt == -3) turn_pass_stores(w);
        w.ipass = 2;
        w.nspcur = w.nspt2;
        continue;
      }
      break;
    }
    if (end_of_run) break;
    warn_blocked(m);
    if (inl && w.ikova >= 1) hooks.kovaout(m);
    if (coupled) {
      w.units.opts.close();
      return;
    }
    w.imod = 0;
  }

  if (ended_damaged) {
    // The spectra before the damaged record are solved and their results
    // written; the run still fails, so a truncated input is never taken for
    // a finished run.
    wave_say(m, "end of file encountered reading boundary spectrum");
    const WaveInput& f = w.units.spec2.is_open() && w.units.spec2.at_end() ? w.units.spec2 : w.units.spec;
    const std::string file = f.name(), line = std::to_string(std::max(1L, f.line_number()));
    finish(m);
    wave_stop(m, "The wave spectrum file ends inside a record.", "  File: " + file, "  Line: " + line,
              "  The spectra before it have been solved and their results written.");
  }
  finish(m);
  if (!inl) {
    PRESSRETURN();
    w.units.close_all();
    throw RunStopped("end of the stand-alone wave run", 0);
  }
}

void ZEB_WAVE_INLINE(Model& m) { wave_run(m, WaveCopy::inline_copy, wave_default_hooks()); }
void ZEB_WAVE(Model& m) { wave_run(m, WaveCopy::standalone, wave_default_hooks(WaveCopy::standalone)); }

}  // namespace zeb
