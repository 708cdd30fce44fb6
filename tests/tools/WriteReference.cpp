// Writes the kept output of the reference material for every case into a folder (the
// argument), from the processing as it is built now. Run it only when a change to the sound
// is meant; the reference test compares against these files.
#include "tests/support/ReferenceMaterial.h"

#include <juce_events/juce_events.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    for (const auto& c : kweptest::referenceCases())
    {
        const auto path = std::string (argv[1]) + "/" + kweptest::referenceFileName (c);

        if (! kweptest::writeFloats (path, kweptest::renderReference (c)))
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            return 1;
        }

        std::printf ("%s\n", path.c_str());
    }

    return 0;
}
