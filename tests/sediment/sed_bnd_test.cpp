// Sediment boundary drivers read from KOVA property groups written in the
// test: flux and source cell strings of the cards and open boundaries whose
// cell-string group carries a sediment series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sediment/sed_bed_fixture.h"
#include "sediment/sed_init.h"

using namespace zeb;
using zeb::test::KovaGroup;
using zeb::test::SedSetup;

namespace {

// Switches sediment on. The tests put this card first by way of kThree.
const std::string kOn = "CALC_SEDIMENT_TRANSPORT ON";
// Three size classes with equal shares. A group may then give one Sediment series for all classes
// together or Sediment_1 to Sediment_3, and two numbered series are too few.
const std::vector<std::string> kThree = {kOn, "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4",
                                         "SEDIMENT_SIZE_CLASS_FRACTIONS 3 1 1 1"};

// Takes its first list by value, so adding a test's own card leaves the shared kThree unchanged.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(SedBnd, FluxCellStringOfFullGridCellsWithItsFaces) {
  SedSetup s("sed_bnd_flux");
  const std::string f = s.q.path("sed.h5");
  // The west column of a 3 x 3 grid, by full-grid number.
  zeb::test::kova_groups(f, {{"Strings/West", {{"Sed_Times", {0.0f, 1.0f}}, {"Sediment", {2.0f, 4.0f}}}, {1, 4, 7}}});
  // The card gives the bare file name while the group was written through the full path f, so this
  // also checks that the name is looked up in the test's directory.
  s.init(with(kThree, {"SEDIMENT_FLUX_CELLSTRING \"sed.h5\" \"Strings/West\""}), 3, 3);
  const auto& sed = s.m.sed;
  ASSERT_EQ(sed.nsedstr, 1);
  EXPECT_EQ(sed.nsedfluxdrv, 1);
  const auto& d = sed.sed_str[0];
  // One series for three classes gives itype 1, and its values stand in column 1 of val: val(2, 1)
  // is the rate at the second time, 4.
  EXPECT_EQ(d.itype, 1);
  EXPECT_EQ(d.ntimes, 2);
  EXPECT_FLOAT_EQ(d.val(2, 1), 4.0f);
  ASSERT_EQ(d.ncells, 3);
  for (int j = 1; j <= 3; ++j) {
    // The grid has three cells per row, so j = 1, 2, 3 gives full-grid cells 1, 4 and 7. The
    // driver must hold them as active cell numbers, hence the map.
    EXPECT_EQ(d.cells(j), s.m.geo.mapfull2act(1 + 3 * (j - 1)));
    EXPECT_EQ(d.faces(j), 4) << "the west face";
    EXPECT_GT(s.m.geo.cell2cell(d.faces(j), d.cells(j)), s.m.geo.ncells) << "a dummy cell behind the face";
  }
  // One row per driver and one column per class, although this driver has a single series: its
  // total is still split among the three classes.
  EXPECT_EQ(sed.qsedstr.size(1), 1);
  EXPECT_EQ(sed.qsedstr.size(2), 3);
}

TEST(SedBnd, BoundaryStringsFluxBeforeTidalWithSeriesPerClass) {
  SedSetup s("sed_bnd_boundaries");
  const std::string f = s.q.path("bid.h5");
  // Tide and River are written without a cell list; their drivers have to take cells and faces
  // from the boundaries set up below. Quiet is the reverse, with a cell but no series.
  zeb::test::kova_groups(f, {{"Tide", {{"Sed_Times", {0.0f, 2.0f}}, {"Sediment", {1.0f, 1.0f}}}, {}},
                             {"River",
                              {{"Sed_Times", {0.0f, 2.0f}},
                               {"Sediment_1", {1.0f, 1.0f}},
                               {"Sediment_2", {2.0f, 2.0f}},
                               {"Sediment_3", {3.0f, 3.0f}}},
                              {}},
                             {"Quiet", {}, {1}}});
  // The boundaries must be in the model before SED_INIT runs, because it builds the drivers from
  // them; so the setup is only prepared here and SED_INIT is called by hand.
  s.prepare(kThree, 3, 1);
  auto& bnd = s.m.bnd;
  TH_TYPE th;
  th.bidfile = f;
  th.bidpath = "Tide";
  th.ncells = 1;
  th.cells = Array<int>(1);
  th.faces = Array<int>(1);
  th.cells(1) = 3;
  th.faces(1) = 2;
  bnd.bnd_th.push_back(th);
  Q_TYPE q;
  q.bidfile = f;
  q.bidpath = "River";
  q.ncells = 1;
  q.cells = Array<int>(1);
  q.faces = Array<int>(1);
  q.cells(1) = 1;
  q.faces(1) = 4;
  bnd.bnd_q.push_back(q);
  H_TYPE h;  // a group without a series: no driver
  h.bidfile = f;
  h.bidpath = "Quiet";
  bnd.bnd_h.push_back(h);
  SED_INIT(s.m);
  const auto& sed = s.m.sed;
  // Three boundaries give two drivers, since Quiet adds none.
  ASSERT_EQ(sed.nsedstr, 2);
  // River has a series per class, which gives itype 2, and val(1, 3) is its third class at the
  // first time.
  EXPECT_EQ(sed.sed_str[0].itype, 2);  // the flux boundary first
  EXPECT_FLOAT_EQ(sed.sed_str[0].val(1, 3), 3.0f);
  EXPECT_EQ(sed.sed_str[0].faces(1), 4);
  EXPECT_EQ(sed.sed_str[1].itype, 1);
  EXPECT_EQ(sed.sed_str[1].cells(1), 3);
}

TEST(SedBnd, SourceStringsAreReadWithAWarning) {
  SedSetup s("sed_bnd_source");
  const std::string f = s.q.path("src.h5");
  // The east end of the row of three cells: its one open face is the east face.
  zeb::test::kova_groups(f, {{"Src", {{"Sed_Times", {0.0f}}, {"Sediment", {5.0f}}}, {3}}});
  s.prepare(with(kThree, {"SEDIMENT_SOURCE_CELLSTRING \"src.h5\" \"Src\""}), 3, 1);
  const auto lines = s.q.new_log_lines([&] { SED_INIT(s.m); });
  EXPECT_EQ(lines, SedSetup::as_logged("WARNING", {"Sediment source cell strings are read but not applied",
                                                   "  Source strings: 1"}));
  ASSERT_EQ(s.m.sed.nsedstr, 1);
  // A source string counts in nsedstr but not in nsedfluxdrv, and it has itype 3 although it holds
  // a single series like the itype 1 drivers.
  EXPECT_EQ(s.m.sed.nsedfluxdrv, 0);
  EXPECT_EQ(s.m.sed.sed_str[0].itype, 3);
}

TEST(SedBnd, BadDriverInputStops) {
  struct Case {
    std::string name;
    std::vector<KovaGroup> groups;
    std::vector<std::string> want;  // the first error lines
  };
  // Each group set spoils one thing about the group S named on the card. A group without a series
  // stops the run here, whereas a boundary's group without one is passed over.
  const std::vector<Case> cases = {
      {"missing_class",
       {{"S", {{"Sed_Times", {0.0f, 1.0f}}, {"Sediment_1", {1.0f, 1.0f}}, {"Sediment_2", {1.0f, 1.0f}}}, {1}}},
       {" ERROR: Invalid input format for sediment boundary condition", "   File: <f>", "   Group: S"}},
      {"no_series", {{"S", {{"Other", {1.0f}}}, {1}}},
       {" ERROR: Sediment cell string without a series", "   File: <f>", "   Group: S", "   Property: Sed_Times"}},
      {"no_group", {{"T", {{"Sed_Times", {0.0f}}, {"Sediment", {1.0f}}}, {1}}},
       {" ERROR: Could not open sediment cell-string group", "   File: <f>", "   Group: S",
        "   Property: Sed_Times"}},
      {"no_cells", {{"S", {{"Sed_Times", {0.0f}}, {"Sediment", {1.0f}}}, {}}},
       {" ERROR: Could not read sediment cell string", "   File: <f>", "   Group: S", "   Property: Cells",
        "   The group has no property Cells."}},
      // Cell numbers stored as reals: the message says what the property holds.
      {"cells_as_reals", {{"S", {{"Sed_Times", {0.0f}}, {"Sediment", {1.0f}}, {"Cells", {1.0f, 4.0f}}}, {}}},
       {" ERROR: Could not read sediment cell string", "   File: <f>", "   Group: S", "   Property: Cells",
        "   It holds real numbers, 2 values; the cells of a string are integers (full-grid cell numbers)."}},
      {"times_back", {{"S", {{"Sed_Times", {1.0f, 0.0f}}, {"Sediment", {1.0f, 1.0f}}}, {1}}},
       {" ERROR: Sediment series times must increase", "   File: <f>", "   Group: S", "   Property: Sed_Times"}},
  };
  for (const auto& c : cases) {
    SedSetup s("sed_bnd_bad_" + c.name);
    const std::string f = s.q.path("sed.h5");
    zeb::test::kova_groups(f, c.groups);
    s.prepare(with(kThree, {"SEDIMENT_FLUX_CELLSTRING \"sed.h5\" \"S\""}), 3, 1);
    auto stop = s.q.stop_lines([&] { SED_INIT(s.m); });
    std::vector<std::string> want = c.want;
    // The case table cannot know the file's path, which depends on the directory of each case, so
    // <f> is filled in here.
    for (auto& l : want)
      if (auto p = l.find("<f>"); p != std::string::npos) l.replace(p, 3, f);
    // Checked before the resize, which would otherwise pad a short message with empty lines. Lines
    // after the expected ones are cut off and not compared.
    ASSERT_GE(stop.size(), want.size()) << c.name;
    stop.resize(want.size());
    EXPECT_EQ(stop, want) << c.name;
  }
  // A flux file that does not exist.
  SedSetup s("sed_bnd_nofile");
  s.prepare(with(kThree, {"SEDIMENT_FLUX_CELLSTRING \"none.h5\" \"S\""}), 3, 1);
  const auto stop = s.q.stop_lines([&] { SED_INIT(s.m); });
  // Guards the access to stop[0] below, should the run not stop.
  ASSERT_FALSE(stop.empty());
  EXPECT_EQ(stop[0], " ERROR: Could not find sediment boundary flux file: " + s.q.dir + "/none.h5");
}
