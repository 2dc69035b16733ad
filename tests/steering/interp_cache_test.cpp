// The cached flow-wave interpolation coefficients: a first run builds and
// saves them, a second reads them back equal; the files hold the documented
// records, read here byte by byte; every change that makes a cache stale
// rebuilds it, and a rebuilt set equals one built without any cache.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/model.h"
#include "steering/steering.h"
#include "support/grids.h"

namespace zeb {
namespace {

namespace fs = std::filesystem;

// Settings of one run: the folder its two cache files live in, an edit applied to the prepared
// model, and the choice of flow grid. Two runs share a cache only when they are given the same
// folder.
struct CacheRun {
  std::string dir;
  // The default does nothing rather than being empty, because prepare calls it unconditionally and
  // calling an empty std::function throws.
  std::function<void(Model&)> change = [](Model&) {};
  bool mesh = false;  // the mixed mesh in place of the telescoping grid
};

// The telescoping grid under a turned wave grid reaching past it.
void prepare(Model& m, const CacheRun& s) {
  if (s.mesh) testgrids::mixed_mesh(m);
  else testgrids::telescoping(m);
  m.geo.gridmodnum = 3;
  m.geo.xorigin = 100.0f, m.geo.yorigin = 50.0f, m.geo.azimuth = 10.0f;
  auto& wg = m.wavegrid;
  wg.nwi = 24, wg.nwj = 20;
  wg.dx_wav.allocate(wg.nwi), wg.dy_wav.allocate(wg.nwj);
  wg.dx_wav.fill(9.0f), wg.dy_wav.fill(11.0f);
  wg.xorigin_wav = s.mesh ? -60.0f : 60.0f, wg.yorigin_wav = s.mesh ? -80.0f : 20.0f, wg.azimuth_wav = 25.0f;
  wg.flwavfile = s.dir + "/Intpcoef_flwav.bin";
  wg.wavflfile = s.dir + "/Intpcoef_wavfl.bin";
  // Both distances start at 1 m, and the tolerance cases of the stale-cache table are offsets from
  // this value.
  m.run.extrapmode_flwav = 1, m.run.extrapdist_flwav = 1.0f;
  m.run.extrapmode_wavfl = 1, m.run.extrapdist_wavfl = 1.0f;
  // The edit comes last so that it overrides the values set above and is in place before either
  // coefficient routine sees the model.
  s.change(m);
}

// What a run leaves to compare: its captured screen text, and the cell numbers and weights of both
// directions. Whether a set was calculated or read is known only from the printed text, so these
// tests depend on the wording of those messages.
struct Outcome {
  std::string out;
  Array<int, 3> cf;
  Array<float, 3> wf;
  Array<int, 2> cw;
  Array<float, 2> ww;
  bool built(const char* which) const { return out.find(std::string("Calculating ") + which) != std::string::npos; }
  bool read(const char* which) const { return out.find(std::string("Reading ") + which) != std::string::npos; }
};

// Each call works on a new Model, so nothing but the files in the run's folder can carry
// coefficients from one run to the next. The arrays are copied out because the model ends with the
// call.
Outcome run(const CacheRun& s) {
  Model m;
  prepare(m, s);
  testing::internal::CaptureStdout();
  INTERP_COEF_FLWAV(m);
  INTERP_COEF_WAVFL(m);
  Outcome o;
  // This also ends the capture, which has to happen before another run can start its own.
  o.out = testing::internal::GetCapturedStdout();
  o.cf = m.flowwavegrid.intpcell_flwav, o.wf = m.flowwavegrid.intpcoef_flwav;
  o.cw = m.wavegrid.intpcell_wavfl, o.ww = m.wavegrid.intpcoef_wavfl;
  return o;
}

// Compares the whole storage of each array with exact equality, floats included: a saved set must
// come back bit for bit, and a rebuilt one must not differ by rounding.
void expect_equal(const Outcome& a, const Outcome& b, const std::string& what) {
  EXPECT_EQ(a.cf.storage(), b.cf.storage()) << what;
  EXPECT_EQ(a.wf.storage(), b.wf.storage()) << what;
  EXPECT_EQ(a.cw.storage(), b.cw.storage()) << what;
  EXPECT_EQ(a.ww.storage(), b.ww.storage()) << what;
}

// Gives each test its own empty folder, named after the process and the test so that tests running
// side by side do not share caches, and makes it the working folder for the length of the test.
class InterpCache : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = (fs::temp_directory_path() / ("zeb_interp_cache_" + std::to_string(::getpid()) + "_" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    // Clears what an earlier process with the same number may have left, since an old cache would
    // turn an expected build into a read.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    home_ = fs::current_path();
    fs::current_path(dir_);  // the mesh builder writes its map into the working folder
  }
  void TearDown() override {
    // Leaves the folder before deleting it; the saved path also gives the next test a working
    // folder that exists.
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  std::string dir_;
  fs::path home_;
};

// Reads the file unformatted, so no byte is skipped or translated; a file that cannot be opened
// gives an empty vector.
std::vector<unsigned char> bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
// Joins four bytes, lowest first, so 0A 00 00 00 gives 10. The top byte is made unsigned before
// its shift, as 128 or more shifted by 24 does not fit a signed int. The caller must keep at + 3
// inside the vector.
std::uint32_t word(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// Copies the bit pattern instead of converting the number, which keeps the comparison with the
// weights in memory exact.
float real(const std::vector<unsigned char>& b, std::size_t at) {
  const std::uint32_t u = word(b, at);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

TEST_F(InterpCache, FirstRunSavesSecondReadsTheSame) {
  const CacheRun s{dir_};
  const Outcome first = run(s);
  EXPECT_TRUE(first.built("flow-to-wave")) << first.out;
  EXPECT_NE(first.out.find("Saving flow-to-wave interpolation coefficients"), std::string::npos);
  EXPECT_NE(first.out.find("   Extrapolation distance:     1.000 m"), std::string::npos) << first.out;
  EXPECT_TRUE(first.built("wave-to-flow"));
  EXPECT_NE(first.out.find("Saving wave-to-flow interpolation coefficients"), std::string::npos);
  const Outcome second = run(s);
  EXPECT_TRUE(second.read("flow-to-wave interpolation coefficients")) << second.out;
  EXPECT_TRUE(second.read("wave-to-flow interpolation coefficients")) << second.out;
  EXPECT_FALSE(second.built("flow-to-wave"));
  EXPECT_FALSE(second.built("wave-to-flow"));
  expect_equal(first, second, "read back");
}

// The records, decoded here from the bytes: markers, header, and every node
// record against the coefficients in memory, to the last byte of the file.
TEST_F(InterpCache, FilesHoldTheDocumentedRecords) {
  const CacheRun s{dir_};
  const Outcome o = run(s);
  // This model is prepared but never run; it only supplies the cell counts expected in the header.
  Model m;
  prepare(m, s);
  const auto b = bytes(dir_ + "/Intpcoef_flwav.bin");
  std::size_t at = 0;
  // Checks the byte count before and after one record, returns where its payload starts and moves
  // at to the next record. From at = 0, record(4) checks bytes 0 and 8, returns 4 and leaves at =
  // 12. Calls must therefore follow the file's order, one per record.
  auto record = [&](std::uint32_t nbytes) {
    EXPECT_EQ(word(b, at), nbytes) << "leading marker at byte " << at;
    EXPECT_EQ(word(b, at + 4 + nbytes), nbytes) << "trailing marker at byte " << at;
    const std::size_t payload = at + 4;
    at += nbytes + 8;
    return payload;
  };
  EXPECT_EQ(word(b, record(4)), 10u) << "version";
  EXPECT_EQ(word(b, record(4)), 3u) << "grid modification number";
  std::size_t p = record(16);
  EXPECT_EQ(static_cast<int>(word(b, p)), m.geo.ncells);
  EXPECT_EQ(static_cast<int>(word(b, p + 4)), m.geo.ncellsD);
  EXPECT_EQ(word(b, p + 8), 24u);
  EXPECT_EQ(word(b, p + 12), 20u);
  EXPECT_EQ(real(b, record(4)), 1.0f) << "distance";
  EXPECT_EQ(word(b, record(4)), 4u) << "nmaxcellnode";
  p = record(24);
  EXPECT_EQ(real(b, p), 60.0f) << "fingerprint: wave origin";
  EXPECT_EQ(real(b, p + 12), 24 * 9.0f) << "fingerprint: sum of the column widths";
  int boundary_nodes = 0;
  // The second index runs fastest, as in the file; swapping the loops would pair records with the
  // wrong nodes.
  for (int i = 1; i <= 24; ++i)
    for (int j = 1; j <= 20; ++j) {
      const int k = static_cast<int>(word(b, record(4)));
      EXPECT_EQ(k, o.cf(0, i, j));
      // A count of zero or less still comes with one cell and one weight, so the two records after
      // it are never empty: a count of -1 gives n = 1 and payloads of 4 bytes.
      const int n = std::max(k, 1);
      boundary_nodes += k <= 0;
      // The declarators are evaluated left to right, so the cell record is consumed before the
      // weight record.
      const std::size_t pc = record(4 * n), pw = record(4 * n);
      for (int e = 0; e < n; ++e) {
        EXPECT_EQ(static_cast<int>(word(b, pc + 4 * e)), o.cf(e + 1, i, j));
        EXPECT_EQ(real(b, pw + 4 * e), o.wf(e + 1, i, j));
      }
    }
  EXPECT_GT(boundary_nodes, 0) << "off-grid nodes store one cell and one weight";
  EXPECT_EQ(at, b.size());

  const auto c = bytes(dir_ + "/Intpcoef_wavfl.bin");
  // The header takes 12 + 12 + 24 + 12 + 32 = 92 bytes, markers included. Each cell then adds 40:
  // two node indices in 8 + 8 bytes and four weights in 16 + 8.
  ASSERT_EQ(c.size(), 12 + 12 + 24 + 12 + 32 + static_cast<std::size_t>(m.geo.ncellsD) * (8 + 8 + 16 + 8));
  EXPECT_EQ(word(c, 4), 7u) << "version";
  EXPECT_EQ(real(c, 12 + 12 + 24 + 4), 1.0f) << "distance";
  const std::size_t first_cell = 12 + 12 + 24 + 12 + 32;
  EXPECT_EQ(static_cast<int>(word(c, first_cell + 4)), o.cw(1, 1));
  EXPECT_EQ(static_cast<int>(word(c, first_cell + 8)), o.cw(2, 1));
  // The index record of the first cell fills 16 bytes and the weight record opens with a 4-byte
  // marker, so the first weight lies 20 bytes in.
  EXPECT_EQ(real(c, first_cell + 20), o.ww(1, 1));
}

// Each change, after a first run has saved both caches: which cache is
// read and which rebuilt; every rebuilt set equals one built without cache.
TEST_F(InterpCache, StaleCachesAreRebuilt) {
  // One row of the table: change edits the model of the second run, damage edits the files between
  // the runs, and the flags say which cache that run should still accept. Either function may be
  // empty.
  struct Change {
    std::string name;
    std::function<void(Model&)> change;
    std::function<void(const std::string&)> damage;
    bool flwav_read, wavfl_read;
  };
  const std::vector<Change> table = {
      {"nothing", {}, {}, true, true},
      {"grid modification number", [](Model& m) { m.geo.gridmodnum = 4; }, {}, false, false},
      {"flow-to-wave distance 0.0009 m", [](Model& m) { m.run.extrapdist_flwav = 1.0009f; }, {}, true, true},
      {"flow-to-wave distance 0.001 m", [](Model& m) { m.run.extrapdist_flwav = 1.001f; }, {}, false, true},
      {"wave-to-flow distance 0.00009 m", [](Model& m) { m.run.extrapdist_wavfl = 1.00009f; }, {}, true, true},
      {"wave-to-flow distance 0.0001 m", [](Model& m) { m.run.extrapdist_wavfl = 1.0001f; }, {}, true, false},
      {"wave origin moved", [](Model& m) { m.wavegrid.xorigin_wav += 1.0f; }, {}, false, false},
      {"wave grid turned", [](Model& m) { m.wavegrid.azimuth_wav += 1.0f; }, {}, false, false},
      {"a cell centre moved", [](Model& m) { m.geo.x(7) += 0.5f; }, {}, false, false},
      {"flow grid turned", [](Model& m) { m.geo.azimuth += 1.0f; }, {}, false, false},
      {"truncated files", {},
       [](const std::string& dir) {
         // Two thirds of the length keeps the header whole and cuts into the node or cell records.
         for (const char* f : {"/Intpcoef_flwav.bin", "/Intpcoef_wavfl.bin"})
           fs::resize_file(dir + f, fs::file_size(dir + f) * 2 / 3);
       },
       false, false},
      {"a cell out of range", {},
       [](const std::string& dir) {
         // The first cell of the first node, and the node pair of the first cell.
         std::fstream f(dir + "/Intpcoef_flwav.bin", std::ios::in | std::ios::out | std::ios::binary);
         // The header's six records take 104 bytes and the first node's count record 12 more; past
         // the next leading marker, the first cell number is at byte 120. Opening for both input
         // and output keeps the rest of the file, where output alone would empty it.
         f.seekp(12 + 12 + 24 + 12 + 12 + 32 + 12 + 4);
         const std::int32_t bad = 1 << 20;
         f.write(reinterpret_cast<const char*>(&bad), 4);
         std::fstream g(dir + "/Intpcoef_wavfl.bin", std::ios::in | std::ios::out | std::ios::binary);
         // This header has no record for the largest cell count, so it is 92 bytes long and the
         // first index is at byte 96. Both streams close when the function returns, which puts the
         // bytes on disk before the next run.
         g.seekp(12 + 12 + 24 + 12 + 32 + 4);
         g.write(reinterpret_cast<const char*>(&bad), 4);
       },
       false, false},
  };
  for (const auto& t : table) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Saves both caches from the unchanged set-up, the state each row departs from.
    run(CacheRun{dir_});
    if (t.damage) t.damage(dir_);
    CacheRun changed{dir_};
    // An empty entry must not replace the default that does nothing, or prepare would throw.
    if (t.change) changed.change = t.change;
    const Outcome o = run(changed);
    // A damaged file passes its header, so its reading starts (and is
    // reported) before the damage is met.
    EXPECT_EQ(o.built("flow-to-wave"), !t.flwav_read) << t.name << "\n" << o.out;
    EXPECT_EQ(o.built("wave-to-flow"), !t.wavfl_read) << t.name << "\n" << o.out;
    if (!t.damage) {
      EXPECT_EQ(o.read("flow-to-wave"), t.flwav_read) << t.name;
      EXPECT_EQ(o.read("wave-to-flow"), t.wavfl_read) << t.name;
    }
    // Against a run with no cache at all.
    const std::string fresh = dir_ + "/fresh";
    fs::create_directories(fresh);
    // The same change in an empty folder forces both sets to be calculated.
    CacheRun none{fresh, changed.change};
    const Outcome ref = run(none);
    // The skipped rows also miss the third run below. When only one distance goes past its
    // tolerance, the other set is read, and it must still match because its own inputs did not
    // change.
    if (t.flwav_read && t.wavfl_read && t.name != "nothing") continue;  // distances within tolerance differ in the taper
    expect_equal(o, ref, t.name);
    // And the rebuilt caches now read back.
    const Outcome again = run(changed);
    EXPECT_TRUE(again.read("flow-to-wave") && again.read("wave-to-flow")) << t.name << "\n" << again.out;
  }
}

// On a mesh the mesh builders fill the same records (eight cells a node).
TEST_F(InterpCache, MeshCoefficientsRoundTrip) {
  CacheRun s{dir_};
  s.mesh = true;
  const Outcome first = run(s);
  EXPECT_TRUE(first.built("flow-to-wave") && first.built("wave-to-flow")) << first.out;
  EXPECT_EQ(first.cf.ubound(1), 8);
  const auto b = bytes(dir_ + "/Intpcoef_flwav.bin");
  // Four records of 12, 12, 24 and 12 bytes come first, so this value is at byte 64.
  EXPECT_EQ(word(b, 12 + 12 + 24 + 12 + 4), 8u) << "nmaxcellnode";
  const Outcome second = run(s);
  EXPECT_TRUE(second.read("flow-to-wave") && second.read("wave-to-flow")) << second.out;
  expect_equal(first, second, "mesh read back");
}

TEST_F(InterpCache, AnUnwritableCacheWarnsAndTheRunGoesOn) {
  // The folder is never created, so neither cache file can be opened for reading or writing.
  CacheRun s{dir_ + "/no/such/folder"};
  const Outcome o = run(s);
  EXPECT_NE(o.out.find("WARNING: Could not save the interpolation coefficients"), std::string::npos) << o.out;
  // The test's own folder is still empty here, so this reference is calculated too.
  const Outcome ref = run(CacheRun{dir_});
  expect_equal(o, ref, "built without a cache");
}

}  // namespace
}  // namespace zeb
