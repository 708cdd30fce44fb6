#include "processor/QN48AudioProcessor.h"

#include "editor/QN48AudioProcessorEditor.h"
#include "editor/kit/Fonts.h"
#include "platform/DecimalText.h"
#include "processor/ParameterIds.h"
#include "processor/Programs.h"

namespace
{
// The destructor waits this long, in steps, for a running font warm-up.
constexpr int fontWaitSteps = 300;
constexpr int fontWaitStepMs = 10;
} // namespace

QN48AudioProcessor::QN48AudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      trace (std::make_unique<kwepdiag::StartupTrace> ("QN-48 startup trace")),
      apvts (*this, nullptr, "QN48", layout())
{
    trace->mark ("processor: parameters made");

    auto raw = [this] (const char* id) { return apvts.getRawParameterValue (id); };

    inputValue = raw (qn48::ids::input);
    outputValue = raw (qn48::ids::output);
    weightValue = raw (qn48::ids::weight);
    colourValue = raw (qn48::ids::colour);
    attackValue = raw (qn48::ids::attack);
    releaseValue = raw (qn48::ids::release);
    ratioValue = raw (qn48::ids::ratio);
    mixValue = raw (qn48::ids::mix);
    sidechainValue = raw (qn48::ids::sidechain);
    compressValue = raw (qn48::ids::compress);
    gainModeValue = raw (qn48::ids::gainMode);
    bypassValue = raw (qn48::ids::bypass);
    modeValue = raw (qn48::ids::mode);
    upThresholdValue = raw (qn48::ids::upThreshold);
    upFloorValue = raw (qn48::ids::upFloor);
    upRangeValue = raw (qn48::ids::upRange);
    upRatioValue = raw (qn48::ids::upRatio);
    upFocusValue = raw (qn48::ids::upFocus);
    upReleaseValue = raw (qn48::ids::upRelease);
    upHpfValue = raw (qn48::ids::upHpf);
    upMixValue = raw (qn48::ids::upMix);
    thresholdValue = raw (qn48::ids::threshold);

    bypassParameter = apvts.getParameter (qn48::ids::bypass);
    paramUndo = std::make_unique<kwep::ParamUndo> (*this);

    fonts = std::make_shared<juce::SharedResourcePointer<qn48ui::Fonts>>();
    qn48ui::warmFontsAsync();

    trace->mark ("processor: constructed");
}

QN48AudioProcessor::~QN48AudioProcessor()
{
    const auto startMs = juce::Time::getMillisecondCounterHiRes();

    if (trace != nullptr)
        trace->mark ("closing: processor destructor starts");

    // Detach from the parameters first, so that no queued commit runs on a dying processor.
    paramUndo.reset();

    // A host may destroy the processor on its own thread while the plug-in's message thread is
    // running a latency report: let that finish, and cancel one still queued, before the
    // members go.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        const juce::MessageManagerLock messageThreadLock;
        latencySetter.cancelPendingUpdate();
    }

    for (int step = 0; step < fontWaitSteps && qn48ui::fontWarmState.load() == qn48ui::fontsWarming; ++step)
        juce::Thread::sleep (fontWaitStepMs);

    if (trace != nullptr)
    {
        const auto waitedMs = juce::Time::getMillisecondCounterHiRes() - startMs;
        trace->mark ("closing: font warm-up wait " + kwep::fixedDecimal (waitedMs, 1) + " ms");
        trace->mark ("closing: destructor body done (members go next; 'trace end' is the last line)");
    }
}

const juce::String QN48AudioProcessor::getName() const
{
    return "KWEP Compressor";
}

void QN48AudioProcessor::releaseResources()
{
}

double QN48AudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool QN48AudioProcessor::acceptsMidi() const
{
    return false;
}

bool QN48AudioProcessor::producesMidi() const
{
    return false;
}

bool QN48AudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorParameter* QN48AudioProcessor::getBypassParameter() const
{
    return bypassParameter;
}

juce::AudioProcessorEditor* QN48AudioProcessor::createEditor()
{
    trace->mark ("editor: creating");
    auto* editor = new QN48AudioProcessorEditor (*this);
    trace->mark ("editor: created");
    return editor;
}

bool QN48AudioProcessor::hasEditor() const
{
    return true;
}

int QN48AudioProcessor::getNumPrograms()
{
    // "Default", then one program per application.
    return static_cast<int> (qn48::applications().size()) + 1;
}

int QN48AudioProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void QN48AudioProcessor::changeProgramName (int, const juce::String&)
{
}

bool QN48AudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto in = layout.getMainInputChannelSet();
    const auto out = layout.getMainOutputChannelSet();

    return in == out
        && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

bool QN48AudioProcessor::isBottomUp() const
{
    return modeValue->load() > 0.5f;
}

int QN48AudioProcessor::latencyForCurrentMode() const
{
    return isBottomUp() ? engine.lookahead.load() : topDownLatency.load();
}

QN48AudioProcessor::LatencySetter::LatencySetter (QN48AudioProcessor& processorToUpdate)
    : owner (processorToUpdate)
{
}

void QN48AudioProcessor::reportLatency()
{
    // The framework tells the host at once, from inside setLatencySamples, and a VST3 host may
    // answer by reactivating the plug-in, which reports again: on this thread, or on a thread of
    // the host's that this one then waits for. So no thread ever waits for another's report.
    // A report is a request; the one thread that holds latencyReporting carries out every
    // request, reading the mode each time, until none is left. After letting go it looks once
    // more, for a request left just before it did.
    latencyReportWanted.store (true);

    while (latencyReportWanted.load())
    {
        if (latencyReporting.exchange (true))
            return;

        while (latencyReportWanted.exchange (false))
            setLatencySamples (latencyForCurrentMode());

        latencyReporting.store (false);
    }
}

void QN48AudioProcessor::LatencySetter::handleAsyncUpdate()
{
    owner.reportLatency();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QN48AudioProcessor();
}
