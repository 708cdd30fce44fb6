// The host's own bypass (processBlockBypassed, which the LV2 client calls while the host holds
// the plug-in off) sounds exactly like the Bypass parameter, fades included, adds to it rather
// than replacing it, and never moves it.
#include "processor/ParameterIds.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
namespace ids = qn48::ids;
using kweptest::firstDifference;
using kweptest::Signal;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int stretch = static_cast<int> (0.1 * rate);

struct Case
{
    const char* name;
    bool bottomUp;
    bool parameterOnMeanwhile; // Bypass set as a parameter while the host holds the plug-in off
};

std::ostream& operator<< (std::ostream& os, const Case& c) { return os << c.name; }

const Case cases[] = {
    { "TopDown", false, false },
    { "TopDownParameterOnMeanwhile", false, true },
    { "BottomUp", true, false },
    { "BottomUpParameterOnMeanwhile", true, true },
};

// A processor that audibly works on the test tone: heavy compression in Top Down; in Bottom Up
// the tone is quiet enough to be lifted.
std::unique_ptr<kweptest::ProcessorHarness> working (bool bottomUp)
{
    if (bottomUp)
        return kweptest::bottomUpHarness (2, rate, blockSize);

    auto h = std::make_unique<kweptest::ProcessorHarness>();
    h->set (ids::threshold, -30.0f);
    h->set (ids::attack, 0.5f);
    h->prepare (rate, blockSize);
    return h;
}

Signal toneFor (bool bottomUp)
{
    return kweptest::sine (1000.0, rate, kweptest::fromDb (bottomUp ? -46.0f : -6.0f), stretch);
}

class HostBypassOfTheProcessor : public ::testing::TestWithParam<Case> {};

TEST_P (HostBypassOfTheProcessor, SoundsLikeTheBypassParameterAndLeavesItAlone)
{
    const auto& c = GetParam();
    auto byParameter = working (c.bottomUp);
    auto byHost = working (c.bottomUp);
    const auto tone = toneFor (c.bottomUp);

    ASSERT_EQ (firstDifference (byParameter->processCopies (tone, blockSize), byHost->processCopies (tone, blockSize)), -1);

    byParameter->set (ids::bypass, 1.0f);
    byHost->setHostBypass (true);

    if (c.parameterOnMeanwhile)
        byHost->set (ids::bypass, 1.0f);

    EXPECT_EQ (firstDifference (byParameter->processCopies (tone, blockSize), byHost->processCopies (tone, blockSize)), -1)
        << "while the host bypasses";
    EXPECT_EQ (byHost->get (ids::bypass), c.parameterOnMeanwhile ? 1.0f : 0.0f);

    // The host lets go: the parameter decides again.
    byHost->setHostBypass (false);

    if (! c.parameterOnMeanwhile)
        byParameter->set (ids::bypass, 0.0f);

    EXPECT_EQ (firstDifference (byParameter->processCopies (tone, blockSize), byHost->processCopies (tone, blockSize)), -1)
        << "after the host let go";
}

INSTANTIATE_TEST_SUITE_P (BothModes, HostBypassOfTheProcessor, ::testing::ValuesIn (cases),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

// A host that reactivates a plug-in it holds bypassed hears no processed signal fade in and out
// again: the processor starts where a fresh one whose Bypass parameter is on starts.
TEST (ReactivationUnderHostBypass, StartsBypassed)
{
    for (const bool bottomUp : { false, true })
    {
        auto byParameter = working (bottomUp);
        auto byHost = working (bottomUp);
        const auto tone = toneFor (bottomUp);

        byHost->setHostBypass (true);
        byHost->processCopies (tone, blockSize);
        byHost->prepare (rate, blockSize);

        byParameter->set (ids::bypass, 1.0f);
        byParameter->prepare (rate, blockSize);

        EXPECT_EQ (firstDifference (byParameter->processCopies (tone, blockSize), byHost->processCopies (tone, blockSize)), -1)
            << (bottomUp ? "Bottom Up" : "Top Down");
    }
}
} // namespace
