/*
 * Hands the editor's peer to the platform step and folds its outcome into inputContextSwapped.
 */
#include "editor/QN48AudioProcessorEditor.h"

#include "platform/InputContext.h"

void QN48AudioProcessorEditor::swapInputContext()
{
    const auto outcome = kwepmac::suppressTextInputContext (getPeer());
    inputContextSwapped = kwepmac::inputContextSwapDone (outcome, inputContextSwapped);
}
