#pragma once

#include <array>
#include <cstdint>

namespace bu
{
// The settings handed to Engine::prepare, filled from the raw parameter values.
struct Params
{
    float input = 0.0f;
    float output = 0.0f;
    bool gainModeOn = true;
    float upThreshold = -26.0f;
    float upFloor = -50.0f;
    float upRange = 8.0f;
    float upRatio = 2.0f;
    float upFocus = 30.0f;
    float upRelease = 1000.0f;
    float upHpf = 90.0f;
    float upMix = 1.0f;
    int colour = 1;
    bool idle = false;
};

inline constexpr int histogramBins = 96;

// State of the upward compressor.
struct Engine
{
    // Look-ahead in seconds; its length in samples is the latency of the Bottom Up mode.
    static constexpr double lookaheadSeconds = 0.0015;

    void prepare (double newRate, const Params& params);

    double rate = 48000.0;
    int lookahead = 72;
    int delaySize = 73;
    std::array<std::uint32_t, histogramBins> levelHistogram {};
};

// max(1, round(0.0015 x rate)), halves away from zero.
int lookaheadFor (double rate);
} // namespace bu
