// Tests of the bank layout; filled as the layout is built.
#include <gtest/gtest.h>
