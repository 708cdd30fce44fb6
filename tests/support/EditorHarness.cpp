/*
 * Opens a processor's editor through createEditor and captures the processor's trace in a string
 * shared with the sink. The sink appends every write, and traceLines splits what has built up so
 * far.
 */
#include "tests/support/EditorHarness.h"

namespace kweptest
{
namespace
{
// The trace's output: keeps what it is given in a string the harness shares.
class StringSink : public juce::OutputStream
{
public:
    explicit StringSink (std::shared_ptr<std::string> target) : text (std::move (target)) {}

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    // The position is the byte count kept so far, and seeking is refused, so the stream only
    // appends.
    juce::int64 getPosition() override { return (juce::int64) text->size(); }

    bool write (const void* data, size_t numBytes) override
    {
        text->append (static_cast<const char*> (data), numBytes);
        return true;
    }

private:
    std::shared_ptr<std::string> text;
};
} // namespace

EditorHarness::EditorHarness (int storedWidth)
{
    // The sink and the stored width are in place before reopen, so the first editor is created
    // with both already set.
    processor().trace->setOutput (std::make_unique<StringSink> (traceText));
    processor().uiWidth.store (storedWidth);
    reopen();
}

EditorHarness::~EditorHarness()
{
    close();
}

void EditorHarness::close()
{
    ed.reset();
}

void EditorHarness::reopen()
{
    close();
    auto* made = processor().createEditor();
    // If createEditor returns some other type, that object is deleted here and ed stays empty.
    ed.reset (dynamic_cast<QN48AudioProcessorEditor*> (made));

    if (ed == nullptr)
        delete made;
}

juce::StringArray EditorHarness::traceLines() const
{
    // trimEnd drops the final line break, so the result has no empty last line.
    return juce::StringArray::fromLines (juce::String (*traceText).trimEnd());
}
} // namespace kweptest
