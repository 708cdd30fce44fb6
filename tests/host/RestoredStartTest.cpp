// A host that loads a session creates the plug-in, hands it the saved state and renders:
// the first block already plays the restored settings at full value, rather than gliding to
// them from the defaults, and the latency reported after the first run is the restored mode's.
// JUCE's LV2 client prepares the processor inside instantiate, so there the state always comes
// after the preparation (before or after activate); a VST3 host may set it between activating
// and processing.
#include "tests/host/Lv2DirectHost.h"
#include "tests/host/PluginLoader.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

namespace kwephost
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr double toneHz = 750.0;   // 64-sample periods: every block of the tone is the same
constexpr int windowSamples = 256; // 5.3 ms, four periods of the tone
constexpr int settleBlocks = 60;   // 0.64 s: every ramp and make-up of the saved instance has settled
constexpr float toneDb = -12.0f;
constexpr float outputDb = -24.0f; // the bottom of Output's range
constexpr float toleranceDb = 0.5f;
constexpr int latencyWaitMs = 10000;

const auto tone = kweptest::sine (toneHz, rate, kweptest::fromDb (toneDb), blockSize);

struct Session
{
    const char* name;
    bool bottomUp;
    int latency; // at 48 kHz: the Top Down oversampler's, the Bottom Up look-ahead
};

const Session sessions[] = { { "TopDown", false, 6 }, { "BottomUp", true, 72 } };

// What the saved instance played once settled: the level of its last block's first 5 ms after
// the latency, and its latency.
struct Steady
{
    float levelDb;
    int latency;
};

float levelAfterLatency (const std::vector<float>& block, int latency)
{
    return kweptest::rmsDb (block, latency, latency + windowSamples);
}

//==============================================================================
enum class Order
{
    restoreThenActivate,
    activateThenRestore
};

struct Lv2Row
{
    Session session;
    Order order;
};

std::ostream& operator<< (std::ostream& os, const Lv2Row& row)
{
    return os << row.session.name << (row.order == Order::restoreThenActivate ? " restore, activate" : " activate, restore");
}

class RestoredLv2Start : public ::testing::TestWithParam<Lv2Row>
{
protected:
    Lv2Bundle bundle;
};

TEST_P (RestoredLv2Start, PlaysTheRestoredSettingsFromTheFirstBlock)
{
    ASSERT_NE (bundle.plugin(), nullptr);
    const auto& row = GetParam();

    Lv2DirectInstance saved (bundle, rate, blockSize);
    ASSERT_TRUE (saved.isValid());
    Lv2DirectInstance::Values settings { { "output", outputDb } };

    if (row.session.bottomUp)
        settings["mode"] = 1.0f;

    saved.queueSet (settings);

    for (int block = 0; block < settleBlocks; ++block)
        saved.runBlock (tone.data());

    // A mode change is reported from the plug-in's message thread, a moment later.
    EXPECT_TRUE (kweptest::sleepUntil ([&] { saved.runBlock (tone.data()); return saved.latencySamples() == row.session.latency; },
                                       latencyWaitMs))
        << "the saved instance reports " << saved.latencySamples();

    const Steady steady { levelAfterLatency (saved.output (0), saved.latencySamples()), saved.latencySamples() };
    const auto session = saved.saveState();
    ASSERT_FALSE (session.empty());

    Lv2DirectInstance loaded (bundle, rate, blockSize, Lv2DirectInstance::Activation::later);
    ASSERT_TRUE (loaded.isValid());

    if (row.order == Order::activateThenRestore)
        loaded.activate();

    ASSERT_TRUE (loaded.restoreState (session));

    if (row.order == Order::restoreThenActivate)
        loaded.activate();

    loaded.runBlock (tone.data());
    EXPECT_EQ (loaded.latencySamples(), steady.latency);
    EXPECT_NEAR (levelAfterLatency (loaded.output (0), steady.latency), steady.levelDb, toleranceDb)
        << "the saved instance played " << steady.levelDb << " dB";
}

std::vector<Lv2Row> lv2Rows()
{
    std::vector<Lv2Row> rows;

    for (const auto& session : sessions)
        for (const auto order : { Order::restoreThenActivate, Order::activateThenRestore })
            rows.push_back ({ session, order });

    return rows;
}

INSTANTIATE_TEST_SUITE_P (BuiltBinary, RestoredLv2Start, ::testing::ValuesIn (lv2Rows()),
                          [] (const auto& info) {
                              return std::string (info.param.session.name)
                                     + (info.param.order == Order::restoreThenActivate ? "_RestoreThenActivate"
                                                                                       : "_ActivateThenRestore");
                          });

//==============================================================================
// The VST3 through JUCE's hosting: prepareToPlay activates it, the state comes next. (A
// restored Bottom Up state starts at once there too, as a mode change does.)
TEST (RestoredVst3Start, PlaysTheRestoredSettingsFromTheFirstBlock)
{
    const auto& topDown = sessions[0];
    juce::String error;
    auto saved = loadPlugin (Format::vst3, rate, blockSize, error);
    ASSERT_NE (saved, nullptr) << error;

    // The host's values are normalised: -24 dB is the bottom of Output's range.
    auto* outputParameter = findParameter (*saved, Format::vst3, "output");
    ASSERT_NE (outputParameter, nullptr);
    outputParameter->setValueNotifyingHost (0.0f);

    saved->prepareToPlay (rate, blockSize);
    const auto latency = playUntilLatency (*saved, topDown.latency, blockSize);
    ASSERT_EQ (latency, topDown.latency);
    std::vector<float> lastBlock;

    for (int block = 0; block < settleBlocks; ++block)
        lastBlock = runPlugin (*saved, tone, 2, blockSize)[0];

    const auto steadyDb = levelAfterLatency (lastBlock, latency);
    juce::MemoryBlock state;
    saved->getStateInformation (state);
    saved->releaseResources();

    auto loaded = loadPlugin (Format::vst3, rate, blockSize, error);
    ASSERT_NE (loaded, nullptr) << error;
    loaded->prepareToPlay (rate, blockSize);
    loaded->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto output = runPlugin (*loaded, tone, 2, blockSize)[0];
    EXPECT_NEAR (levelAfterLatency (output, latency), steadyDb, toleranceDb)
        << "the saved instance played " << steadyDb << " dB";
    loaded->releaseResources();
}
} // namespace
} // namespace kwephost
