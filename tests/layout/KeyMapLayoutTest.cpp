#include <gtest/gtest.h>

TEST(KeyMapLayoutTestPlaceholder, Builds) { SUCCEED(); }
