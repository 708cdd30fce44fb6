#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace kweptest
{
// Writes an image as <name>.png into the test build's gallery folder (KWEP_GALLERY_DIR of
// the including test target), for a person to look at.
inline void saveToGallery (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (KWEP_GALLERY_DIR);
    ASSERT_TRUE (folder.createDirectory());

    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace kweptest
