// The built VST3 in a host that answers a latency change as VST3 hosts must: it deactivates and
// reactivates the plug-in, on its own UI thread with its audio stopped meanwhile, and returns
// from restartComponent only once that is done. With no editor open, JUCE's Linux client runs
// its message thread itself, and the latency report of a mode change runs there: the framework
// asks the host to restart from inside that report, and the host's reactivation reports the
// latency again on the UI thread while the first report waits for it. Neither may wait for the
// other, or the host hangs.
#include "tests/host/CapturedStderr.h"
#include "tests/host/Vst3BareHost.h"
#include "tests/host/Vst3ParameterChanges.h"
#include "tests/support/HostAudioThread.h"
#include "tests/support/HostUiThread.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kwephost
{
namespace
{
using namespace Steinberg;
using kweptest::HostAudioThread;
using kweptest::HostUiThread;

constexpr double rate = 48000.0;
constexpr int32 blockSize = 256;
constexpr int numChannels = 2;
// The audio thread rests a millisecond between blocks and the mode changes every 50 blocks:
// some 60 ms, time for a change's latency report and the restart it asks for to be over before
// the next change, and the whole run well under a second.
constexpr int blocksPerMode = 50;
constexpr int modeChangesPlanned = 9; // an odd number: the last mode is not the first one
constexpr int millisecondsBetweenBlocks = 1;

// A host's patience: a restart it cannot answer in this time never will be.
constexpr int restartWaitMilliseconds = 5000;
constexpr int hostCallMilliseconds = 10000;
constexpr int pauseWaitMilliseconds = 2000;
constexpr int automationWaitMilliseconds = 30000;
constexpr int latencyWaitMilliseconds = 10000;

// Bottom Up looks ahead 1.5 ms.
const int bottomUpLatency = static_cast<int> (std::lround (0.0015 * rate));

// The host's component handler. A latency change is answered by handing the reactivation to the
// UI thread and waiting for it; a wait that runs out stands for a host that would wait for ever,
// and is counted and given up, so that the test fails instead of hanging.
class ReactivatingHandler final : public Vst::IComponentHandler
{
public:
    ReactivatingHandler (HostUiThread& uiThread, std::function<void()> reactivation)
        : ui (uiThread), reactivate (std::move (reactivation))
    {
    }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        // Counted before the look at `answering`: stopAnswering() then waits for every call
        // that may still wait for the UI thread.
        ++inside;

        if ((flags & Vst::kLatencyChanged) != 0 && answering.load())
            ++(ui.call (reactivate, restartWaitMilliseconds) ? answered : timedOut);

        --inside;
        return kResultOk;
    }

    // A host closing the plug-in answers no more restarts; true once no call is left that could
    // still wait for the UI thread, false if one still did after the time allowed.
    bool stopAnswering (int timeoutMilliseconds)
    {
        answering.store (false);
        return kweptest::sleepUntil ([this] { return inside.load() == 0; }, timeoutMilliseconds);
    }

    int restartsAnswered() const { return answered.load(); }
    int restartsTimedOut() const { return timedOut.load(); }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return queryHostObject (this, iid, obj); }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    HostUiThread& ui;
    const std::function<void()> reactivate;
    std::atomic<bool> answering { true };
    std::atomic<int> inside { 0 };
    std::atomic<int> answered { 0 };
    std::atomic<int> timedOut { 0 };
};

class Vst3ReactivatingHost : public ::testing::Test
{
protected:
    void TearDown() override { close(); }

    // On the UI thread: loads and activates the plug-in, then starts the audio.
    void open()
    {
        module = std::make_unique<Vst3Module>();
        plugin = std::make_unique<Vst3BareInstance> (*module, &hostApplication, &handler);

        if (! plugin->isValid())
        {
            openingProblem = plugin->error();
            return;
        }

        modeId = plugin->parameterId (u"Mode");

        if (! modeId.has_value())
        {
            openingProblem = "the controller lists no parameter titled Mode";
            return;
        }

        if (! plugin->setUpStereo (rate, blockSize) || plugin->component()->setActive (true) != kResultOk)
        {
            openingProblem = "the plug-in refused the stereo set-up or the activation";
            return;
        }

        active = true;
        topDownLatency = static_cast<int> (plugin->processor()->getLatencySamples());
        plugin->processor()->setProcessing (true);
        processor = plugin->processor();
        audio = std::make_unique<HostAudioThread> ([this] { processBlock(); }, millisecondsBetweenBlocks);
    }

    // On the UI thread, for a restart that reports a new latency.
    void reactivate()
    {
        if (! active)
            return;

        if (! audio->pause (pauseWaitMilliseconds))
        {
            reactivationProblems.push_back ("the audio thread did not stop for a reactivation");
            audio->resume();
            return;
        }

        plugin->processor()->setProcessing (false);
        plugin->component()->setActive (false);
        plugin->component()->setActive (true);
        plugin->processor()->setProcessing (true);
        audio->resume();
    }

    // On the audio thread: a block of silence, with a mode change every so many blocks until
    // the planned changes are made or a restart has gone unanswered.
    void processBlock()
    {
        changes.clear();

        if (! automationDone.load() && blocksProcessed > 0 && blocksProcessed % blocksPerMode == 0)
        {
            if (modeChangesMade == modeChangesPlanned || handler.restartsTimedOut() > 0)
            {
                automationDone.store (true);
            }
            else
            {
                lastModeBottomUp.store (! lastModeBottomUp.load());
                changes.add (*modeId, 0, lastModeBottomUp.load() ? 1.0 : 0.0);
                ++modeChangesMade;
            }
        }

        std::array<Vst::Sample32*, numChannels> inputChannels {}, outputChannels {};

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            inputChannels[ch] = inputs[ch].data();
            outputChannels[ch] = outputs[ch].data();
        }

        Vst::AudioBusBuffers inputBus {}, outputBus {};
        inputBus.numChannels = numChannels;
        inputBus.channelBuffers32 = inputChannels.data();
        outputBus.numChannels = numChannels;
        outputBus.channelBuffers32 = outputChannels.data();

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changes;
        processor->process (data);
        ++blocksProcessed;
    }

    // The plug-in's latency as the host reads it on its UI thread; -1 if the UI thread is busy.
    int latencyNow()
    {
        return ui.call ([this] { latencyRead.store (static_cast<int> (processor->getLatencySamples())); }, hostCallMilliseconds)
                   ? latencyRead.load()
                   : -1;
    }

    // Stops the audio and deactivates the plug-in, waits for the restarts still being answered,
    // then releases the plug-in and leaves the module, as a host closing it does. Once only.
    void close()
    {
        if (closed)
            return;

        closed = true;
        EXPECT_TRUE (ui.call ([this]
                              {
                                  audio.reset();

                                  if (active)
                                  {
                                      plugin->processor()->setProcessing (false);
                                      plugin->component()->setActive (false);
                                      active = false;
                                  }
                              },
                              hostCallMilliseconds))
            << "deactivating the plug-in did not finish";

        EXPECT_TRUE (handler.stopAnswering (restartWaitMilliseconds + hostCallMilliseconds))
            << "a restart request was still being answered";

        EXPECT_TRUE (ui.call ([this]
                              {
                                  plugin.reset();
                                  module.reset();
                              },
                              hostCallMilliseconds))
            << "releasing the plug-in did not finish";
    }

    BareHostApplication hostApplication;
    ReactivatingHandler handler { ui, [this] { reactivate(); } };

    // The UI thread's.
    std::unique_ptr<Vst3Module> module;
    std::unique_ptr<Vst3BareInstance> plugin;
    bool active = false;
    std::string openingProblem;
    std::vector<std::string> reactivationProblems;
    std::unique_ptr<HostAudioThread> audio;

    // Set on the UI thread before the audio thread starts.
    std::optional<Vst::ParamID> modeId;
    Vst::IAudioProcessor* processor = nullptr;
    int topDownLatency = -1;

    // The audio thread's.
    ParameterChanges changes;
    std::array<std::vector<float>, numChannels> inputs { std::vector<float> (blockSize, 0.0f), std::vector<float> (blockSize, 0.0f) };
    std::array<std::vector<float>, numChannels> outputs { std::vector<float> (blockSize, 0.0f), std::vector<float> (blockSize, 0.0f) };
    int blocksProcessed = 0;
    int modeChangesMade = 0;
    std::atomic<bool> lastModeBottomUp { false };
    std::atomic<bool> automationDone { false };

    std::atomic<int> latencyRead { -1 };
    bool closed = false;

    // Last: it ends first, running what is queued while everything its tasks use still exists.
    HostUiThread ui;
};

// The mode changes from the audio thread, and each change's latency report, on the plug-in's
// message thread, asks the host to restart. Besides the restart of the first activation, at
// least two of the nine changes' are answered: changes close together may be reported once,
// as the last one's mode, and a latency the host already has asks for no restart.
TEST_F (Vst3ReactivatingHost, AnswersLatencyRestartsWhileTheModeIsAutomated)
{
    constexpr int leastRestartsAnswered = 3;

    CapturedStderr pluginOutput;
    ASSERT_TRUE (ui.call ([this] { open(); }, hostCallMilliseconds)) << "opening the plug-in did not finish";
    ASSERT_EQ (openingProblem, "");
    // Otherwise a mode change would ask for no restart, and nothing here could fail.
    ASSERT_NE (topDownLatency, bottomUpLatency);

    EXPECT_TRUE (kweptest::sleepUntil ([this] { return automationDone.load(); }, automationWaitMilliseconds))
        << "the mode changes did not finish";

    const auto expectedLatency = lastModeBottomUp.load() ? bottomUpLatency : topDownLatency;
    int latency = -1;
    kweptest::sleepUntil ([&] { return (latency = latencyNow()) == expectedLatency; }, latencyWaitMilliseconds);

    close();
    const auto output = pluginOutput.release();

    EXPECT_EQ (handler.restartsTimedOut(), 0)
        << "restartComponent waited " << restartWaitMilliseconds / 1000 << " s for the host's UI thread to reactivate the plug-in: a deadlock";
    EXPECT_GE (handler.restartsAnswered(), leastRestartsAnswered);
    EXPECT_EQ (latency, expectedLatency) << (lastModeBottomUp.load() ? "Bottom Up" : "Top Down") << " was the last mode";
    EXPECT_EQ (reactivationProblems, std::vector<std::string>());
    EXPECT_FALSE (containsJuceAssertion (output)) << "the plug-in's own JUCE asserted";
}
} // namespace
} // namespace kwephost
