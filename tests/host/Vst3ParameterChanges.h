#pragma once

// The parameter changes a host hands process() with a block: its automation.
#include "tests/host/Vst3BareHost.h"

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <deque>
#include <utility>
#include <vector>

namespace kwephost
{
// One parameter's points in a block.
class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    explicit ParamValueQueue (Steinberg::Vst::ParamID id) : parameter (id) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return parameter; }
    Steinberg::int32 PLUGIN_API getPointCount() override;
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override { return queryHostObject (this, iid, obj); }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    const Steinberg::Vst::ParamID parameter;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

// The changes of one block, one queue for each parameter that changes. The plug-in reads them
// during process() only; the host fills them again for the next block.
class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    // Adds a point, in a queue of the parameter's own.
    void add (Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);
    void clear() { queues.clear(); }

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override { return queryHostObject (this, iid, obj); }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::deque<ParamValueQueue> queues; // a deque keeps the queues handed out in place
};
} // namespace kwephost
