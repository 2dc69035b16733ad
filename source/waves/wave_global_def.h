// The spectral wave model's storage: one record shared by both driver copies
// (inline and stand-alone), the solver core, the outputs and the coupling
// transfers.  A coupled run finds at every later call what the first call
// left here.
//
// The grid planes are sized from the depth file's header once per run
// (wave_allocate_grid): planes in the orientation of the input files hold
// niw x njw cells; planes of the local frame of a pass (the working fields,
// the corner planes, the result planes and pass stores) hold the grid with
// its corner points, (niw + 1) x (njw + 1) values, shaped by each pass to its
// own local counts (wave_orient.h), so a pass on the transposed grid fits the
// same storage.  niw and njw keep the input grid's counts throughout.
// Nothing is allocated per spectrum or per pass.  Lists of cells grow with
// their files (structures, run-up cells, selected and nest cells, blocked
// cells) or with the grid (reflection cells), keeping their capacity.
//
// Other names met for these variables (the solver core and the outputs use
// the canonical name on the right):
//   dep -> dloc;  icode, icell -> kcell;  dxc, dyc -> dxl, dyl;
//   dminc -> dcolmin;  ucel, vcel, uc, vc -> ucur, vcur;  uw, vw -> ucw, vcw;
//   wndx, wndy, iwfld -> uwnd, vwnd, lwindf;  rmud -> fmud;  icstr -> icolstr;
//   iunif, iunif3, colnu, colnu2 -> ivary2, ivary3;  spc0 -> ein;
//   hfac -> hcoef;  rowfac, rowshift -> efac, dshift;
//   frq, dfr, nf, fc, nfc -> fw, dfw, nfw;  kd1, kd2, ndc -> idir1, ndw;
//   frqin -> fin;  thd, cth, sth -> thb, cthb, sthb;  dir0 -> thpk;
//   tp0 -> tpk;  wl0 -> wlen0;  ifpk -> ipkf;  wspr -> dsw;  fpw -> fseed;
//   iprpc -> iprpw;  ni0, nj0, nic1, njc1 -> nicor, njcor;
//   nfref, ijfref, afref, cfref -> nrff, lrff, arff, krff;
//   nbref, bref, brefa, brefk -> nrfb, lrfb, arfb, krfb;
//   ifref, ibref, irefl -> ifwdr, ibwdr;  iblock -> blockfound;
//   inst -> lnst;  nstrd -> nstr1;  nstr -> nstr367;  nrunc -> nrunup;
//   cstr45, fstr45 -> dmound, imdrop;  cosw, sinw, cosgrd, singrd -> cosaw, sinaw;
//   wavoutfile -> kovafile;  dxw0 -> dxcell;  depmax -> dmaxw;  etac -> etas;
//   hsinc -> hs0;  result planes hgt, hres -> hsw;  per -> tpw;
//   wdeg, dirm -> dirw;  ibrk, ibr -> ibrw;  diss -> dissw;  wfx, wfy -> sxw, syw.
// Names that mean different things elsewhere: the record index held as
// iidate there is kdate here (iidate here is the steering cycle number,
// isteerd or isteerno there); idate, idate_hi there are kdatehi here; a per
// row hcap there is hsrow here; a plane tpk there is tpw here.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "waves/wave_units.h"

namespace zeb {

using WPlane = Array<float, 2>;
using WIPlane = Array<int, 2>;

// Cells of a list given as (i, j) in the orientation of the input files.
struct WaveCell {
  int i = 0;
  int j = 0;
};

struct WaveLandCell {  // structure type below 2: the feature depth
  int i = 0, j = 0;
  float value = 0.0f;
};
struct WaveBreakwaterCell {  // types 3, 6, 7 and above
  int i = 0, j = 0, type = 0;
  float value = 0.0f;
  float old = 0.0f;   // depth before the breakwater (0 for type 3)
  float oldw = 0.0f;  // the same with the water level of the pass (types 6 and above) [m]
};
struct WaveMoundCell {  // types 4 and 5
  int i = 0, j = 0, type = 0;
  float crest = 0.0f;  // crest elevation above the datum
};
// Header values of one nesting point's record (the first point's go straight
// into wspd, wdir, fpin, wlev and the date).
struct WaveNestHead {
  double date = 0.0;
  int nread = 0;  // values decoded from the line: 8 when all were read
  float wspd = 0.0f, fpin = 0.0f, wlev = 0.0f;
};
struct WaveRunupCell {
  int i = 0, j = 0;
  float elev = 0.0f;  // run-up elevation above the water level
};

struct WaveMarch;  // the march state of a pass (wave_march.h)

// A ship of the ship-track file: length, width, draft and beam [m].
struct WaveShip {
  float len = 0.0f, wid = 0.0f, draft = 0.0f, beam = 0.0f;
};

// What the output steps keep from one call to the next: the moments of the
// selected cells' first-pass spectra (zeroth moment and mean period m0/m1,
// per cell), the KOVA time steps written in this run and the ships of the
// ship-track file (empty: no ship-track file).
struct WaveOutKeep {
  std::vector<float> sm0, stm01;
  int kova_steps = 0;
  std::vector<WaveShip> ships;
};

struct GLOBAL_INLINE {
  // Constants, set at every full set-up.
  float pi = 3.14159274f, pi2 = 2.0f * 3.14159274f, pio2 = 3.14159274f / 2.0f, deg2rad = 3.14159274f / 180.0f;
  float gacc = 9.806f;

  // Run options, in the option file's order.
  int iprp = 1, icur = 0, ibk = 0, irs = 0, kout = 0, ibnd = 0, iwetopt = 0, ibf = 0, iark = 0, iarkr = 0;
  float akap = 1.0f, bf = 0.0f, ark = 0.5f, arkr = 0.3f;
  int iwvbk = 0, nonln = 0, igrav = 0, irunup = 0, imud = 0, iwnd = 0, isolv = 0;
  int ikova = 0;          // KOVA output of the wave model: 1 on
  int iproc = 1, iview = 0, iroll = 0;
  int inest = 0;
  std::vector<WaveCell> koutij;  // selected output cells
  std::vector<int> nesti, nestj; // nest output cells

  // File names (22 slots) and the grid placement.
  std::array<std::string, 22> files;
  std::string& optsfile = files[0];
  std::string& depfile = files[1];
  std::string& currfile = files[2];
  std::string& specfile = files[3];
  std::string& wavefile = files[4];
  std::string& selhtfile = files[5];
  std::string& obsefile = files[6];
  std::string& nestfile = files[7];
  std::string& brkfile = files[8];
  std::string& radsfile = files[9];
  std::string& strucfile = files[10];
  std::string& etafile = files[11];
  std::string& mudfile = files[12];
  std::string& fricfile = files[13];
  std::string& freffile = files[14];
  std::string& breffile = files[15];
  std::string& spec2file = files[16];
  std::string& windfile = files[17];
  std::string& kovafile = files[18];   // the inline wave model's KOVA output file
  std::string& setupfile = files[19];  // ship-track file (shipfile) in the stand-alone copy
  std::string& seafile = files[20];
  std::string& swellfile = files[21];
  std::array<float, 3> x0w{};  // origin x, origin y, grid angle [deg]
  float cosaw = 1.0f, sinaw = 0.0f;

  // Grid and depth, in the orientation of the depth file.
  int niw = 0, njw = 0;
  float dxcell = 0.0f;
  std::vector<float> dxw, dyw;  // column widths and row heights [m]
  WPlane depw, dtot;            // still-water depth as read and bounded; working total depth [m]
  WPlane depstr;                // still-water depth with the structure edits: the base of every rebuilt dtot [m]
  WPlane etaw;                  // water level laid out like depw [m]
  WPlane ucw, vcw;              // currents from the flow model (below -900: none) [m/s]
  float dmaxw = 0.0f, dminw = 10000.0f, dmax = 0.0f, dmin = 10000.0f;
  float hcalm = 0.001f, hcap = 0.0f;
  int leta = 0, lnest = 0, lmud = 0, lfric = 0;

  // Structures and fields read at set-up.
  std::vector<WaveLandCell> nstr1;
  std::vector<WaveBreakwaterCell> nstr367;
  std::vector<WaveMoundCell> nstr45;
  std::vector<WaveRunupCell> nrunup;
  WPlane arkfld, arkrfld;  // forward and backward reflection coefficient per cell

  // Input spectrum.
  static constexpr int kMaxFreq = 75;
  static constexpr int kMaxDir = 50;
  int nfin = 0, ndin = 0, nspt = 1, nspt2 = 1, nspcur = 1;
  float angpar = 0.0f;
  std::array<float, kMaxFreq> fin{}, fw{}, dfw{}, e1d{};
  int nfw = 0, ndw = 0;
  Array<float, 2> ein{Bounds(kMaxFreq), Bounds(kMaxDir)};  // E(f, d)
  float dth = 0.0f;
  std::array<float, kMaxDir> thb{}, cthb{}, sthb{}, dsw{};
  float hs0 = 0.0f, hcoef = 4.0f;
  std::vector<float> hsrow;  // incident height per boundary row
  float wdir = 0.0f, wspd = 0.0f, wlev = 0.0f, fpin = 0.0f, fseed = 0.0f;
  int kdate = 0, kdatehi = 0;
  float thpk = 0.0f, thpk2 = 0.0f, tpk = 0.0f, wlen0 = 0.0f;
  int ipkf = 1, ifast = 0, idir1 = 1;
  std::vector<float> xnst, ynst, hnst, etot, dmean;  // nesting points
  std::vector<WaveNestHead> hdnst;  // header values of every nesting point of the time
  Array<float, 3> enst;  // spectra of the nesting points of the time, E(f, d, point); point 1 is ein
  std::vector<float> efac, dshift;                   // per boundary row

  // Pass control.
  int itms = 0, ipass = 0, iprpw = 1, imod = 0;
  int isteer = 0, iidate = 0, ncycd = 0;
  int l2nd = 0, lwindf = 0, lnst = 0, blockfound = 0;
  int nicor = 0, njcor = 0, nic = 0, njc = 0;
  int icolstr = 10000, ifwdr = 0, ibwdr = 0;
  std::vector<float> thrw;
  int ncycw = 0, ncyc2 = 0;  // wind and second-wave cycles done
  float xlenw = 0.0f, ylenw = 0.0f;
  bool setup_done = false;   // the full set-up of a coupled run has been made

  // Solution frame of a pass (local orientation).
  WPlane dloc;
  WIPlane kcell;
  std::vector<float> dxl, dyl, dcolmin;
  WPlane fric, fmud, ucur, vcur, uwnd, vwnd, dcorn, ucorn, vcorn;
  std::vector<int> ivary2, ivary3;
  std::vector<float> dmound;
  std::vector<int> imdrop;
  int nrff = 0, nrfb = 0;
  std::vector<WaveCell> lrff, lrfb;
  std::vector<float> arff, arfb, krff, krfb;
  std::vector<float> rfac;  // the solver's per-row factors (1 at every pass head)
  float fmax = 0.0f;        // largest bottom friction coefficient of the pass
  int curni = 0, curnj = 0; // header of the current file as read last
  bool curend = false;      // the current file has ended: every later time reads its first field
  // Cells of the spectrum being solved (all its passes) where an opposing
  // current blocks the waves, and the first of them (input orientation).
  int nblocked = 0;
  WaveCell blocked1{};
  std::vector<WaveCell> blockij;  // cells of "block.dat" for the pass (local frame)

  // Results and pass stores.
  WPlane etas;              // water level per cell, then the solver's level field
  WPlane hsw, hwp, tpw, dirw, dissw, sxw, syw;
  WIPlane ibrw;
  // Radiation stresses per cell divided by the water density [m^3/s^2] and
  // their gradients [m^2/s^2]; the wave energy flux per cell, x and y
  // components (stand-alone copy: variance times group speed [m^3/s];
  // inline copy: times g as well [m^3/s^3]).
  WPlane sxx, sxy, syy, dsxxdx, dsxydx, dsxydy, dsyydy, efx, efy;
  WPlane pst1a, pst1b, pst2a, pst2b, pst3a, pst3b, rotw1, rotw2;
  // The swell and sea parts of the waves, a pair of pass stores for each
  // quantity, so that a second half-plane pass adds to the first's.
  WPlane& hswl = pst1a;  // swell height [m]
  WPlane& hsea = pst1b;  // sea height [m]
  WPlane& tswl = pst2a;  // swell mean period [s]
  WPlane& tsea = pst2b;  // sea mean period [s]
  WPlane& dswl = pst3a;  // swell mean direction [deg]
  WPlane& dsea = pst3b;  // sea mean direction [deg]
  // The first pass of a full-plane run kept for its second: output height
  // [m], period [s] and direction [rad] (set by the outputs of pass 1).
  WPlane hpass1, tpass1, dpass1;
  std::array<WPlane, 8> work;  // the solver's and the outputs' scratch planes

  WaveOutKeep outkeep;

  // The march state, sized at the first pass of a run.
  std::shared_ptr<WaveMarch> march;

  // Open files of the run.
  WaveUnits units;

  GLOBAL_INLINE() = default;
  // The references above point into this record's own slots.
  GLOBAL_INLINE(const GLOBAL_INLINE&) = delete;
  GLOBAL_INLINE& operator=(const GLOBAL_INLINE&) = delete;
};

// Sizes every grid plane and per-row list for a grid of niw x njw cells and
// clears them.  Called once per run by the depth reader.
void wave_allocate_grid(GLOBAL_INLINE& w, int niw, int njw);

}  // namespace zeb
