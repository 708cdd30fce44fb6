/*
 * Implements both vector routines with JUCE's float vector operations; a count of zero or less
 * does nothing.
 */
#include "platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kwepmac
{
void vclr (float* data, int n)
{
    if (n > 0)
        juce::FloatVectorOperations::clear (data, n);
}

void vclip (const float* in, float low, float high, float* out, int n)
{
    if (n > 0)
        juce::FloatVectorOperations::clip (out, in, low, high, n);
}
} // namespace kwepmac
