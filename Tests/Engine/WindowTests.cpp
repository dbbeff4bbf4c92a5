// How many threads the window gives Mesa's software rasteriser when the environment names none: every
// core the game may run on, up to the most the driver starts.
#include "Render/Window.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace
{
TEST(SoftwareRasterThreadsTest, EveryCoreUpToSixteen)
{
    struct FCase
    {
        int32 Cores;
        int32 Threads;
    };
    for (const FCase& Case : {FCase{1, 1}, FCase{3, 3}, FCase{15, 15}, FCase{16, 16}, FCase{64, 16}})
    {
        EXPECT_EQ(SoftwareRasterThreads::ForCores(Case.Cores), Case.Threads) << Case.Cores << " cores";
    }
}

// A game pinned to some of the machine's CPUs (by taskset, or a launcher) shares those among its
// threads, not the machine's.
TEST(SoftwareRasterThreadsTest, CountsOnlyTheCpusTheGameMayRunOn)
{
    cpu_set_t Whole;
    CPU_ZERO(&Whole);
    ASSERT_EQ(sched_getaffinity(0, sizeof(Whole), &Whole), 0);
    const int32 All = CPU_COUNT(&Whole);
    EXPECT_EQ(SoftwareRasterThreads::UsableCores(), All);
    for (const int32 Keep : {1, 2})
    {
        if (Keep > All)
        {
            continue;
        }
        cpu_set_t Pinned;
        CPU_ZERO(&Pinned);
        for (int32 Cpu = 0, Kept = 0; Cpu < CPU_SETSIZE && Kept < Keep; ++Cpu)
        {
            if (CPU_ISSET(Cpu, &Whole))
            {
                CPU_SET(Cpu, &Pinned);
                ++Kept;
            }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof(Pinned), &Pinned), 0);
        EXPECT_EQ(SoftwareRasterThreads::UsableCores(), Keep);
        ASSERT_EQ(sched_setaffinity(0, sizeof(Whole), &Whole), 0);
    }
}
} // namespace
