// KOVA files: recognition, the refusals with their codes, strong close, the
// open-object routines and the error list (HDF5 never prints).
#include <fstream>
#include <iterator>

#include "kova_test_util.h"
#include "kova/kova_core.h"

using namespace zeb;
using namespace kova_test;

namespace {

std::string bytes_of(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(KovaFile, CreatedFileReopensWithTypeAndVersion) {
  TempDir dir;
  const std::string file = dir.file("a.h5");
  int err = 0;
  hid_t fid = -1;
  KV_CREATE_FILE(file + "   ", false, fid, err);  // trailing blanks are not part of the name
  ASSERT_EQ(err, 1);
  KV_CLOSE_FILE(fid, err);
  EXPECT_EQ(err, 0);
  ASSERT_TRUE(std::filesystem::exists(file));

  KV_OPEN_FILE(file, false, fid, err);
  ASSERT_EQ(err, 1);
  float version = 0.0f;
  KV_GET_LIBRARY_VERSION_FILE(fid, version, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(version, 2.0f);
  KV_GET_LIBRARY_VERSION(version, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(version, 2.0f);
  KV_CLOSE_FILE(fid, err);

  // Read-only opening refuses writes.
  KV_OPEN_FILE(file, true, fid, err);
  ASSERT_EQ(err, 1);
  hid_t gid = -1;
  KV_CREATE_GENERIC_GROUP(fid, "g", gid, err);
  EXPECT_LT(err, 0);
  KV_CLOSE_FILE(fid, err);
}

TEST(KovaFile, RefusedOpeningsAndCreationsReturnTheirCodes) {
  TempDir dir;
  make_fixture(dir.str());
  std::ofstream(dir.file("text.h5")) << "not an HDF5 file\n";
  struct Case {
    std::string name;
    int code;
  };
  const Case cases[] = {
      {dir.file("missing.h5"), KV_ERR_NOT_HDF5},
      {dir.file("text.h5"), KV_ERR_NOT_HDF5},
      {dir.file("not_kova.h5"), KV_ERR_NOT_KOVA},  // no "File Type"
      {dir.file("kovax.h5"), KV_ERR_NOT_KOVA},     // longer text starting with Kova
      {dir.file("kov.h5"), KV_ERR_NOT_KOVA},       // first three letters only
  };
  for (const auto& c : cases) {
    const std::string before = bytes_of(c.name);
    hid_t fid = 12345;
    int err = 0;
    KV_OPEN_FILE(c.name, false, fid, err);
    EXPECT_EQ(err, c.code) << c.name;
    EXPECT_EQ(fid, -1) << c.name;
    EXPECT_EQ(bytes_of(c.name), before) << c.name;
  }
  // The refused HDF5 files were closed again: they can be removed and re-created.
  hid_t fid = -1;
  int err = 0;
  KV_CREATE_FILE(dir.file("kovax.h5"), true, fid, err);
  EXPECT_EQ(err, 1);
  KV_CLOSE_FILE(fid, err);

  // Creating over an existing file without overwrite fails and keeps it.
  const std::string fixture = dir.file("kova_fixture.h5");
  const std::string before = bytes_of(fixture);
  KV_CREATE_FILE(fixture, false, fid, err);
  EXPECT_LT(err, 0);
  EXPECT_EQ(fid, -1);
  EXPECT_EQ(bytes_of(fixture), before);
  // With overwrite it is replaced by an empty KOVA file.
  KV_CREATE_FILE(fixture, true, fid, err);
  EXPECT_EQ(err, 1);
  KV_CLOSE_FILE(fid, err);
  Inspection h = inspect(fixture);
  EXPECT_EQ(h.count("/Run1:group"), 0u);
  EXPECT_EQ(h["/File Type:data"], "['Kova']");
}

TEST(KovaFile, ClosingTheFileClosesWhatIsOpenInIt) {
  TempDir dir;
  int err = 0;
  hid_t fid = -1, g1 = -1, g2 = -1;
  KV_CREATE_FILE(dir.file("a.h5"), false, fid, err);
  KV_CREATE_GENERIC_GROUP(fid, "one", g1, err);
  KV_CREATE_GENERIC_GROUP(fid, "two", g2, err);
  int count = 0;
  KV_GET_NUM_OPEN_IDENTIFIERS(fid, count, err);
  EXPECT_EQ(count, 3);  // the file and two groups
  EXPECT_EQ(err, 3);
  KV_CLOSE_FILE(fid, err);
  EXPECT_EQ(err, 0);
  EXPECT_LE(H5Iis_valid(g1), 0);
  EXPECT_LE(H5Iis_valid(g2), 0);

  // KVI_CLOSE_OPEN_IDENTIFIERS closes the file identifier too.
  KV_OPEN_FILE(dir.file("a.h5"), false, fid, err);
  KV_OPEN_GROUP(fid, "one", g1, err);
  KVI_CLOSE_OPEN_IDENTIFIERS(fid, err);
  EXPECT_EQ(err, 1);
  EXPECT_LE(H5Iis_valid(g1), 0);
  EXPECT_TRUE(kova_error_list().empty());
  KV_CLOSE_FILE(fid, err);
  EXPECT_LT(err, 0);
}

TEST(KovaFile, HdfFailuresFillTheErrorListAndPrintNothing) {
  TempDir dir;
  int err = 0;
  hid_t fid = -1, gid = -1, pid = -1;
  testing::internal::CaptureStderr();
  KV_OPEN_FILE(dir.file("missing.h5"), false, fid, err);
  KV_CREATE_FILE(dir.file("a.h5"), false, fid, err);
  ASSERT_EQ(err, 1);
  EXPECT_TRUE(kova_error_list().empty());

  // Expected absences probed quietly record nothing.
  KV_CREATE_SCALAR_DATASET(fid, "d", "m", "Hours", -1, gid, err);
  KV_CREATE_PROPERTY_GROUP(gid, pid, err);
  bool exists = true;
  KV_DOES_PROP_W_NAME_EXIST(pid, "nullvalue", exists, err);
  EXPECT_FALSE(exists);
  EXPECT_EQ(err, 1);
  EXPECT_TRUE(kova_error_list().empty());

  // A real failure is recorded from HDF5's stack.
  hid_t missing = -1;
  KV_OPEN_GROUP(fid, "no/such/group", missing, err);
  EXPECT_LT(err, 0);
  ASSERT_GE(kova_error_list().size(), 3u);
  EXPECT_EQ(kova_error_list()[0].rfind("  #000: ", 0), 0u) << kova_error_list()[0];
  EXPECT_EQ(kova_error_list()[1].rfind("    major(", 0), 0u) << kova_error_list()[1];
  EXPECT_EQ(kova_error_list()[2].rfind("    minor(", 0), 0u) << kova_error_list()[2];

  // The list holds at most 256 lines; failures go on returning their status.
  for (int i = 0; i < 200; ++i) {
    KV_OPEN_GROUP(fid, "no/such/group", missing, err);
    EXPECT_LT(err, 0);
  }
  EXPECT_EQ(kova_error_list().size(), 256u);
  KV_CLOSE_FILE(fid, err);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(KovaFile, TextArgumentsLoseTrailingBlanksOnly) {
  EXPECT_EQ(kova::trim_text("  lead  "), "  lead");
  EXPECT_EQ(kova::trim_text("    "), "");
  TempDir dir;
  const std::string file = dir.file("t.h5");
  {
    KovaFile f(file, true);
    int err = 0;
    hid_t gid = -1;
    KV_CREATE_GENERIC_GROUP(f.id, "  lead  ", gid, err);
    EXPECT_EQ(err, 1);
  }
  Inspection h = inspect(file);
  EXPECT_EQ(h["/  lead:group"], "1");
}
