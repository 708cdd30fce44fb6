#include "processor/QN48AudioProcessor.h"

QN48AudioProcessor::TraceTimer::~TraceTimer()
{
}
