#include <gtest/gtest.h>

TEST(DialogLayoutsTestPlaceholder, Builds) { SUCCEED(); }
