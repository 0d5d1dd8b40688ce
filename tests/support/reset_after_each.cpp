// The main function of the unit-test programs.
#include "support/reset_after_each.h"

#include <gtest/gtest.h>

namespace {

class ResetAfterEach : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (testsupport::program_setup.reset_after_each != nullptr) testsupport::program_setup.reset_after_each();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Before the arguments are read, so that --gtest_death_test_style still rules.
  if (testsupport::program_setup.death_tests_in_fresh_process) GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEach);
  return RUN_ALL_TESTS();
}
