#pragma once

#include "tests/support/TestNames.h"

#include <ostream>
#include <string>
#include <vector>

namespace kweptest
{
// A few seconds of varied material (sweeps, noise bursts, silence, a tone under loud bursts)
// run through a fresh processor in one mode, with parameter moves on the way, in host blocks
// of changing sizes. Its output, kept from an earlier build, tells whether a change to the
// processing changed the sound.
struct ReferenceCase
{
    int mode; // 0 Top Down, 1 Bottom Up
    double sampleRate;
};

inline std::ostream& operator<< (std::ostream& os, const ReferenceCase& c)
{
    return os << (c.mode == 0 ? "Top Down" : "Bottom Up") << " at " << decimal (c.sampleRate) << " Hz";
}

const std::vector<ReferenceCase>& referenceCases();

// The file name of a case's kept output, e.g. "topdown-48000.f32".
std::string referenceFileName (const ReferenceCase& c);

// Every referenceStride-th stereo frame of the output, left and right interleaved. The stride
// is prime, so the kept frames fall on every phase of the processing grid.
inline constexpr int referenceStride = 37;

std::vector<float> renderReference (const ReferenceCase& c);

// Raw little-endian float32 files.
bool writeFloats (const std::string& path, const std::vector<float>& values);
std::vector<float> readFloats (const std::string& path);
} // namespace kweptest
