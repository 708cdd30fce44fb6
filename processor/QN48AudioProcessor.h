#pragma once

#include "diagnostics/StartupTrace.h"
#include "processor/ParamUndo.h"
#include "processor/engine/BottomUpEngine.h"
#include "processor/engine/Character.h"
#include "processor/engine/Detector.h"
#include "processor/engine/DryDelay.h"
#include "processor/engine/HalfBandOversampler.h"
#include "processor/engine/OutputStage.h"
#include "processor/engine/ProcessingGrid.h"
#include "processor/engine/TopDownControls.h"
#include "processor/engine/TopDownMeters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace qn48ui
{
struct Fonts;
}

// The plug-in's processor: owns the parameters, the engine state of both modes, the meter
// and learn fields the editor reads, the current program and Bottom Up preset, the stored
// editor width, the start-up trace and a share of the interface fonts.
class QN48AudioProcessor : public juce::AudioProcessor
{
public:
    QN48AudioProcessor();
    ~QN48AudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // The host's own bypass (the LV2 "enabled" port off): the same output as the Bypass
    // parameter gives, fade included, whatever that parameter says, which it leaves alone.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout layout();

    // One Bottom Up preset: a starting point for the upward compressor. Threshold and floor
    // are not part of it (LEARN or the user sets them).
    struct UpPreset
    {
        const char* name;
        float upRange;    // dB
        float upRatio;
        float upFocus;    // -100 (attack) .. 100 (sustain)
        float upRelease;  // ms, 1000 = Auto
        float upHpf;      // Hz, 0 = off
        float upMix;      // %
        int colour;       // choice index
    };

    // The eight Bottom Up presets, index 0 to 7 (-1 is "Default").
    static constexpr int upPresetCount = 8;
    static const std::array<UpPreset, upPresetCount>& upPresets();

    // Applies a Bottom Up preset (-1 for "Default"); the editor calls it in Bottom Up mode.
    void applyUpPreset (int index);

    // Switches to Top Down (0) or Bottom Up (any other value) from a clean slate.
    void switchMode (int mode);

    bool isBottomUp() const;

    // Reports the latency of the active mode from the message thread, after the audio
    // callback has seen the mode change.
    class LatencySetter : public juce::AsyncUpdater
    {
    public:
        explicit LatencySetter (QN48AudioProcessor& processorToUpdate);
        void handleAsyncUpdate() override;

        QN48AudioProcessor& owner;
    };

    // The latency the host should see for the current mode.
    int latencyForCurrentMode() const;

    // Tells the host the current mode's latency, now unless another thread is reporting, which
    // then reports again for this one. Every report goes through here, from whichever thread
    // restores, prepares or switches the mode; never from the audio thread.
    void reportLatency();

    //==============================================================================
    std::unique_ptr<kwepdiag::StartupTrace> trace;
    juce::uint64 lastBlockStartTicks = 0;

    juce::AudioProcessorValueTreeState apvts;

    std::unique_ptr<kwep::ParamUndo> paramUndo;

    std::shared_ptr<juce::SharedResourcePointer<qn48ui::Fonts>> fonts;

    std::atomic<int> uiWidth { 0 };

    // Meter fields: the audio thread raises and adds, the editor takes with one exchange.
    std::atomic<float> grPeakDb { 0.0f };
    std::atomic<float> inPeakDb { -120.0f };
    std::atomic<float> outPeakDb { -120.0f };
    std::atomic<float> weightDb { -120.0f };
    std::array<std::atomic<double>, 2> inSumSq { { 0.0, 0.0 } };
    std::array<std::atomic<double>, 2> outSumSq { { 0.0, 0.0 } };
    std::atomic<int> sumCount { 0 };
    std::atomic<float> liftPeakDb { 0.0f };

    std::atomic<int> upPreset { -1 };

    // Raw (plain) parameter values: the only way the audio thread reads parameters.
    std::atomic<float>* inputValue = nullptr;
    std::atomic<float>* outputValue = nullptr;
    std::atomic<float>* weightValue = nullptr;
    std::atomic<float>* colourValue = nullptr;
    std::atomic<float>* attackValue = nullptr;
    std::atomic<float>* releaseValue = nullptr;
    std::atomic<float>* ratioValue = nullptr;
    std::atomic<float>* mixValue = nullptr;
    std::atomic<float>* sidechainValue = nullptr;
    std::atomic<float>* compressValue = nullptr;
    std::atomic<float>* gainModeValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* upThresholdValue = nullptr;
    std::atomic<float>* upFloorValue = nullptr;
    std::atomic<float>* upRangeValue = nullptr;
    std::atomic<float>* upRatioValue = nullptr;
    std::atomic<float>* upFocusValue = nullptr;
    std::atomic<float>* upReleaseValue = nullptr;
    std::atomic<float>* upHpfValue = nullptr;
    std::atomic<float>* upMixValue = nullptr;

    // Whether the latest audio callback came through processBlockBypassed. Written only by the
    // audio callback; prepareToPlay reads it, so that a host that reactivates a plug-in it
    // holds bypassed does not see the processed signal fade in again.
    std::atomic<bool> hostBypass { false };

    // Bypassed by the parameter or by the host.
    bool bypassed() const;

    bu::Engine engine;
    int bottomUpPhase = 0;
    int activeMode = -1;
    // Set by prepareToPlay, taken by the first block after it (prepareToPlay never runs while a
    // block does).
    bool firstBlockPending = false;
    // The hand-over of latency reports. A host restores and activates on its own thread while
    // the plug-in's message thread reports a mode change, and the framework keeps the latency in
    // a plain int: one thread at a time calls setLatencySamples, the one that holds
    // latencyReporting, and it reads the mode for each request that latencyReportWanted holds,
    // so that the last report is the current mode's.
    std::atomic<bool> latencyReportWanted { false };
    std::atomic<bool> latencyReporting { false };
    LatencySetter latencySetter { *this };

    // LEARN hand-over: the audio thread publishes, the editor reads without waiting on it.
    bu::LearnHistogram learnHistogram;
    int learnDecayCount = 0;
    std::atomic<bool> learnRequest { false };
    std::atomic<bool> learnActive { false };
    std::atomic<bool> learnDone { false };
    juce::int64 learnRemaining = 0;

    std::atomic<float>* thresholdValue = nullptr;
    juce::RangedAudioParameter* bypassParameter = nullptr;

    double sampleRate = 48000.0;

    // Top Down chain state.
    int subBlockLength = 64;
    int oversamplingStages = 2;
    std::unique_ptr<td::HalfBandOversampler> oversampler;
    std::atomic<int> topDownLatency { 0 };
    int topDownPhase = 0; // samples since the last 64-sample grid line of the stream
    // One grid period of the Top Down path: the wet and delayed dry pairs and per-sample values.
    juce::AudioBuffer<float> wetBuffer;
    juce::AudioBuffer<float> dryBuffer;
    std::array<float, kwep::gridLength> grMixDbBuf {}, weightBuf {}, driveBuf {}, biasTanhBuf {}, normBuf {};
    std::array<float, kwep::gridLength> linkGainBuf {};
    td::DryDelay dryPath;
    td::Controls smoothers;
    td::Detector detector;
    td::CharacterStage character;
    td::OutputStage outputStage;
    float weightMeasureDb = -120.0f;

    // Redesigns the Character filters from the smoothers' current values (without force only
    // when one of them moved).
    void updateFilters (bool force);

    std::atomic<int> currentProgram { 0 };

    // The Bottom Up settings from the current raw parameter values.
    bu::Params bottomUpParams() const;

private:
    // Times one audio callback for the trace, on every way out of the callback.
    struct TraceTimer
    {
        ~TraceTimer();

        QN48AudioProcessor& owner;
        int numSamples;
        juce::uint64 startTicks;
    };

    void processAudio (juce::AudioBuffer<float>& buffer);
    // Jumps what follows the settings (smoothed controls, the delayed input gain, the
    // Character filters) to the settings as they are now, as prepareToPlay starts them,
    // without its allocations.
    void startFromCurrentSettings();
    void processTopDown (juce::AudioBuffer<float>& buffer, int channels, int numSamples);
    void prepareTopDown();
    td::Targets topDownTargets() const;
    void processTopDownSubBlock (juce::AudioBuffer<float>& buffer, int channels, int position, int n);
    void saturateSubBlock (int n);
    // Peaks and sums of squares of the input (after the input gain) and the output, over
    // numSamples samples of either mode.
    void publishLevels (float inPeak, float outPeak, const double* inSum, const double* outSum, int numSamples);
    void publishSubBlockMeters (const td::SubBlockMeters& meters, int n);
    void publishWeightMeasure();
    void processBottomUp (juce::AudioBuffer<float>& buffer, int channels, int numSamples);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QN48AudioProcessor)
};
