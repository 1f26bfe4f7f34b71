/*
 * Plays a child role when started with `--child` and a role, otherwise runs the tests.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "child_process.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    return windows_tests::RunChild(argv[2], argc >= 4 ? argv[3] : "");
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
