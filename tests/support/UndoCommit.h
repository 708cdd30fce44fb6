#pragma once

namespace kwep
{
class ParamUndo;
}

namespace kweptest
{
// Runs the message loop until the undo listener has recorded its pending step (it commits
// from the message thread); false if it has not after ten seconds.
bool waitForUndoCommit (const kwep::ParamUndo& undo);
} // namespace kweptest
