// A card file written into the test's directory and read by the card pass of
// the program (defaults, every card reader, the advanced file, the values
// resolved after the pass), with two boundary-ID files beside it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/model.h"
#include "core/run_stopped.h"
#include "main/drivers.h"
#include "support/run_program.h"

namespace zeb::bnd_test {

class CardPass : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zeb::test::fresh_dir("case");
    zeb::test::write_file(dir + "/a.bid", "1\n");
    zeb::test::write_file(dir + "/b.bid", "1\n");
  }
  // Reads the card text; the screen output is kept in `screen`.
  Model& pass(const std::string& text) {
    prepare(text);
    ::testing::internal::CaptureStdout();
    try {
      read_card_files(*m);
    } catch (...) {
      screen = ::testing::internal::GetCapturedStdout();
      throw;
    }
    screen = ::testing::internal::GetCapturedStdout();
    return *m;
  }
  // Reads card text that must stop the run; returns what was written.
  std::string stops(const std::string& text) {
    prepare(text);
    ::testing::internal::CaptureStdout();
    try {
      read_card_files(*m);
    } catch (const RunStopped&) {
      return ::testing::internal::GetCapturedStdout();
    }
    screen = ::testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "the run did not stop:\n" << text;
    return "";
  }
  // One boundary block around the given lines, on string 1 of a.bid.
  static std::string block(const std::string& body) {
    return "BOUNDARY_BEGIN\n  CELLSTRING a.bid 1\n" + body + "BOUNDARY_END\n";
  }

  std::string dir;
  std::string screen;
  std::unique_ptr<Model> m;

 private:
  void prepare(const std::string& text) {
    m = std::make_unique<Model>();
    m->run.flowpath = dir + "/";
    m->run.ctlfile = dir + "/case.zbcards";
    m->run.casename = "case";
    m->run.dgfile = dir + "/ZEB_DIAG.txt";
    zeb::test::write_file(m->run.dgfile, "");
    m->log.start(m->run.dgfile);
    zeb::test::write_file(m->run.ctlfile, text);
  }
};

}  // namespace zeb::bnd_test
