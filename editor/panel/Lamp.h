#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ck
{
// A panel lamp: lit, a halo, a glow, the lamp and a glint up and to the left of its centre;
// unlit, the dark lamp alone. Keys, segment keys, meters and menu ticks differ only in sizes.
struct LampSizes
{
    float halo;   // diameters
    float glow;
    float lamp;
    float glint;
};

void paintLamp (juce::Graphics& g, juce::Point<float> centre, const LampSizes& sizes, bool lit, juce::Colour colour);
} // namespace ck
