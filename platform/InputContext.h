#pragma once

namespace juce
{
class ComponentPeer;
}

// Keeping a window out of the system's text input services. On macOS every view that
// answers for an input context takes part in them while it has the keyboard focus; the
// editor's view should only do so while one of its text fields is being typed into, so the
// view class's input context is replaced by one that answers only for text fields.
namespace kwepmac
{
enum class InputContextSwap
{
    noWindow,         // the editor has no native window yet: try again later
    noView,           // the window has no native view (or its class is unknown)
    replaced,         // the view class now answers only for text fields
    alreadyInPlace    // nothing to replace: the view class already answers that way
};

// One attempt on the native view of the given window (null: no window yet).
InputContextSwap suppressTextInputContext (juce::ComponentPeer* peer);

// Whether the editor counts the step as done after this outcome; noWindow keeps what it had.
inline bool inputContextSwapDone (InputContextSwap outcome, bool doneBefore)
{
    switch (outcome)
    {
        case InputContextSwap::noWindow:       return doneBefore;
        case InputContextSwap::noView:         return false;
        case InputContextSwap::replaced:
        case InputContextSwap::alreadyInPlace: return true;
    }

    return doneBefore;
}
} // namespace kwepmac
