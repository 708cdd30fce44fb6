// Kept apart from the message pump: the test host compiles the pump without the plug-in's
// library, and this needs its undo listener.
#include "tests/support/UndoCommit.h"

#include "processor/ParamUndo.h"
#include "tests/support/MessagePump.h"

namespace kweptest
{
bool waitForUndoCommit (const kwep::ParamUndo& undo)
{
    return pumpMessagesUntil ([&undo] { return ! undo.commitPending; }, 10000);
}
} // namespace kweptest
