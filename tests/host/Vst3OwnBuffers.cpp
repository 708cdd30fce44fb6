/*
 * Drives a VST3 instance loaded through JUCE's hosting by calling its audio processor directly,
 * with buffers this code owns. AudioProcessorOf gets the IComponent out of the JUCE instance
 * through an extensions visitor, queries it for IAudioProcessor and holds that reference while
 * processing runs. processWithOwnBuffers builds per-bus arrays of channel pointers and moves those
 * pointers along the signal one block at a time. It counts heap and lock use around each process
 * call.
 */
#include "tests/host/Vst3OwnBuffers.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>

namespace kwephost
{
namespace
{
using namespace Steinberg;

// Every bus is stereo both ways, so channel k of bus b sits at index b * 2 + k in the flat channel
// arrays.
constexpr int channelsPerBus = 2;

// The instance's audio processor interface, released when this goes.
class AudioProcessorOf
{
public:
    explicit AudioProcessorOf (const juce::AudioPluginInstance& vst3)
    {
        // Only a VST3 client sets the component; other formats leave it null, and processing then
        // returns nothing.
        struct ComponentOf : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Vst::IComponent* component = nullptr;
        } visitor;

        vst3.getExtensions (visitor);

        // On failure the pointer is cleared, so the destructor releases only a reference the query
        // actually handed out.
        if (visitor.component != nullptr
            && visitor.component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk)
            processor = nullptr;
    }

    ~AudioProcessorOf()
    {
        if (processor != nullptr)
            processor->release();
    }

    AudioProcessorOf (const AudioProcessorOf&) = delete;
    AudioProcessorOf& operator= (const AudioProcessorOf&) = delete;

    Vst::IAudioProcessor* get() const { return processor; }

private:
    Vst::IAudioProcessor* processor = nullptr;
};
} // namespace

std::vector<kweptest::Signal> processWithOwnBuffers (juce::AudioPluginInstance& vst3, const kweptest::Signal& input,
                                                     int blockSize, int numBuses, kweptest::HeapAndLockCounts* duringProcess)
{
    const AudioProcessorOf processor (vst3);

    if (processor.get() == nullptr)
        return {};

    const auto numChannels = static_cast<size_t> (numBuses * channelsPerBus);
    // Every channel is as long as the whole input, and input channels beyond the first bus stay
    // silent.
    std::vector<kweptest::Signal> inputs (numChannels, kweptest::Signal (input.size(), 0.0f));
    std::vector<kweptest::Signal> outputs (numChannels, kweptest::Signal (input.size(), 0.0f));
    std::fill_n (inputs.begin(), channelsPerBus, input);

    std::vector<Vst::Sample32*> inputChannels (numChannels), outputChannels (numChannels);
    std::vector<Vst::AudioBusBuffers> inputBuses (static_cast<size_t> (numBuses)), outputBuses (static_cast<size_t> (numBuses));

    for (size_t bus = 0; bus < inputBuses.size(); ++bus)
    {
        inputBuses[bus].numChannels = channelsPerBus;
        // Each bus points into the shared pointer arrays, so repointing those arrays in the loop
        // below moves every bus at once.
        inputBuses[bus].channelBuffers32 = inputChannels.data() + bus * channelsPerBus;
        outputBuses[bus].numChannels = channelsPerBus;
        outputBuses[bus].channelBuffers32 = outputChannels.data() + bus * channelsPerBus;
    }

    const auto total = input.size();

    // For example, 1000 samples in blocks of 256 give blocks starting at 0, 256, 512 and 768, and
    // the last one is 232 samples long.
    for (size_t start = 0; start < total; start += static_cast<size_t> (blockSize))
    {
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            inputChannels[ch] = inputs[ch].data() + start;
            outputChannels[ch] = outputs[ch].data() + start;
        }

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = static_cast<int32> (std::min (static_cast<size_t> (blockSize), total - start));
        data.numInputs = numBuses;
        data.numOutputs = numBuses;
        data.inputs = inputBuses.data();
        data.outputs = outputBuses.data();
        // The guard is made just before process() and read just after, so its counts cover that
        // one call only.
        const kweptest::AudioThreadGuard guard;
        processor.get()->process (data);

        if (duringProcess != nullptr)
        {
            duringProcess->allocations += guard.allocations();
            duringProcess->releases += guard.releases();
            duringProcess->locks += guard.locks();
        }
    }

    // Only the channels of output bus 0 are returned; the other buses were written and then
    // dropped.
    return { outputs.begin(), outputs.begin() + channelsPerBus };
}
} // namespace kwephost
