#pragma once

#include <array>

namespace qn48
{
// One factory application: a host program of the Top Down mode. The threshold is not part
// of the record (see applicationThreshold).
struct Application
{
    const char* name;
    float attack;     // ms
    float release;    // ms
    int ratio;        // choice index: 0 "2:1", 1 "4:1", 2 "8:1", 3 "20:1", 4 "Slam"
    float sidechain;  // Hz, 0 = off
    float mix;        // %
    float weight;     // %
    int colour;       // choice index: 0 "Warm", 1 "Neutral", 2 "Bite"
    bool compress;
};

// The eight applications, host programs 1 to 8 (program 0 is "Default").
const std::array<Application, 8>& applications();

// The threshold a host program sets, in dB.
float applicationThreshold (int program);
} // namespace qn48
