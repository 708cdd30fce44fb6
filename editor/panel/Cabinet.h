#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ck
{
// The cabinet face: a painted plate in the theme's face gradient, a fine grain texture
// tiled from the panel's origin, and an edge line.
void cabinet (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerSize);

// The grain texture: 128 x 128 from a fixed seed, built on first use and kept until exit,
// so that it looks the same on every run and in every instance.
const juce::Image& grainImage();

// Builds a fresh copy of the texture (the shared one is built this way).
juce::Image makeGrainImage();

// The colour of one grain pixel for a generator value u in [0, 1): faint black below 0.5,
// fainter white above.
juce::Colour grainColour (float u);
} // namespace ck
