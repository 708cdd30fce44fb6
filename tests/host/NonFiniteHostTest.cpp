// A DAW's automation hands the built VST3 and LV2 a NaN for one block, then the old value
// again: the output is what the same input gives without it.
#include "tests/host/PluginLoader.h"
#include "tests/support/JuceTestEnvironment.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kwephost
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int badBlock = 8;
constexpr int totalBlocks = badBlock + 1 + 20;

struct Case
{
    Format format;
    bool bottomUp;
    const char* id; // a parameter whose NaN broke the output until the next preparation
};

std::ostream& operator<< (std::ostream& os, const Case& c)
{
    return os << formatName (c.format) << (c.bottomUp ? " BottomUp " : " TopDown ") << c.id;
}

// The first channel of a tone run through a fresh instance; with a bad value, the parameter
// takes NaN for one block and then the value it had.
std::vector<float> render (const Case& c, bool withNaN)
{
    juce::String error;
    auto plugin = loadPlugin (c.format, rate, blockSize, error);

    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }

    auto* mode = findParameter (*plugin, c.format, "mode");
    auto* parameter = findParameter (*plugin, c.format, c.id);

    if (mode == nullptr || parameter == nullptr)
    {
        ADD_FAILURE() << "parameters not found";
        return {};
    }

    mode->setValueNotifyingHost (c.bottomUp ? 1.0f : 0.0f);
    plugin->prepareToPlay (rate, blockSize);

    const auto tone = kweptest::sine (1000.0, rate, kweptest::fromDb (c.bottomUp ? -36.0f : -6.0f), blockSize);
    const auto old = parameter->getValue();
    std::vector<float> output;

    for (int block = 0; block < totalBlocks; ++block)
    {
        if (withNaN && block == badBlock)
            parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        else if (withNaN && block == badBlock + 1)
            parameter->setValueNotifyingHost (old);

        const auto out = runPlugin (*plugin, tone, 2, blockSize);
        output.insert (output.end(), out[0].begin(), out[0].end());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    plugin->releaseResources();
    return output;
}

class NonFiniteHost : public ::testing::TestWithParam<Case>
{
};

TEST_P (NonFiniteHost, ANaNForOneBlockChangesNothing)
{
    // JUCE's LV2 hosting asserts on the NaN it turns into the plain value it sends.
    const kweptest::ScopedFrameworkAssertions hostConvertsTheNaN ("juce_NormalisableRange.h");
    const auto clean = render (GetParam(), false);
    const auto withNaN = render (GetParam(), true);
    ASSERT_EQ (withNaN.size(), clean.size());

    for (size_t i = 0; i < clean.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (withNaN[i])) << "sample " << i;
        ASSERT_NEAR (withNaN[i], clean[i], 1.0e-6f) << "sample " << i << " (block " << i / blockSize << ")";
    }
}

std::vector<Case> cases()
{
    std::vector<Case> all;

    for (const auto format : allFormats)
    {
        all.push_back ({ format, false, "mix" });
        all.push_back ({ format, true, "upMix" });
    }

    return all;
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, NonFiniteHost, ::testing::ValuesIn (cases()),
                          [] (const auto& row) {
                              return std::string (formatName (row.param.format)) + (row.param.bottomUp ? "_BottomUp_" : "_TopDown_")
                                     + row.param.id;
                          });
} // namespace
} // namespace kwephost
