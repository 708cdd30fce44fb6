// The whole editor window rendered to PNG files in the build's gallery folder, in both modes
// and at the smallest, the design and the largest width, for a person to look at.
#include "editor/panel/Palette.h"
#include "tests/support/EditorHarness.h"
#include "tests/support/GalleryFiles.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

namespace
{
struct WindowCase
{
    bool bottomUp;
    int width;
};

class EditorGallery : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (EditorGallery, WholeWindow)
{
    const auto c = GetParam();
    kweptest::PanelScope scope;   // puts the palette back after a Bottom Up paint
    kweptest::EditorHarness harness (c.width);
    auto& editor = harness.editor();

    if (c.bottomUp)
    {
        harness.processor().switchMode (1);
        editor.layout();
    }

    // Shown as the tick's font gate shows it.
    editor.panelShown = true;
    editor.content.setVisible (true);

    const auto image = kweptest::snapshot (editor);
    ASSERT_EQ (image.getWidth(), c.width);
    kweptest::saveToGallery (image, juce::String ("editor_") + (c.bottomUp ? "bottomup_" : "topdown_")
                                        + juce::String (c.width));

    // The panel covers the whole window at every width: no window background shows in a corner.
    const auto scale = (float) c.width / 760.0f;
    const auto inside = juce::Point<float> (752.0f, 532.0f) * scale;
    EXPECT_GT (kweptest::colourDistance (kweptest::opaquePixel (image, (int) inside.x - 2, (int) inside.y - 2),
                                         qn48ui::colours::bg),
               0);
}

INSTANTIATE_TEST_SUITE_P (Windows, EditorGallery,
                          ::testing::Values (WindowCase { false, 760 }, WindowCase { true, 760 },
                                             WindowCase { false, 570 }, WindowCase { true, 1520 }),
                          [] (const auto& testCase)
                          {
                              return std::string (testCase.param.bottomUp ? "BottomUp" : "TopDown")
                                     + std::to_string (testCase.param.width);
                          });
} // namespace
