/*
 * Checks the seeded generator through nextInt alone: one seed repeats a pinned sequence, two seeds
 * diverge, bounded draws stay in range and spread evenly, and a bound of zero or less yields zero.
 */
#include <gtest/gtest.h>

#include <QList>

#include "app/utils/zm_random.h"

using zm::ZmRandom;

// Variants are rebuilt from their seed, so the sequence of a seed must never
// change between builds, machines or compilers.
TEST(ZmRandom, SeedGivesAFixedSequence) {
    ZmRandom a(20240901);
    QList<int> draws;
    for (int i = 0; i < 8; ++i) draws.append(a.nextInt(1000));
    ZmRandom b(20240901);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b.nextInt(1000), draws[i]);
    EXPECT_EQ(draws, (QList<int>{664, 775, 509, 51, 509, 951, 827, 263}));
}

TEST(ZmRandom, DifferentSeedsDiffer) {
    ZmRandom a(1), b(2);
    int same = 0;
    // Two 30-bit draws agree by chance about once in a billion, so a second match in 32 pairs
    // would mean related streams.
    for (int i = 0; i < 32; ++i) same += a.nextInt(1 << 30) == b.nextInt(1 << 30);
    EXPECT_LT(same, 2);
}

TEST(ZmRandom, BoundedDrawStaysBelowTheBoundAndReachesEveryValue) {
    ZmRandom r(7);
    for (int bound : {1, 2, 3, 5, 7, 100, 0x7fffffff}) {
        for (int i = 0; i < 2000; ++i) {
            const int v = r.nextInt(bound);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, bound);
        }
    }
    QList<int> seen(6, 0);
    for (int i = 0; i < 6000; ++i) ++seen[r.nextInt(6)];
    for (int count : seen) {
        // 6000 draws over six values average 1000 each with a deviation near 29, so 150 either way
        // is about five deviations.
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(ZmRandom, NonPositiveBoundGivesZero) {
    ZmRandom r(3);
    EXPECT_EQ(r.nextInt(0), 0);
    EXPECT_EQ(r.nextInt(-5), 0);
}
