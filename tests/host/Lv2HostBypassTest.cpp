// A host's bypass of the LV2 (its "enabled" port off) always wins: whatever the plug-in's own
// Bypass parameter is made to say meanwhile (by a restored session, a program or a patch:Set),
// the host hears the bypassed signal until it switches the plug-in on again, and from then on
// the parameter decides. The switch never moves the parameter.
#include "tests/host/Lv2DirectHost.h"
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
constexpr int blockSize = 256;
// The bypass fades over 25 ms; a stretch checked after a switch starts later than that.
constexpr int fadeSamples = static_cast<int> (0.03 * rate);

// The bypassed output is the input delayed by the latency, sample for sample; the processed
// output of a loud tone under heavy compression is far from it.
constexpr float bypassedDistance = 1.0e-6f;
constexpr float processedDistance = 0.05f;

using Values = Lv2DirectInstance::Values;

// A loud tone far above the threshold, quick to compress: processing is plain to hear.
Values heavySettings (bool bypass)
{
    return { { "threshold", -30.0f }, { "attack", 0.5f }, { "weight", 100.0f }, { "bypass", bypass ? 1.0f : 0.0f } };
}

// One instance fed one long tone, block by block, keeping what its outputs gave.
class Stream
{
public:
    explicit Stream (Lv2DirectInstance& i) : instance (i), output (i.numOutputs()) {}

    // Runs the next block; returns the patch:Set messages the plug-in sent.
    Values block()
    {
        const auto sent = instance.runBlock (input.data() + position);

        for (size_t ch = 0; ch < output.size(); ++ch)
            output[ch].insert (output[ch].end(), instance.output (ch).begin(), instance.output (ch).end());

        position += blockSize;
        return sent;
    }

    // Runs whole blocks for at least the time; returns the first sample of that stretch.
    int run (double seconds)
    {
        const auto start = position;

        while (position < start + static_cast<int> (seconds * rate))
            block();

        return start;
    }

    // The largest distance of any output, from sample `from` on, from the input delayed by
    // the reported latency.
    float distanceFromDry (int from) const
    {
        const auto latency = instance.latencySamples();
        float largest = 0.0f;

        for (const auto& channel : output)
            for (auto i = std::max (from, latency); i < position; ++i)
                largest = std::max (largest, std::abs (channel[(size_t) i] - input[(size_t) (i - latency)]));

        return largest;
    }

private:
    Lv2DirectInstance& instance;
    const kweptest::Signal input = kweptest::sine (1000.0, rate, 0.5f, static_cast<int> (rate));
    std::vector<kweptest::Signal> output;
    int position = 0;
};

// What changes the plug-in's Bypass parameter may see while the host holds the plug-in off.
enum class WhileOff
{
    nothing,
    sessionRestore, // a session saved with Bypass at bypassSetTo
    programChange,  // "Snare", which leaves Bypass as it is
    patchSet        // Bypass set to bypassSetTo
};

struct Case
{
    const char* name;
    bool bypassBefore; // the parameter when the host switches the plug-in off
    WhileOff change;
    bool bypassSetTo;

    bool bypassAfter() const
    {
        return change == WhileOff::sessionRestore || change == WhileOff::patchSet ? bypassSetTo : bypassBefore;
    }
};

std::ostream& operator<< (std::ostream& os, const Case& c) { return os << c.name; }

const Case cases[] = {
    { "NothingChanges", false, WhileOff::nothing, false },
    { "NothingChangesBypassOn", true, WhileOff::nothing, false },
    { "SessionRestoredWithBypassOff", true, WhileOff::sessionRestore, false },
    { "SessionRestoredWithBypassOn", false, WhileOff::sessionRestore, true },
    { "ProgramChanged", false, WhileOff::programChange, false },
    { "ProgramChangedBypassOn", true, WhileOff::programChange, false },
    { "BypassSetOff", true, WhileOff::patchSet, false },
    { "BypassSetOn", false, WhileOff::patchSet, true },
};

class HostSwitchedOff : public ::testing::TestWithParam<Case>
{
protected:
    // A session saved from another instance with the heavy settings and the given Bypass.
    std::string savedSession (bool bypass)
    {
        Lv2DirectInstance saved (bundle, rate, blockSize);
        EXPECT_TRUE (saved.isValid());
        saved.queueSet (heavySettings (bypass));
        saved.runBlock();
        return saved.saveState();
    }

    Lv2Bundle bundle;
};

TEST_P (HostSwitchedOff, GivesTheBypassedSignalUntilSwitchedOnThenTheParameterDecides)
{
    const auto& c = GetParam();
    ASSERT_NE (bundle.plugin(), nullptr);
    Lv2DirectInstance instance (bundle, rate, blockSize);
    ASSERT_TRUE (instance.isValid());
    Stream stream (instance);

    instance.queueSet (heavySettings (c.bypassBefore));
    const auto settled = stream.run (0.1) + fadeSamples;

    if (c.bypassBefore)
        ASSERT_LE (stream.distanceFromDry (settled), bypassedDistance);
    else
        ASSERT_GT (stream.distanceFromDry (settled), processedDistance);

    instance.setEnabled (false);
    stream.run (0.05);

    if (c.change == WhileOff::sessionRestore)
    {
        const auto session = savedSession (c.bypassSetTo);
        ASSERT_FALSE (session.empty());
        ASSERT_TRUE (instance.restoreState (session));
    }
    else if (c.change == WhileOff::programChange)
    {
        const auto preset = bundle.presetUri ("Snare");
        ASSERT_FALSE (preset.empty());
        ASSERT_TRUE (instance.loadPreset (preset));
    }
    else if (c.change == WhileOff::patchSet)
    {
        instance.queueSet ({ { "bypass", c.bypassSetTo ? 1.0f : 0.0f } });
    }

    const auto whileOff = stream.run (0.1);
    EXPECT_LE (stream.distanceFromDry (whileOff), bypassedDistance) << "processed while the host holds it off";

    instance.queueGet();
    const auto shown = stream.block();
    ASSERT_EQ (shown.count ("bypass"), 1u);
    EXPECT_EQ (shown.at ("bypass"), c.bypassAfter() ? 1.0f : 0.0f) << "the host's switch moved the parameter";

    instance.setEnabled (true);
    const auto switchedOn = stream.run (0.1);

    if (c.bypassAfter())
        EXPECT_LE (stream.distanceFromDry (switchedOn), bypassedDistance) << "the parameter's bypass did not hold";
    else
        EXPECT_GT (stream.distanceFromDry (switchedOn + fadeSamples), processedDistance) << "processing did not resume";
}

INSTANTIATE_TEST_SUITE_P (BuiltLv2, HostSwitchedOff, ::testing::ValuesIn (cases),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });
} // namespace
} // namespace kwephost
