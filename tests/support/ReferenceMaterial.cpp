/*
 * Produces the material behind the kept reference outputs. material synthesises two channels from
 * a fixed seed. renderReference runs them through a fresh processor in the case's mode, applies
 * the timed parameter moves at block starts and cycles the block sizes, then keeps every
 * referenceStride-th frame interleaved. writeFloats and readFloats store and load those floats as
 * raw bytes in the machine's own order. With seed, moves and block sequence fixed, the same code
 * gives the same numbers on every run.
 */
#include "tests/support/ReferenceMaterial.h"

#include "processor/ParameterIds.h"
#include "tests/support/ProcessorHarness.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>

namespace kweptest
{
namespace
{
namespace ids = qn48::ids;

constexpr double pi = 3.14159265358979323846;
constexpr double lengthSeconds = 2.5;

// The host's blocks cycle through these sizes, across grid lines and down to one sample.
constexpr std::array<int, 6> blockSizes { 256, 100, 37, 512, 64, 1 };

// A parameter change due at a time in seconds; it lands at the first block start at or after that
// time.
struct Move
{
    double atSeconds;
    const char* id;
    float value;
};

// Moves of both modes' controls; each mode reads only its own.
const std::vector<Move>& moves()
{
    // Kept in time order: renderReference walks it with one index and stops at the first move
    // still ahead. Moves sharing a time apply in list order.
    static const std::vector<Move> list {
        { 0.3, ids::threshold, -18.0f },   { 0.4, ids::upRange, 16.0f },    { 0.5, ids::weight, 80.0f },
        { 0.6, ids::upThreshold, -40.0f }, { 0.7, ids::upRatio, 3.0f },     { 0.9, ids::ratio, 2.0f },
        { 1.0, ids::upFocus, -50.0f },     { 1.1, ids::mix, 60.0f },        { 1.2, ids::colour, 0.0f },
        { 1.3, ids::upRelease, 200.0f },   { 1.5, ids::attack, 5.0f },      { 1.5, ids::release, 400.0f },
        { 1.6, ids::upFloor, -60.0f },     { 1.8, ids::input, 6.0f },       { 1.8, ids::upHpf, 150.0f },
        { 2.0, ids::gainMode, 1.0f },      { 2.0, ids::upMix, 70.0f },      { 2.2, ids::colour, 2.0f },
        { 2.2, ids::sidechain, 150.0f },   { 2.3, ids::ratio, 4.0f },
    };
    return list;
}

// Uniform in [-1, 1) from the generator's bits, the same with every standard library.
float uniform (std::mt19937& random)
{
    // The top 24 bits of the 32-bit draw, times 2/2^24, fall in [0, 2); minus one gives [-1, 1).
    // Library distributions may differ between implementations, and this arithmetic does not.
    return static_cast<float> (random() >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// Both channels: a logarithmic sweep, noise bursts, silence, then a quiet tone under loud
// bursts. Peaks stay below 0 dBFS.
std::array<Signal, 2> material (double rate)
{
    // 2.5 s at 44100 Hz gives 110250 samples per channel.
    const auto length = static_cast<size_t> (lengthSeconds * rate);
    std::array<Signal, 2> out { Signal (length, 0.0f), Signal (length, 0.0f) };
    std::mt19937 random (20261216);

    for (size_t i = 0; i < length; ++i)
    {
        const auto t = static_cast<double> (i) / rate;

        // Channels are inner, so noise draws alternate left and right and the two channels get
        // different noise.
        for (size_t ch = 0; ch < 2; ++ch)
        {
            double x = 0.0;

            if (t < 0.8)
            {
                // 30 Hz to 18 kHz, the right channel a little lower and later in phase.
                const auto f0 = 30.0, f1 = 18000.0, span = 0.8;
                const auto k = std::log (f1 / f0);
                // Integrating the frequency f0·exp(t·k/span) gives this phase; the frequency is f0
                // at t = 0 and f0·e^k = f1 at t = span.
                const auto phase = 2.0 * pi * f0 * span / k * (std::exp (t / span * k) - 1.0);
                x = (ch == 0 ? 0.3 : 0.2) * std::sin (phase + 0.5 * static_cast<double> (ch));
            }
            else if (t < 1.4)
            {
                // 50 ms of noise in every 120 ms from 0.8 s to 1.4 s; from 1.4 s to 1.7 s nothing
                // matches, so the signal stays at zero.
                const auto inBurst = std::fmod (t - 0.8, 0.12) < 0.05;
                x = inBurst ? 0.5 * uniform (random) : 0.0;
            }
            else if (t >= 1.7)
            {
                const auto tone = 0.1 * std::sin (2.0 * pi * (220.0 + 110.0 * static_cast<double> (ch)) * t);
                // 30 ms bursts every 250 ms; tone 0.1 plus burst 0.8 peaks at 0.9, below full
                // scale.
                const auto inBurst = std::fmod (t - 1.7, 0.25) < 0.03;
                x = tone + (inBurst ? 0.8 * std::sin (2.0 * pi * 1000.0 * t) : 0.0);
            }

            out[ch][i] = static_cast<float> (x);
        }
    }

    return out;
}
} // namespace

const std::vector<ReferenceCase>& referenceCases()
{
    static const std::vector<ReferenceCase> cases {
        { 0, 44100.0 }, { 0, 48000.0 }, { 0, 96000.0 }, { 1, 44100.0 }, { 1, 48000.0 }, { 1, 96000.0 },
    };
    return cases;
}

std::string referenceFileName (const ReferenceCase& c)
{
    // The rate is cut to an integer: mode 1 at 96000 gives "bottomup-96000.f32".
    return std::string (c.mode == 0 ? "topdown-" : "bottomup-") + std::to_string (static_cast<int> (c.sampleRate))
           + ".f32";
}

std::vector<float> renderReference (const ReferenceCase& c)
{
    ProcessorHarness h (2);
    // The mode goes in before prepare so the first block already runs in it.
    h.set (ids::mode, static_cast<float> (c.mode));
    h.prepare (c.sampleRate, 512);

    auto signal = material (c.sampleRate);
    const auto length = static_cast<int> (signal[0].size());
    // The harness's process is not used, because moves must land between blocks.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    size_t nextMove = 0, nextSize = 0;

    for (int start = 0; start < length;)
    {
        // A move lands on the first block boundary at or after its time: at 48000 Hz the 0.3 s
        // move waits until start reaches 14400 or more.
        while (nextMove < moves().size() && moves()[nextMove].atSeconds * c.sampleRate <= start)
        {
            h.set (moves()[nextMove].id, moves()[nextMove].value);
            ++nextMove;
        }

        // Sizes cycle 256, 100, 37, 512, 64, 1 whatever the rate, and the last block is cut to
        // what remains.
        const auto n = std::min (blockSizes[nextSize++ % blockSizes.size()], length - start);
        buffer.setSize (2, n, false, false, true);

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, signal[(size_t) ch].data() + start, n);

        h.processor().processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, signal[(size_t) ch].begin() + start);

        start += n;
    }

    std::vector<float> kept;

    // 110250 samples at stride 37 keep 2980 frames, 5960 floats.
    for (size_t i = 0; i < signal[0].size(); i += referenceStride)
    {
        kept.push_back (signal[0][i]);
        kept.push_back (signal[1][i]);
    }

    return kept;
}

bool writeFloats (const std::string& path, const std::vector<float>& values)
{
    std::ofstream file (path, std::ios::binary);
    file.write (reinterpret_cast<const char*> (values.data()), static_cast<std::streamsize> (values.size() * sizeof (float)));
    // good() turns false if the write failed; an empty vector writes nothing and still reports
    // success.
    return file.good();
}

std::vector<float> readFloats (const std::string& path)
{
    // ate opens at the end, so tellg gives the file's size in bytes.
    std::ifstream file (path, std::ios::binary | std::ios::ate);

    if (! file)
        return {};

    // Trailing bytes short of a whole float are dropped; a missing file returned empty above.
    std::vector<float> values (static_cast<size_t> (file.tellg()) / sizeof (float));
    file.seekg (0);
    file.read (reinterpret_cast<char*> (values.data()), static_cast<std::streamsize> (values.size() * sizeof (float)));
    return values;
}
} // namespace kweptest
