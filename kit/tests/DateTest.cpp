/*
 * Checks exact Unix-second round trips, adding seconds and ordering of Date.
 */
#include "kit/Date.hpp"

#include <gtest/gtest.h>

TEST(Date, UnixConversionRoundTripsExactly)
{
    const tamble::Date d = tamble::Date::fromUnix(1765000000.25);
    EXPECT_DOUBLE_EQ(d.toUnix(), 1765000000.25);
    EXPECT_EQ((d + 1.5) - d, 1.5);
    EXPECT_LT(d, d + 0.001);
}
