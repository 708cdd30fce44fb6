#pragma once

#include <juce_graphics/juce_graphics.h>

// The refresh tick's arithmetic, one function per ballistic, each a plain function of the
// last state and this tick's input. The tick keeps the state in the window; the panel
// painter draws what these leave.
namespace qn48ui::meters
{
inline constexpr float silenceDb = -120.0f;           // what an exchanged peak level resets to
inline constexpr int ticksPerSecond = 60;

// Font gate: the panel shows once the fonts are warm, or after this long regardless.
inline constexpr double fontGateMaxWaitMs = 1500.0;
bool fontGateOpens (bool fontsWarm, double elapsedMs);

// Gain reduction and lift (dB >= 0): quick to rise, slow to fall.
float followReduction (float shownDb, float peakDb);

// A peak level with a fall of 0.6 dB per tick, and that fall smoothed again for the graph.
float fallingPeak (float fallDb, float peakDb);
float smoothedFall (float smoothDb, float fallDb);

// The LED ladder's hold segment: a peak is held for 90 ticks, then falls 0.5 dB per tick but
// never below the falling level.
struct PeakHold
{
    float db = silenceDb;
    int ticks = 0;   // since db last rose
};
inline constexpr int holdTicks = 90;
PeakHold holdPeak (PeakHold hold, float fallDb);

// Silence: ticks in a row with the input peak at or below -70 dBFS; after 90 of them the
// audio counts as gone.
inline constexpr int silenceTicks = 90;
int silentTicksAfter (int silentTicks, float inPeakDb);
bool audioPresent (int silentTicks);

// The harmonic meter: where it heads (nothing while bypassed or silent), and how.
float harmonicTarget (bool bypassed, int silentTicks, float weightDb);
float followHarmonic (float value, float target);
inline constexpr float harmonicRepaintStep = 0.05f;

// Knobs of the compressor fade while it is switched out.
float compressorKnobAlpha (bool compressorIn);
inline constexpr int dimEveryTicks = 5;

// The right meter's RMS from this tick's energy sums (n samples; nothing new when n < 1),
// its level in dBFS of a sine's peak, the needle's target in VU (0 VU = -18 dBFS, resting at
// -24 VU without audio), and the needle, which moves on its linear position.
double rmsAfter (double rms, double sumLeft, double sumRight, int n);
float levelDbOf (double rms);
float rightNeedleTargetVu (float levelDb, bool audioPresent);
float needleGainAfter (float needleGain, float targetVu);
float needleVuOf (float needleGain);

// The left needles follow gain reduction or lift, or rest at 0 while the compressor is out.
float leftNeedleAfter (float needleDb, float reductionDb, bool compressorIn);

// Lamps stay lit for 30 ticks after the last tick over their mark.
inline constexpr int lampHoldTicks = 30;
inline constexpr float reductionLampDb = 15.0f;      // gain reduction or lift
inline constexpr float peakLampDbfs = -1.0f;         // the shown signal's peak
int lampTicksAfter (int lampTicks, bool over);

// The LED ladder: twelve segments from -48 dBFS (none) to +3 dBFS (all), nothing without
// audio; the hold segment shows only above the bottom one.
inline constexpr int ladderSegments = 12;
inline constexpr int ladderHotSegments = 2;          // the top two
struct LadderLevels
{
    int lit = 0;    // segments 0 .. lit - 1
    int hold = 0;   // segment hold - 1 when hold >= 2
};
LadderLevels ladderLevels (float fallDb, float holdDb, bool audioPresent);
bool ladderSegmentLit (const LadderLevels& levels, int segment);

// The part of the panel a meter repaint covers: both meters (the ladder lies between them)
// with a margin of 2, in whole pixels, inside the panel.
juce::Rectangle<int> meterRepaintArea (juce::Rectangle<float> left, juce::Rectangle<float> right,
                                       juce::Rectangle<int> panel);
} // namespace qn48ui::meters
