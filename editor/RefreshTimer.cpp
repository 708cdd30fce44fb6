#include "editor/QN48AudioProcessorEditor.h"

// The editor's 60 Hz tick lives here: the input-context step, the font gate, and from then
// on the meters, lamps, graph feed, LEARN hand-over, mode follow and repaint cadence.
void QN48AudioProcessorEditor::timerCallback() {}
