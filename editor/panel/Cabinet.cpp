/*
 * Paints the cabinet face and builds its grain texture. makeGrainImage fills a 128 by 128 image
 * from a fixed-seed linear congruential generator, mapping each value through grainColour.
 * grainImage keeps one such image in a function-local static. cabinet fills the rounded face with
 * the gradient, fills it again with the tiled grain, then strokes the edge.
 */
#include "editor/panel/Cabinet.h"

#include "editor/panel/Palette.h"

namespace ck
{
namespace
{
constexpr int grainSize = 128;
constexpr juce::uint64 grainSeed = 0x4B574550;  // "KWEP"
constexpr juce::uint64 grainMultiplier = 0x5DEECE66D;
constexpr juce::uint64 grainIncrement = 11;
constexpr float largestBelowOne = 0.999999881f;
constexpr float darkGrain = 0.12f;
constexpr float lightGrain = 0.05f;
} // namespace

juce::Colour grainColour (float u)
{
    // E.g. u 0.25 gives black at alpha 0.03 and u 0.75 white at 0.0125; alpha tops out near 0.06
    // for black and 0.025 for white.
    if (u < 0.5f)
        return juce::Colours::black.withAlpha (u * darkGrain);

    return juce::Colours::white.withAlpha ((u - 0.5f) * lightGrain);
}

juce::Image makeGrainImage()
{
    juce::Image image (juce::Image::ARGB, grainSize, grainSize, true);
    juce::uint64 s = grainSeed;

    for (int y = 0; y < grainSize; ++y)
    {
        for (int x = 0; x < grainSize; ++x)
        {
            s = s * grainMultiplier + grainIncrement;
            // Uses the 32 bits just above the state's lowest 16.
            const auto bits = static_cast<juce::uint32> ((s >> 16) & 0xffffffffu);
            // Scales by 2^-32 into [0, 1); the clamp stops float rounding of values near 2^32 from
            // reaching 1.0.
            const auto u = juce::jmin (static_cast<float> (bits) * 0x1p-32f, largestBelowOne);
            image.setPixelAt (x, y, grainColour (u));
        }
    }

    return image;
}

const juce::Image& grainImage()
{
    // Built on the first call; C++ makes the initialisation of a function-local static
    // thread-safe.
    static const juce::Image grain = makeGrainImage();
    return grain;
}

void cabinet (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerSize)
{
    g.setGradientFill (juce::ColourGradient::vertical (col::faceTop, bounds.getY(), col::faceBot, bounds.getBottom()));
    g.fillRoundedRectangle (bounds, cornerSize);

    // The identity transform anchors the tiles at the graphics origin, not at the bounds.
    g.setFillType (juce::FillType (grainImage(), juce::AffineTransform()));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (col::edge);
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), cornerSize, 1.0f);
}
} // namespace ck
