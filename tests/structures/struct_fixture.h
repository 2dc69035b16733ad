// Structure tests: a model with the flow and structure defaults and a log of
// its own, and the card loop of the structure and flow card readers over
// lines held in memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "main/subsystems.h"
#include "support/run_program.h"

namespace zeb::structtest {

inline std::unique_ptr<Model> card_model() {
  auto m = std::make_unique<Model>();
  m->run.dgfile = zeb::test::fresh_dir("log") + "/ZEB_DIAG.txt";
  m->log.start(m->run.dgfile);
  FLOW_DEFAULT(*m);
  STRUCT_DEFAULT(*m);
  return m;
}

// What a card pass left: the cards no reader took, the console output, and
// the message of a stop ("" when the pass ran to its end).
struct Pass {
  std::vector<std::string> left;
  std::string out;
  bool stopped = false;
};

// Offers every card to STRUCT_CARDS and then FLOW_CARDS, as the card loop does.
inline Pass read_cards(Model& m, const std::vector<std::string>& lines) {
  CardStream cs;
  cs.open_lines(lines, "test.zbcards");
  Pass p;
  std::string card;
  ::testing::internal::CaptureStdout();
  try {
    while (cs.next_card(card))
      if (!STRUCT_CARDS(m, cs, card) && !FLOW_CARDS(m, cs, card, false)) p.left.push_back(card);
  } catch (const RunStopped&) {
    p.stopped = true;
  }
  p.out = ::testing::internal::GetCapturedStdout();
  return p;
}

template <class T>
std::vector<T> values(const Array<T>& a) {
  std::vector<T> v;
  for (long i = a.lbound(1); i <= a.ubound(1); ++i) v.push_back(a(i));
  return v;
}

}  // namespace zeb::structtest
