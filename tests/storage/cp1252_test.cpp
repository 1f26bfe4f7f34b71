/*
 * Checks that a plain ASCII letter counts as Windows-1252 text.
 */
#include <gtest/gtest.h>
#include "storage/records.h"
TEST(Cp1252, Placeholder) { EXPECT_TRUE(storage::IsCp1252Text("a")); }
