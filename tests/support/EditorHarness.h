#pragma once

#include "editor/QN48AudioProcessorEditor.h"
#include "tests/support/ProcessorHarness.h"

#include <memory>
#include <string>

namespace kweptest
{
// A processor with its editor open, made the way a host makes it (createEditor), with the
// processor's trace written into a string the test can read. The editor is closed before
// the processor goes.
class EditorHarness
{
public:
    // storedWidth is the editor width the plug-in state held before the editor opened.
    explicit EditorHarness (int storedWidth = 0);
    ~EditorHarness();

    QN48AudioProcessorEditor& editor() { return *ed; }
    QN48AudioProcessor& processor() { return host.processor(); }
    ProcessorHarness& harness() { return host; }

    // Closes the editor and opens a new one on the same processor.
    void reopen();
    void close();

    // Every trace line written since the harness was made.
    juce::StringArray traceLines() const;

private:
    ProcessorHarness host;
    std::shared_ptr<std::string> traceText = std::make_shared<std::string>();
    std::unique_ptr<QN48AudioProcessorEditor> ed;
};
} // namespace kweptest
