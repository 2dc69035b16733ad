// Output files: what a cold start may remove, and why a file cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/output_files.h"
#include "support/run_program.h"

namespace fs = std::filesystem;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::write_file;

// Entries that must stay are not failures: the call has to return true and leave the problem text
// empty for a directory, a FIFO, a symlink and an absent name alike.
TEST(OutputFiles, OnlyRegularFilesAreRemoved) {
  const std::string dir = fresh_dir("remove");
  write_file(dir + "/old.h5", "earlier run");
  fs::create_directories(dir + "/outdir");
  ASSERT_EQ(::mkfifo((dir + "/pipe.h5").c_str(), 0644), 0);
  fs::create_symlink(dir + "/outdir", dir + "/link_to_dir");
  struct Case {
    const char* name;
    bool removed;
  };
  for (const Case& c : {Case{"old.h5", true}, Case{"outdir", false}, Case{"pipe.h5", false},
                        Case{"link_to_dir", false}, Case{"absent.h5", false}}) {
    // Preset to a non-empty text, so the check for "" passes only if the call itself clears it.
    std::string problem = "unset";
    EXPECT_TRUE(zeb::remove_regular_file(dir + "/" + c.name, problem)) << c.name << ": " << problem;
    EXPECT_EQ(problem, "") << c.name;
    // symlink_status looks at the link itself, so link_to_dir is judged by its own entry and not
    // by the directory it points to.
    const bool there = fs::exists(fs::symlink_status(dir + "/" + c.name));
    // absent.h5 has removed = false yet was never there, so it needs its own exception; for outdir
    // the expression gives true, for old.h5 false.
    EXPECT_EQ(there, !c.removed && std::string(c.name) != "absent.h5") << c.name;
  }
}

TEST(OutputFiles, TheReasonAFileCannotBeWritten) {
  const std::string dir = fresh_dir("writable");
  write_file(dir + "/old.h5", "earlier run");
  fs::create_directories(dir + "/outdir");
  ASSERT_EQ(::mkfifo((dir + "/pipe.h5").c_str(), 0644), 0);
  struct Case {
    std::string name;
    std::string problem;  // empty: the file can be written
  };
  const Case cases[] = {
      {"old.h5", ""},
      {"new.h5", ""},
      {"outdir/new.h5", ""},
      {"outdir", "it is a directory"},
      {"pipe.h5", "it is not a regular file"},
      {"missing/new.h5", "the directory does not exist: " + dir + "/missing"},
      {"old.h5/new.h5", "not a directory: " + dir + "/old.h5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zeb::output_file_problem(dir + "/" + c.name), c.problem) << c.name;
  }
  // Asking leaves an existing file as it was and makes no new one.
  EXPECT_EQ(read_file(dir + "/old.h5"), "earlier run");
  EXPECT_FALSE(fs::exists(dir + "/new.h5"));
  EXPECT_FALSE(fs::exists(dir + "/outdir/new.h5"));
  // Without write permission on the directory (the superuser has it always).
  if (::geteuid() != 0) {
    fs::create_directories(dir + "/locked");
    // Read and execute without write still let the path be searched, so creating the file is what
    // gets refused.
    fs::permissions(dir + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(zeb::output_file_problem(dir + "/locked/new.h5"), "Permission denied");
    // EXPECT_EQ does not leave the test on failure, so the permissions are restored either way and
    // the directory can be emptied again.
    fs::permissions(dir + "/locked", fs::perms::owner_all);
  }
}
