// Sediment transport state: every setting of the sediment cards with its
// default, the constants derived from them at initialisation, the input
// records of size classes and bed layers, and the per-cell, per-class and
// per-layer arrays of the sediment step.
//
// Reals are single precision, as the model keeps them (results and output
// files depend on it).  Per-cell arrays have ncellsD rows (active cells, then
// the dummy cells of the boundary faces), per-class arrays nsed entries, layer
// arrays nlay layers; layer 1 is the mixing (active) layer at the bed surface.
// Concentrations are mass concentrations [kg/m^3]; diameters are metres in
// every array and millimetres in the size-class records and on the cards.
//
// The arrays are empty until the sediment initialisation creates them: a run
// without sediment transport carries none of them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

// One percentile-diameter dataset slot of an input bed layer.
struct DPER_DATASET {
  std::string file;   // dataset file
  std::string path;   // dataset path inside the file
  Array<float> val;   // percentile diameter of every cell [mm] (ncellsD), read at initialisation
  bool isset = false; // a dataset was given for this percentile
};

// One size class as the cards give it (diameters in millimetres).
struct SED_CLASS {
  std::string name;       // name of the class
  int idiam = 0;          // size given as: 0 nothing, 1 characteristic diameter, 2 diameter limits
  float dchar = -1.0f;    // characteristic diameter [mm]
  float dlow = -1.0f;     // lower limit diameter [mm]
  float dhigh = -1.0f;    // upper limit diameter [mm]
  int ifall = 0;          // fall velocity: 0 not given (Soulsby), 1 user value, 2 Soulsby, 3 Wu
  float wsuser = -1.0f;   // user fall velocity [m/s]
  int icrit = 0;          // incipient motion: 0 not given (Soulsby), 1 Shields, 2 stress, 3 Soulsby, 4 Wu
  float shieldscr = -1.0f;// critical Shields parameter [-]
  float taucrit = -1.0f;  // critical bed shear stress [Pa]
  float corey = 0.7f;     // Corey shape factor [-]
  bool corey_given = false;  // the class block gave it; else the general card's factor holds
};

// One input bed layer; layer 1 is the top (mixing) layer.
struct BED_LAYER {
  int ithick = 0;           // thickness input: 0 NONE, 1 CONSTANT, 2 LAYER_THICKNESS, 3 LAYER_DATASET
  float thick = -999.0f;    // constant thickness [m]
  std::string thickfile;    // file of the thickness dataset
  std::string thickpath;    // dataset path of the thickness dataset
  bool defined = false;     // a block or a one-line composition card has defined this layer
  int icomp = 0;            // composition input, 0 NONE .. 6 PERCENTILES (compnames)
  std::vector<float> frac;  // class fractions [-] (nsed), empty until a fractions card gives them
  float sigma = -999.0f;    // geometric standard deviation of a log-normal composition [-]
  std::array<DPER_DATASET, 13> dper;  // slot k: dataset of percentile iper(k)
  std::string fracfile;     // file of the fraction datasets
  std::string fracpath;     // dataset path stem of the fraction datasets
};

// A cell string that carries a sediment series: its file and group path.
struct SED_CELLSTRING {
  std::string file;  // KOVA file of the string
  std::string path;  // group path of the string in it
};

// One sediment boundary driver (flux or source cell string, or an open
// boundary carrying a sediment series).
struct SED_DRIVER {
  int ncells = 0;           // cells of the string
  Array<int> cells;         // their cell numbers (ncells)
  Array<int> faces;         // local index of each cell's boundary face (ncells)
  int ntimes = 0;           // times of the series
  int inc = 0;              // current interval of the series
  int itype = 0;            // 1 total, 2 per class; 3, 4 the same for a source string
  Array<float> times;       // times of the series [h]
  Array<float, 2> val;      // rates (ntimes, nsed) [kg/s]
};

// One entry of the sediment budget, in volumes of solids [m^3].
struct SED_BUDGET {
  float storage = 0.0f;     // sediment in suspension
  float bed = 0.0f;         // signed bed volume change
  float erosion = 0.0f;     // negative cell contributions (<= 0)
  float deposition = 0.0f;  // positive cell contributions (>= 0)
  float balance = 0.0f;     // storage + efflux + bed / max(morfac, 1)
  float efflux = 0.0f;      // net volume out through the boundary strings
  float magnitude = 0.0f;   // deposition - erosion + |storage| + |efflux|
  float error = 0.0f;       // 100 balance / magnitude [%]
};

struct SED_DEF {
  // ---- Dimensions and switches ------------------------------------------------
  bool sedtrans = false;        // sediment transport is on
  int nsed = 0;                 // number of size classes
  int nlay = 0;                 // number of bed layers (last extent of pbk and db)
  int nbedlayin = 0;            // bed-layer blocks read (or the count a layer card gave)
  bool singlesize = true;       // one size class, no bed sorting
  int isedmodel = 1;            // transport model: 1 NET, 2 A-D, 3 EXNER
  std::string sedform_where;    // where the transport-model card stood (empty without it)
  int icapac = 1;               // capacity formula: 1 LUND-DRUX .. 6 CSHORE
  bool sedcoupling = true;      // report the composition residual of the outer iterations
  bool sedbalance = false;      // write the global sediment budget
  bool wavesedtrans = false;    // wave-related transport
  bool calcbedcomp = true;      // update the bed composition
  bool calcbedslope = true;     // bed-slope diffusion term
  bool useaval = false;         // avalanching
  bool hardbottom = false;      // a hard-bottom dataset is given
  bool morphramp = false;       // morphology is computed during the ramp (card), then at this step
  bool writemorfacramp = false; // write the ramp information file
  bool constmix = false;        // a constant vertical mixing coefficient was given
  bool mixconst = false;        // the mixing-layer thickness is the constant dmconst

  // ---- Grain-size origin flags (one size class) -------------------------------
  bool constgrain = false;      // the transport grain size is constant
  bool transgrain = false;      // the class diameter is the transport grain size
  bool vard50 = false;          // d50 of each cell comes from the D50 dataset of bed layer 1
  bool d50avgdiam = false;      // the class diameter is the mean of the D50 dataset
  float d50const = 0.2f;        // grain size of the grain-size cards [mm]

  // ---- Sediment and water properties -------------------------------------------
  float rhosed = 2650.0f;       // sediment density [kg/m^3]
  float poros = 0.4f;           // bed porosity [-]
  float coreyshape0 = 0.7f;     // Corey shape factor, default of each class [-]
  float specgrav = 0.0f;        // specific gravity rhosed/rhow [-]
  float solidfrac = 0.0f;       // 1 - poros [-]
  float redgrav = 0.0f;         // reduced gravity (specgrav - 1) grav [m/s^2]
  float dstarfac = 0.0f;        // ((specgrav - 1) grav / viscos^2)^(1/3) [1/m]

  // ---- Transport and morphology scaling -----------------------------------------
  float scalebed = 1.0f;        // bed-load scale factor [-]
  float scalesus = 1.0f;        // suspended-load scale factor [-]
  float morfac = 1.0f;          // morphologic acceleration factor in force [-]
  float morfac0 = 1.0f;         // morphologic acceleration factor of the cards [-]
  float morfacramp = 1.0f;      // current ramp fraction of the acceleration [-]
  float morfacrampdur = 0.0f;   // ramp duration of the acceleration [h]
  std::string morfacrampfile = "morfac_ramp.txt";  // ramp information file
  float tstartmorph = 0.0f;     // start time of bed change [h]
  float tstartbedcomp = 0.0f;   // start time of bed-composition change [h]
  float dzbmax = 0.5f;          // maximum bed change per step [m]
  float capmax = 200.0f;        // upper limit of the equilibrium concentration [kg/m^3]
  // The bed change starts after the hydrodynamic ramp: CALC_MORPH_DURING_RAMP
  // OFF read after any MORPH_START_TIME; the ramp duration in force after the
  // card passes becomes tstartmorph then.
  bool tstartmorph_after_ramp = false;

  // ---- Formula parameters -------------------------------------------------------
  float schmidt = 1.0f;         // sediment Schmidt number [-]
  float mixcoefconst = 0.0f;    // constant vertical mixing coefficient [m^2/s]
  float bedloaddisp = 0.0f;     // bed-load dispersion parameter [-]
  float acoefwat = 0.5f;        // Watanabe coefficient A [-]
  float acoefwatn = 0.0f;       // acoefwat/(rhow grav)
  float cshoreeffb = 0.003f;    // CSHORE bed-load efficiency [-]
  float cshoreblp = 0.002f;     // CSHORE bed-load parameter [-]
  float cshoreslp = 0.3f;       // CSHORE suspended-load parameter [-]
  int ibtk = 1;                 // total-load correction: 0 constant, 1 exponential table, 2 Rouse table
  float btkconst = 0.3f;        // constant total-load correction factor [-]
  int iconcprofile = 1;         // concentration profile code of the card
  int ihidexpform = -1;         // hiding/exposure formula 0..5; -1 not given
  float hidexpcoef = -1.0f;     // hiding/exposure coefficient; negative: chosen at initialisation
  float hidexpmin = 0.01f;      // lower limit of the hiding/exposure correction
  float hidexpmax = 100.0f;     // upper limit of the hiding/exposure correction
  int iwscell = 1;              // per-cell fall velocity formula of the adaptation (1 Soulsby)

  // ---- Adaptation ---------------------------------------------------------------
  int iadapttot = 1;            // total-load method 1..6
  int iadaptbed = 1;            // bed-load method 1..5
  int iadaptsus = 1;            // suspended-load method 1..8
  float Ltot = 10.0f, Ltoteros = 10.0f, Ltotdepo = 5.0f;  // total-load lengths [m]
  float Ttot = 2.0f;            // total-load adaptation time [s]
  float Lbed = 10.0f, Lbederos = 10.0f, Lbeddepo = 5.0f;  // bed-load lengths [m]
  float Tbed = 2.0f;            // bed-load adaptation time [s]
  float fdepthbed = 10.0f;      // bed-load length as a multiple of the depth [-]
  float Lsus = 10.0f, Lsuseros = 10.0f, Lsusdepo = 5.0f;  // suspended-load lengths [m]
  float Tsus = 2.0f;            // suspended-load adaptation time [s]
  float alphasus = 2.0f;        // constant suspended-load adaptation coefficient [-]
  std::string adaptlenfile, adaptlenpath;  // adaptation length dataset

  // ---- Avalanching, bed slope, bed layers, hard bottom ---------------------------
  float reposeangle = 32.0f;    // repose angle of the card [deg]
  float tanrepose = 0.0f;       // its tangent, the critical bed slope (set at initialisation) [-]
  int navalmax = 200;           // maximum avalanching iterations
  float avalrelax = 0.1f;       // avalanching relaxation coefficient [-]
  float bedslopecoef = 0.1f;    // bed-slope diffusion coefficient [-]
  int ibedslope = -1;           // bed-slope formulation 0 NONE, 1 DEY, 2 BAILARD, 3 WU; -1 not given
  float slopecoefbed = 1.6f;    // Bailard bed-load slope coefficient [-]
  float slopecoefsus = 0.02f;   // Bailard suspended-load slope coefficient [-]
  float dmconst = 0.01f;        // constant mixing-layer thickness [m]
  float dmmin = 1.0e-4f;        // minimum mixing-layer thickness [m]
  float dbmin = 0.05f;          // minimum thickness of the layers below the mixing layer [m]
  float dbmax = 0.5f;           // maximum layer thickness [m]
  int nhardbottom = 0;          // hard-bottom cells
  std::string hardbottomfile, hardbottompath;  // hard-bottom dataset

  // ---- Inflow, boundaries and wave-related transport -------------------------------
  int isedinflow = 1;           // inflow type: 1 capacity (times sedinflowfac), 2 given rate
  float sedinflowfac = 1.0f;    // inflow loading factor [-]
  float sedinflowrate = 0.0f;   // given inflow transport rate [kg/s]
  int nsedsrcstr = 0;           // SEDIMENT_SOURCE_CELLSTRING cards
  int nsedfluxstr = 0;          // SEDIMENT_FLUX_CELLSTRING cards
  int nsedfluxdrv = 0;          // flux drivers (cards and boundary strings), set by the boundary set-up
  std::string sedsrcfile, sedfluxfile;       // file of the last source / flux card
  std::vector<SED_CELLSTRING> sedsrcstr;     // source cell strings, in card order, each with its file
  std::vector<SED_CELLSTRING> sedfluxstr;    // flux cell strings, in card order, each with its file
  int nsedstr = 0;              // sediment boundary drivers
  std::vector<SED_DRIVER> sed_str;           // the drivers (nsedstr)
  Array<float, 2> qsedstr;      // inflow rate of each driver and class (nsedstr, nsed) [kg/s]
  float scaleonshore = 1.0f, scaleoffshore = 1.0f, scalewaveasym = 1.0f, scaleroller = 1.0f,
        scaleundertow = 1.0f;   // wave-related transport scale factors [-]
  float coefroll = 0.0f, coefasym = 0.0f, coefundsus = 0.0f, coefundbed = 0.0f;

  // ---- Outer iterations and convergence ---------------------------------------------
  int maxitsed = -1;            // maximum outer iterations; negative: computed at initialisation
  int maxitsed0 = 0;            // copy taken at initialisation
  int maxitbed = 10;            // maximum bed iterations
  int itersed = 0;              // current outer iteration
  float conctol = 1.0e-8f;      // concentration tolerance
  float comptol = 1.0e-8f;      // bed-composition tolerance
  float rsctk = 0.0f, rsctk0 = 0.0f;  // concentration residual now and at the previous iteration
  float rspbk = 0.0f, rspbk0 = 0.0f;  // composition residual now and at the previous iteration

  // ---- Percentiles ---------------------------------------------------------------------
  static constexpr std::array<int, 13> iper = {5, 10, 16, 20, 30, 35, 40, 50, 65, 75, 84, 90, 95};
  std::array<int, 100> iperpos{};  // iperpos[p]: slot of percentile p in iper (1..13), 0 for the others
  // perflag[k - 1]: percentile iper(k) is in use (named by a bed layer's
  // composition or percentile datasets, or one of the pair the debug dump
  // writes beside the median); the bed-composition output writes those.
  std::array<bool, 13> perflag{};
  int nperdata = 0;             // percentile datasets found for the layer being set up

  // ---- Input records -----------------------------------------------------------------
  std::vector<SED_CLASS> sedclass;  // size classes; class k is sedclass[k - 1]
  std::vector<BED_LAYER> bedlay;    // input bed layers; layer l is bedlay[l - 1]

  // ---- Per size class (nsed) ---------------------------------------------------------
  Array<float> diam;            // characteristic diameter [m]
  Array<float> diamlim;         // class limits (nsed + 1) [m]
  Array<float> logdiamlim;      // ln diamlim
  Array<float> wsfall;          // fall velocity [m/s]
  Array<float> dstark;          // dimensionless grain size [-]
  Array<float> thetacr;         // critical Shields parameter [-]
  Array<float> taucr;           // critical bed shear stress [Pa]
  Array<float> coreyshape;      // Corey shape factor [-]

  // ---- Per cell (ncellsD) -----------------------------------------------------------------
  Array<float> d50, d90;        // median and 90th-percentile grain size of the mixing layer [m]
  Array<float> Ct;              // total concentration [kg/m^3]
  Array<float> Ctstar;          // total equilibrium concentration [kg/m^3]
  Array<float> rs;              // fraction of the total load in suspension [-]
  Array<float> rsct;            // concentration residual of the last solve
  Array<float> rscell;          // residual array of one class's concentration solve
  Array<float> wrkc, wrkgx, wrkgy;  // one class's concentrations and gradients for the solver
  Array<float> qtx, qty;        // total sediment transport [kg/m/s]
  Array<float> dzb;             // bed change of the current step [m]
  Array<float> zb1;             // bed elevation at the previous time level [m]
  Array<double> zbrem;          // rounding remainder of the bed update: the bed held is zb + zbrem [m]
  Array<float> alphat;          // total-load adaptation coefficient [-]
  Array<float> vLtot;           // total-load adaptation length [m]
  Array<float> vLbed, vLsus;    // bed- and suspended-load adaptation lengths [m]
  Array<float> wscell;          // fall velocity of each cell's median grain [m/s]
  Array<float> hardzb;          // hard-bottom elevation; -999 none [m]
  Array<int> idhardbottom;      // hard-bottom cells (nhardbottom)
  Array<float> hardbottomdepth; // their depths (nhardbottom) [m]

  // ---- Per cell and class (ncellsD, nsed) --------------------------------------------------
  Array<float, 2> Ctk, Ctk1, Ctk2;   // concentration now, before, two levels back [kg/m^3]
  Array<float, 2> Ctkstar;      // fractional equilibrium concentration [kg/m^3]
  Array<float, 2> CtstarP;      // potential equilibrium concentration [kg/m^3]
  Array<float, 2> rsk;          // suspended fraction of the class load [-]
  Array<float, 2> epsvk;        // vertical sediment mixing coefficient [m^2/s]
  Array<float, 2> crefk;        // profile quantity of the Lund-DRUX capacity
  Array<float, 2> dCtkx, dCtky; // gradient of Ctk [kg/m^4]
  Array<float, 2> Sb;           // extra bed exchange term [kg/m^2/s]
  Array<float, 2> qbk;          // bed-load transport of the bed-slope term [kg/m/s]
  Array<float, 2> varsigma;     // hiding/exposure correction factor [-]
  Array<float, 2> btk, btk1, btk2;   // total-load correction factor now, before, two back [-]
  Array<float, 2> bsk;          // suspended-load correction factor [-]
  Array<float, 2> ubk;          // bed-load velocity [m/s]
  Array<float, 2> dzbk;         // bed change per class [m]
  Array<float, 2> pbk1;         // mixing-layer fractions at the previous time level [-]
  Array<float, 2> pbkint;       // fractions crossing the bottom of the mixing layer [-]
  Array<float, 2> Qws, QwsP;    // wave-related transport and its potential value [kg/m/s]
  Array<float, 2> aslope;       // bed-slope face coefficients (nmaxfaces, ncellsD) [kg/m/s]
  Array<float, 2> awave;        // wave-direction face coefficients (nmaxfaces, ncellsD) [m]
  // The part of each class's concentration rows that stays through the outer
  // iterations of a step (the flow, the depths and the factors of the step),
  // kept by the first iteration's assembly for the others (COEFFSOURCESINK_C).
  Array<float, 3> acoeft;       // face coefficients after the wet/dry rows (nmaxfaces, ncells, nsed) [m^3/s]
  Array<float, 2> spt;          // sp: time term, exchange conductance, dry rows (ncells, nsed) [m^3/s]
  Array<float, 2> sut;          // source of the earlier time levels (ncells, nsed) [kg/s]
  // The cell each dry cell or dry dummy cell beside a wet one starts from in
  // the step, 0 for the others (ncellsD); the same for every class.
  Array<int> drystart;
  // The factors of the bed-slope term that stand through a step's outer
  // iterations (sed_bedslope_prepare): h U (1 - rsk) of each active cell and
  // class, and the owned faces of the active cells in cell order (those of
  // cell i from slopefirst(i) to slopefirst(i + 1) - 1) with the neighbour,
  // the interpolation weight, ds/dn times the wet pair (0 or 1), and the
  // entries of the two sides in aslope (0-based).
  Array<float, 2> slopequ;      // (ncells, nsed) [m^2/s]
  Array<int> slopefirst;        // (ncells + 1)
  Array<int> slopenb, slopeown, slopeopp;  // (owned faces)
  Array<float> slopew, slopeds;            // (owned faces) [-]

  // ---- Bed layers -------------------------------------------------------------------------
  Array<float, 3> pbk;          // bed fraction (cell, class, layer) [-]
  Array<float, 2> db, db1;      // layer thickness now and before (cell, layer) [m]

  // ---- Work arrays of sorting, layer update, avalanching and dry banks (set-up) --------------
  Array<float, 3> sortwork;     // per-thread class vectors of the sorting bed change (nsed, 8, threads)
  Array<float, 2> layshift;     // per-thread shifting buffer of the layer update (nsed (nlay - 3), threads)
  Array<float> zbaval;          // working bed of avalanching (ncellsD) [m]
  Array<float, 2> eaval;        // face exchanges of avalanching (nmaxfaces, ncellsD) [m]
  Array<int> avalcut;           // 1: the cell's losses of this iteration stop at its hard bottom (ncellsD)
  float dryerosfrac = 0.5f;     // largest share of a wet cell's erosion moved to dry banks [-]
  float dryslopemin = 0.2f;     // bank slope at and below which a dry neighbour takes nothing [-]
  float dryslopemax = 0.5f;     // bank slope from which a dry neighbour takes its full weight [-]

  // ---- Budgets (0..nsed) ------------------------------------------------------------------
  std::vector<SED_BUDGET> budstep, budstep2, budtotal;
  std::vector<double> budsusp0; // suspension before the first budgeted step [m^3]; empty until then
  Array<double> zbbud0;         // bed held before the first budgeted step [m]
};

// Option-name tables shared by the card reader and the summary; a code is a
// position in its table.
inline constexpr std::array<const char*, 5> kSedModelNames = {"NET", "A-D", "EXNER", "WATANABE", "LUND_DRUX"};
inline constexpr std::array<const char*, 6> kCapacityNames = {"LUND-DRUX", "VAN_RIJN", "WATANABE",
                                                              "SOULSBY",   "WU",       "CSHORE"};
inline constexpr std::array<const char*, 6> kHidExpNames = {"NONE", "EGIAZAROFF", "PARKER",
                                                            "WU",   "ASHIDA_MICHIUE", "HAYASHI"};  // 0..5
inline constexpr std::array<const char*, 4> kBedSlopeNames = {"NONE", "DEY", "BAILARD", "WU"};  // 0..3
inline constexpr std::array<const char*, 6> kAdaptTotNames = {"CONSTANT_LENGTH",  "CONSTANT_TIME",
                                                              "SPATIAL_LENGTH",   "CONSTANT_EROS_DEPO_LENGTH",
                                                              "MAX_BED_SUSP_LENGTH", "WGHT_AVG_BED_SUSP_LENGTH"};
inline constexpr std::array<const char*, 5> kAdaptBedNames = {"CONSTANT_LENGTH", "CONSTANT_TIME", "SPATIAL_LENGTH",
                                                              "CONSTANT_EROS_DEPO_LENGTH", "DEPTH_DEPENDANT"};
inline constexpr std::array<const char*, 8> kAdaptSusNames = {
    "CONSTANT_LENGTH",   "CONSTANT_TIME", "CONSTANT_ALPHA", "CONSTANT_EROS_DEPO_LENGTH",
    "ARMANINI_DISILVIO", "LIN",           "GALLAPPATTI",    "XBEACH"};
inline constexpr std::array<const char*, 2> kConcProfileNames = {"EXPONENTIAL", "ROUSE"};
inline constexpr std::array<const char*, 4> kThickNames = {"NONE", "CONSTANT", "LAYER_THICKNESS",
                                                           "LAYER_DATASET"};  // 0..3
inline constexpr std::array<const char*, 7> kCompNames = {"NONE",        "D50_SIGMA",        "D16_D50_D84",
                                                          "D35_D50_D90", "SIZE_CLASS_FRACTIONS",
                                                          "FRACTIONS_DATASET", "PERCENTILES"};  // 0..6

}  // namespace zeb
