// A host, a script or a broken automation lane hands one parameter NaN or an infinity for one
// block, then its old value again. The audio never sees it: a NaN is ignored, so the output is
// the clean render's to the bit, and an infinity is that end of the range, so the output is
// the render that set the end instead. The parameter, the saved state and every listener keep
// finite values.
#include "processor/ParameterIds.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <limits>
#include <optional>
#include <string>
#include <thread>

namespace
{
namespace ids = qn48::ids;
using kweptest::Signal;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int badBlock = 8;
constexpr int totalBlocks = badBlock + 1 + 30; // about 0.3 s after the bad block

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// A tone each mode works on: Top Down compresses it by several dB, Bottom Up lifts it.
constexpr float topDownToneDb = -6.0f;
constexpr float topDownThresholdDb = -20.0f;
constexpr float bottomUpToneDb = -36.0f;

struct Case
{
    bool bottomUp;
    const char* id;
};

std::ostream& operator<< (std::ostream& os, const Case& c) { return os << (c.bottomUp ? "BottomUp " : "TopDown ") << c.id; }

// Renders the tone; one parameter takes the normalised value `during` for the one bad block
// (nothing happens when it is empty), then its old value again, as a host sends them.
Signal render (const Case& c, std::optional<float> during)
{
    kweptest::ProcessorHarness h;
    h.set (ids::mode, c.bottomUp ? 1.0f : 0.0f);
    h.set (ids::threshold, topDownThresholdDb);
    h.prepare (rate, blockSize);

    const auto tone = kweptest::sine (1000.0, rate, kweptest::fromDb (c.bottomUp ? bottomUpToneDb : topDownToneDb),
                                      totalBlocks * blockSize);
    std::vector<Signal> channels (2, tone);
    auto& parameter = h.parameter (c.id);
    const auto old = parameter.getValue();

    for (int block = 0; block < totalBlocks; ++block)
    {
        if (block == badBlock && during)
            parameter.setValueNotifyingHost (*during);
        else if (block == badBlock + 1)
            parameter.setValueNotifyingHost (old);

        std::vector<Signal> piece;

        for (const auto& channel : channels)
            piece.emplace_back (channel.begin() + block * blockSize, channel.begin() + (block + 1) * blockSize);

        h.process (piece, blockSize);

        for (size_t ch = 0; ch < channels.size(); ++ch)
            std::copy (piece[ch].begin(), piece[ch].end(), channels[ch].begin() + block * blockSize);
    }

    kweptest::pumpMessages (10);
    return channels[0];
}

::testing::AssertionResult sameSamples (const Signal& actual, const Signal& expected)
{
    // A NaN differs from every sample, so a non-finite one shows up as a difference too.
    const auto i = kweptest::firstDifference ({ actual }, { expected });

    if (i < 0)
        return ::testing::AssertionSuccess();

    const auto at = static_cast<size_t> (i);
    return ::testing::AssertionFailure() << "sample " << i << " is " << actual[at] << ", not " << expected[at]
                                         << " (block " << i / blockSize << ")";
}

class NonFiniteValue : public ::testing::TestWithParam<Case>
{
};

TEST_P (NonFiniteValue, NeverReachesTheAudio)
{
    const auto& c = GetParam();
    const auto clean = render (c, {});

    EXPECT_TRUE (sameSamples (render (c, nan), clean)) << "NaN";
    EXPECT_TRUE (sameSamples (render (c, inf), render (c, 1.0f))) << "+inf";
    EXPECT_TRUE (sameSamples (render (c, -inf), render (c, 0.0f))) << "-inf";
}

std::vector<Case> cases()
{
    std::vector<Case> all;

    for (const auto bottomUp : { false, true })
        for (const auto* id : ids::hostOrder)
            all.push_back ({ bottomUp, id });

    return all;
}

INSTANTIATE_TEST_SUITE_P (Table, NonFiniteValue, ::testing::ValuesIn (cases()),
                          [] (const auto& row) {
                              return kweptest::testName (std::string (row.param.bottomUp ? "BottomUp" : "TopDown") + " "
                                                         + row.param.id);
                          });

// The parameter itself: what the host reads back, the raw value the audio thread reads, and
// the value the state saves.
class NonFiniteParameter : public ::testing::TestWithParam<const char*>
{
};

TEST_P (NonFiniteParameter, KeepsAFiniteValue)
{
    const auto* id = GetParam();
    const struct
    {
        float sent;
        std::optional<float> kept; // empty: the value before
    } rows[] = { { nan, {} }, { inf, 1.0f }, { -inf, 0.0f } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.sent);
        QN48AudioProcessor processor;
        auto& parameter = *processor.apvts.getParameter (id);
        const auto before = parameter.getValue();
        parameter.setValueNotifyingHost (row.sent);
        parameter.setValue (row.sent);

        const auto expected = row.kept.value_or (before);
        EXPECT_EQ (parameter.getValue(), expected);
        EXPECT_EQ (processor.apvts.getRawParameterValue (id)->load(), parameter.convertFrom0to1 (expected));

        const auto text = kweptest::textOfStateBlock (kweptest::savedState (processor));
        EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf")) << text;
        kweptest::pumpMessages (10);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, NonFiniteParameter, ::testing::ValuesIn (ids::hostOrder),
                          [] (const auto& row) { return std::string (row.param); });

// A listener, the way the editor's controls and the host wrappers listen, is told the value
// the parameter kept after a NaN or an infinity, from the message thread and from another.
TEST (NonFiniteValueListeners, AreLeftWithTheValueKept)
{
    struct LastHeard : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { last = value; }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<float> last { -1.0f };
    };

    for (const auto sent : { nan, inf, -inf })
    {
        SCOPED_TRACE (sent);
        QN48AudioProcessor processor;
        auto& mix = *processor.apvts.getParameter (ids::mix);
        mix.setValueNotifyingHost (0.25f);
        const auto kept = std::isnan (sent) ? 0.25f : (sent > 0 ? 1.0f : 0.0f);

        LastHeard heard;
        mix.addListener (&heard);
        mix.setValueNotifyingHost (sent);
        EXPECT_EQ (heard.last.load(), kept);

        heard.last = -1.0f;
        std::thread ([&mix, sent] { mix.setValueNotifyingHost (sent); }).join();
        EXPECT_EQ (heard.last.load(), kept);

        mix.removeListener (&heard);
        kweptest::pumpMessages (10);
    }
}
} // namespace
