#include "platform/InputContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kwepmac
{
// An X11 window made by the framework has no text input context of its own; only its text
// fields deal with text input. Once a window exists there is nothing left to replace.
InputContextSwap suppressTextInputContext (juce::ComponentPeer* peer)
{
    if (peer == nullptr)
        return InputContextSwap::noWindow;

    if (peer->getNativeHandle() == nullptr)
        return InputContextSwap::noView;

    return InputContextSwap::alreadyInPlace;
}
} // namespace kwepmac
