/*
 * Builds the parameter change lists a host passes to process(). ParameterChanges keeps one
 * ParamValueQueue per parameter ID, and each queue keeps its points sorted by sample offset. add()
 * finds or creates the parameter's queue and inserts the point there, so the plug-in reads each
 * parameter once, with its points in offset order.
 */
#include "tests/host/Vst3ParameterChanges.h"

#include <algorithm>

namespace kwephost
{
using namespace Steinberg;

int32 PLUGIN_API ParamValueQueue::getPointCount()
{
    return static_cast<int32> (points.size());
}

tresult PLUGIN_API ParamValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // An out-of-range index leaves both outputs untouched and reports kInvalidArgument.
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;

    sampleOffset = points[static_cast<size_t> (index)].first;
    value = points[static_cast<size_t> (index)].second;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Points stay in the order of their offsets; a point at an offset already taken replaces it.
    const auto at = std::lower_bound (points.begin(), points.end(), sampleOffset,
                                      [] (const auto& point, int32 offset) { return point.first < offset; });
    // For example, with points at offsets 0 and 64, adding offset 32 inserts at index 1, and
    // adding 64 again replaces the value at index 2 in place.
    index = static_cast<int32> (std::distance (points.begin(), at));

    if (at != points.end() && at->first == sampleOffset)
        at->second = value;
    else
        points.insert (at, { sampleOffset, value });

    return kResultOk;
}

void ParameterChanges::add (Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value)
{
    int32 index = 0;

    // index serves as the out-argument of both calls, and its value is not used afterwards.
    if (auto* queue = addParameterData (id, index))
        queue->addPoint (sampleOffset, value, index);
}

int32 PLUGIN_API ParameterChanges::getParameterCount()
{
    return static_cast<int32> (queues.size());
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    if (index < 0 || index >= getParameterCount())
        return nullptr;

    return &queues[static_cast<size_t> (index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // This is a linear search by ID, so a second change to the same parameter lands in its
    // existing queue.
    const auto found = std::find_if (queues.begin(), queues.end(), [id] (auto& queue) { return queue.getParameterId() == id; });
    index = static_cast<int32> (std::distance (queues.begin(), found));

    if (found != queues.end())
        return &*found;

    // A new queue goes at the end, so the index already computed (the old size) is its position.
    return &queues.emplace_back (id);
}
} // namespace kwephost
