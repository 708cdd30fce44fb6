// The built VST3 handed blocks longer than the host prepared it for, as some hosts do: it sounds
// as if the host had sent blocks of the prepared size, and where it cannot cut them (prepared
// for no samples at all, or more buses than it makes room for), the audio passes through
// unprocessed. Either way nothing is written outside the plug-in's buffers (run these cases
// under valgrind to see that).
//
// JUCE's VST3 host hands the plug-in its buffer's own channel pointers and the buffer's length,
// with no buffer of its own sized at preparation, so it passes a long block on without itself
// writing out of bounds.
#include "tests/host/PluginLoader.h"
#include "tests/host/Vst3OwnBuffers.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace kwephost
{
namespace
{
constexpr double rate = 48000.0;
constexpr int numChannels = 2;
constexpr int preparedBlockSize = 64;
constexpr int longBlockSize = 4096;

// Several long blocks and a shorter last one that is not a whole number of prepared blocks,
// at levels that make both modes work: quiet stretches are lifted, loud ones compressed.
kweptest::Signal movingTone()
{
    return kweptest::steppedSine (1000.0, rate, { { -40.0f, 2 * longBlockSize },
                                                  { -6.0f, 2 * longBlockSize },
                                                  { -30.0f, 2 * longBlockSize },
                                                  { -3.0f, 2 * longBlockSize + 1000 } });
}

std::unique_ptr<juce::AudioPluginInstance> preparedVst3 (int blockSize)
{
    juce::String error;
    auto plugin = loadPlugin (Format::vst3, rate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;

    if (plugin != nullptr)
        plugin->prepareToPlay (rate, blockSize);

    return plugin;
}

bool allFinite (const std::vector<kweptest::Signal>& channels)
{
    return std::all_of (channels.begin(), channels.end(), [] (const auto& channel)
                        { return std::all_of (channel.begin(), channel.end(), [] (float s) { return std::isfinite (s); }); });
}

struct ModeCase
{
    const char* name;
    float normalisedMode;
};

std::ostream& operator<< (std::ostream& os, const ModeCase& c) { return os << c.name; }

const ModeCase modes[] = { { "TopDown", 0.0f }, { "BottomUp", 1.0f } };

class LongBlocksVst3 : public ::testing::TestWithParam<ModeCase>
{
protected:
    std::vector<kweptest::Signal> render (int hostBlockSize)
    {
        auto plugin = preparedVst3 (preparedBlockSize);

        if (plugin == nullptr)
            return {};

        auto* mode = findParameter (*plugin, Format::vst3, "mode");
        EXPECT_NE (mode, nullptr);

        if (mode == nullptr)
            return {};

        mode->setValueNotifyingHost (GetParam().normalisedMode);
        auto output = runPlugin (*plugin, movingTone(), numChannels, hostBlockSize);
        plugin->releaseResources();
        return output;
    }
};

TEST_P (LongBlocksVst3, SoundAsTheBlocksOfThePreparedSizeWould)
{
    const auto inPreparedBlocks = render (preparedBlockSize);
    ASSERT_EQ (inPreparedBlocks.size(), static_cast<size_t> (numChannels));

    const auto inLongBlocks = render (longBlockSize);
    ASSERT_EQ (inLongBlocks.size(), static_cast<size_t> (numChannels));

    EXPECT_TRUE (allFinite (inLongBlocks));
    EXPECT_EQ (kweptest::firstDifference (inLongBlocks, inPreparedBlocks), -1);
}

INSTANTIATE_TEST_SUITE_P (Modes, LongBlocksVst3, ::testing::ValuesIn (modes),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

// A host with separate input and output channels: the pieces read and write each at its own
// place. Cutting the blocks allocates and locks nothing of its own: JUCE's client does the same
// for each piece as for a block of the piece's size (it copies a bus's channel map, which
// allocates, and takes the processor's callback lock, on every block).
TEST (LongBlocksVst3OwnBuffers, SoundAsTheBlocksOfThePreparedSizeWould)
{
    const auto input = movingTone();

    auto reference = preparedVst3 (preparedBlockSize);
    ASSERT_NE (reference, nullptr);
    kweptest::HeapAndLockCounts inPreparedBlocksCounts;
    const auto inPreparedBlocks = processWithOwnBuffers (*reference, input, preparedBlockSize, 1, &inPreparedBlocksCounts);
    ASSERT_EQ (inPreparedBlocks.size(), static_cast<size_t> (numChannels));

    auto plugin = preparedVst3 (preparedBlockSize);
    ASSERT_NE (plugin, nullptr);
    kweptest::HeapAndLockCounts inLongBlocksCounts;
    const auto inLongBlocks = processWithOwnBuffers (*plugin, input, longBlockSize, 1, &inLongBlocksCounts);
    ASSERT_EQ (inLongBlocks.size(), static_cast<size_t> (numChannels));

    EXPECT_TRUE (allFinite (inLongBlocks));
    EXPECT_EQ (kweptest::firstDifference (inLongBlocks, inPreparedBlocks), -1);
    EXPECT_EQ (inLongBlocksCounts.allocations, inPreparedBlocksCounts.allocations);
    EXPECT_EQ (inLongBlocksCounts.locks, inPreparedBlocksCounts.locks);
}

// A host that prepared for no samples gives the plug-in nowhere to process any block, whether
// it processes in place (JUCE's host) or in buffers of its own.
TEST (LongBlocksVst3PreparedForNothing, PassTheAudioThroughUnprocessed)
{
    const auto input = movingTone();

    for (const auto ownBuffers : { false, true })
    {
        for (const auto hostBlockSize : { preparedBlockSize, longBlockSize })
        {
            SCOPED_TRACE (::testing::Message() << (ownBuffers ? "own buffers, " : "in place, ") << hostBlockSize);
            auto plugin = preparedVst3 (0);
            ASSERT_NE (plugin, nullptr);

            const auto output = ownBuffers ? processWithOwnBuffers (*plugin, input, hostBlockSize, 1)
                                           : runPlugin (*plugin, input, numChannels, hostBlockSize);
            plugin->releaseResources();

            EXPECT_EQ (kweptest::firstDifference (output, { input, input }), -1);
        }
    }
}

// A host whose buses need more room than the plug-in's views of a long block's pieces hold
// (16 buses each way) gets the block back unprocessed.
TEST (LongBlocksVst3BeyondTheViews, PassTheAudioThroughUnprocessed)
{
    constexpr int busesBeyondTheViews = 17;
    const auto input = movingTone();

    auto plugin = preparedVst3 (preparedBlockSize);
    ASSERT_NE (plugin, nullptr);
    const auto output = processWithOwnBuffers (*plugin, input, longBlockSize, busesBeyondTheViews);
    plugin->releaseResources();

    EXPECT_EQ (kweptest::firstDifference (output, { input, input }), -1);
}
} // namespace
} // namespace kwephost
