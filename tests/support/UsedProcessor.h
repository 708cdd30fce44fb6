#pragma once

#include "processor/QN48AudioProcessor.h"

#include <vector>

namespace kweptest
{
// A processor whose every setting differs from what a fresh one has, with one undo step: a
// block that is turned away must leave all of it as it was.
struct UsedProcessor
{
    UsedProcessor();

    // Every parameter, the editor width, the program, the preset and the undo history.
    void expectUnchanged() const;

    float plain (const char* id) const;

    mutable QN48AudioProcessor processor;
    std::vector<float> values;
};
} // namespace kweptest
