/*
 * A bare LV2 host for tests: a Bundle loads the built bundle into a lilv world and answers
 * questions about the plug-in, its parameters and its presets, while a separate sord parse reads
 * one Turtle file on its own. An Instance builds its URID, options and block-length features,
 * instantiates the plug-in and connects every port to storage it owns. Each runBlock then forges
 * the queued patch messages into the atom input, runs the plug-in once and reads back the
 * patch:Set messages it wrote. The Bundle must outlive its instances, which keep a reference to it
 * and use its world and plug-in.
 */
#include "tests/host/Lv2DirectHost.h"

#include <cstring>

extern "C"
{
#include <sord/sord.h>
}

#include <algorithm>
#include <functional>
#include <optional>
#include <limits>
#include <utility>

namespace kwephost
{
namespace
{
// Full URIs, joined at compile time from lilv's namespace prefixes and a local name, for terms
// that lilv and sord need in full.
constexpr const char* rdfType = LILV_NS_RDF "type";
constexpr const char* rdfValue = LILV_NS_RDF "value";
constexpr const char* rdfsLabel = LILV_NS_RDFS "label";
// Room for a patch:Set of every parameter and more; the bundle asks for about 10 kB.
constexpr size_t atomBufferBytes = 1 << 16;

// A node that lilv frees when it goes.
struct OwnedNode
{
    // Not explicit, so the result of a lilv call can initialise it directly. Copying is deleted so
    // that each node is freed by one owner only; the conversion passes it wherever lilv wants a
    // const node.
    OwnedNode (LilvNode* n) : node (n) {}
    ~OwnedNode() { lilv_node_free (node); }
    OwnedNode (const OwnedNode&) = delete;
    OwnedNode& operator= (const OwnedNode&) = delete;
    operator const LilvNode*() const { return node; }
    LilvNode* node;
};

std::string pluginUri() { return KWEP_LV2_URI; }

// Reads one of the bundle's files on its own and asks a question of what it states; no answer
// when the file cannot be read.
using FileQuestion = std::function<bool (SordWorld*, SordModel*, const char* fileUri)>;

// Parses the file into a sord world and model of its own, apart from the bundle's lilv world, so
// the question sees only what that one file states. The file's own URI is the reader's base, so
// relative IRIs resolve against it; the same string is handed to the question as fileUri.
std::optional<bool> askFile (const char* fileName, const FileQuestion& ask)
{
    const auto path = juce::File (KWEP_LV2_BUNDLE).getChildFile (fileName).getFullPathName();
    const auto* pathBytes = reinterpret_cast<const uint8_t*> (path.toRawUTF8());

    SordWorld* sordWorld = sord_world_new();
    SordModel* model = sord_new (sordWorld, SORD_SPO, false);
    SerdNode base = serd_node_new_file_uri (pathBytes, nullptr, nullptr, true);
    SerdEnv* env = serd_env_new (&base);
    SerdReader* reader = sord_new_reader (model, env, SERD_TURTLE, nullptr);

    std::optional<bool> answer;

    // On a failed read, answer stays empty: fileSaysPluginIs turns that into false, while
    // fileNamesItself passes the empty answer on.
    if (serd_reader_read_file (reader, pathBytes) == SERD_SUCCESS)
        answer = ask (sordWorld, model, reinterpret_cast<const char*> (base.buf));

    // Freed in the reverse order of creation: the reader before the env it uses, and the model
    // before the world its nodes belong to.
    serd_reader_free (reader);
    serd_env_free (env);
    serd_node_free (&base);
    sord_free (model);
    sord_world_free (sordWorld);
    return answer;
}
} // namespace

//==============================================================================
LV2_URID UridMap::map (const char* uri)
{
    // emplace offers the next free number and keeps an existing entry, so a URI mapped again gets
    // its first number back. map("a") gives 1, map("b") gives 2, and map("a") again gives 1 while
    // uris stays at two; 0 is never handed out.
    const auto [it, added] = urids.emplace (uri, static_cast<LV2_URID> (uris.size() + 1));

    if (added)
        uris.emplace_back (uri);

    return it->second;
}

const char* UridMap::unmap (LV2_URID urid) const
{
    // 0 and any number not handed out yet give nullptr.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

//==============================================================================
Lv2Bundle::Lv2Bundle() : lilvWorld (lilv_world_new())
{
    // lilv takes a bundle as a directory URI, so the path gets its trailing separator first.
    const auto bundle = juce::File::addTrailingSeparator (juce::File (KWEP_LV2_BUNDLE).getFullPathName());
    const OwnedNode bundleUri (lilv_new_file_uri (lilvWorld, nullptr, bundle.toRawUTF8()));
    lilv_world_load_bundle (lilvWorld, bundleUri);

    const OwnedNode uri (lilv_new_uri (lilvWorld, pluginUri().c_str()));
    // The plug-in belongs to lilvWorld and is valid only until the destructor frees the world.
    found = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (lilvWorld), uri);

    // The plug-in's data (dsp.ttl) beside the manifest, as a host reads it before listing parameters.
    if (found != nullptr)
        lilv_world_load_resource (lilvWorld, uri);
}

Lv2Bundle::~Lv2Bundle()
{
    lilv_world_free (lilvWorld);
}

bool Lv2Bundle::fileSaysPluginIs (const char* fileName, const char* classUri) const
{
    // A null graph in sord_ask matches statements in any graph; the three nodes are made only for
    // this question and freed right after it.
    const auto says = askFile (fileName, [classUri] (SordWorld* sordWorld, SordModel* model, const char*)
    {
        const auto node = [&] (const std::string& uri)
        { return sord_new_uri (sordWorld, reinterpret_cast<const uint8_t*> (uri.c_str())); };
        SordNode* subject = node (pluginUri());
        SordNode* predicate = node (rdfType);
        SordNode* object = node (classUri);
        const auto stated = sord_ask (model, subject, predicate, object, nullptr);

        for (auto* n : { subject, predicate, object })
            sord_node_free (sordWorld, n);

        return stated;
    });

    return says.value_or (false);
}

std::optional<bool> Lv2Bundle::fileNamesItself (const char* fileName) const
{
    return askFile (fileName, [] (SordWorld*, SordModel* model, const char* fileUri)
    {
        // Checks every node of every statement. For example `<> a ...` in a file resolves to the
        // file's own URI and counts; once one matches, || skips the string compares for the rest.
        auto names = false;
        SordIter* statements = sord_begin (model);

        for (; ! sord_iter_end (statements); sord_iter_next (statements))
        {
            SordQuad quad;
            sord_iter_get (statements, quad);

            for (const auto* node : { quad[SORD_SUBJECT], quad[SORD_PREDICATE], quad[SORD_OBJECT] })
                names = names
                     || (node != nullptr && sord_node_get_type (node) == SORD_URI
                         && std::strcmp (reinterpret_cast<const char*> (sord_node_get_string (node)), fileUri) == 0);
        }

        sord_iter_free (statements);
        return names;
    });
}

float Lv2Bundle::floatOf (const LilvNode* subject, const char* predicate) const
{
    const OwnedNode p (lilv_new_uri (lilvWorld, predicate));
    const OwnedNode value (lilv_world_get (lilvWorld, subject, p, nullptr));
    // NaN rather than 0 when the file states no value, so a missing minimum or default can be told
    // from a real zero.
    return value.node != nullptr ? lilv_node_as_float (value) : std::numeric_limits<float>::quiet_NaN();
}

std::vector<Lv2Bundle::Parameter> Lv2Bundle::parameters() const
{
    const OwnedNode plugin (lilv_new_uri (lilvWorld, pluginUri().c_str()));
    const OwnedNode writable (lilv_new_uri (lilvWorld, LV2_PATCH__writable));
    const OwnedNode scalePoint (lilv_new_uri (lilvWorld, LV2_CORE__scalePoint));
    const OwnedNode label (lilv_new_uri (lilvWorld, rdfsLabel));

    std::vector<Parameter> result;
    // The objects of the plug-in's patch:writable statements, one per parameter. A node outside
    // the plug-in's URI prefix gets an empty id from parameterIdOf.
    LilvNodes* nodes = lilv_world_find_nodes (lilvWorld, plugin, writable, nullptr);

    LILV_FOREACH (nodes, i, nodes)
    {
        const auto* node = lilv_nodes_get (nodes, i);
        Parameter parameter;
        parameter.id = parameterIdOf (lilv_node_as_uri (node));
        parameter.minimum = floatOf (node, LV2_CORE__minimum);
        parameter.maximum = floatOf (node, LV2_CORE__maximum);
        parameter.defaultValue = floatOf (node, LV2_CORE__default);

        LilvNodes* points = lilv_world_find_nodes (lilvWorld, node, scalePoint, nullptr);

        LILV_FOREACH (nodes, j, points)
        {
            const auto* point = lilv_nodes_get (points, j);
            const OwnedNode text (lilv_world_get (lilvWorld, point, label, nullptr));
            // A scale point without an rdfs:label gets an empty label rather than being dropped.
            parameter.scalePoints.push_back ({ floatOf (point, rdfValue),
                                               text.node != nullptr ? lilv_node_as_string (text) : "" });
        }

        lilv_nodes_free (points);
        result.push_back (std::move (parameter));
    }

    lilv_nodes_free (nodes);
    return result;
}

std::string Lv2Bundle::presetUri (const std::string& wanted) const
{
    const OwnedNode presetClass (lilv_new_uri (lilvWorld, LV2_PRESETS__Preset));
    const OwnedNode label (lilv_new_uri (lilvWorld, rdfsLabel));
    std::string result;
    // Every preset is checked; when two share a label, the last one in lilv's order is kept.
    LilvNodes* presets = lilv_plugin_get_related (found, presetClass);

    LILV_FOREACH (nodes, i, presets)
    {
        const auto* preset = lilv_nodes_get (presets, i);
        const OwnedNode text (lilv_world_get (lilvWorld, preset, label, nullptr));

        if (text.node != nullptr && wanted == lilv_node_as_string (text))
            result = lilv_node_as_uri (preset);
    }

    lilv_nodes_free (presets);
    return result;
}

std::string Lv2Bundle::parameterUri (const std::string& id)
{
    // For example, "threshold" becomes the plug-in URI followed by ":threshold".
    return pluginUri() + ":" + id;
}

std::string Lv2Bundle::parameterIdOf (const std::string& uri)
{
    const auto prefix = parameterUri ({});
    // The prefix is the plug-in URI plus ":". rfind from position 0 matches only at the start, so
    // the URI for "attack" gives "attack" back, and any other URI gives "".
    return uri.rfind (prefix, 0) == 0 ? uri.substr (prefix.size()) : std::string();
}

//==============================================================================
Lv2DirectInstance::Lv2DirectInstance (const Lv2Bundle& b, double sampleRate, int size, Activation activation)
    : bundle (b), blockSize (size), maxBlockLength (size)
{
    // Without the plug-in, instance stays null and isValid() is false; nothing else is set up.
    if (bundle.plugin() == nullptr)
        return;

    // One option, maxBlockLength, pointing at the member so the pointer stays valid, followed by
    // the all-zero entry that ends the list.
    options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                  urids.map (LV2_ATOM__Int), &maxBlockLength },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    // The pointers below are taken only once options and featureList are complete, and neither
    // vector grows afterwards, so the addresses handed to the plug-in stay valid.
    featureList = { { LV2_URID__map, urids.mapFeature() },
                    { LV2_URID__unmap, urids.unmapFeature() },
                    { LV2_OPTIONS__options, options.data() },
                    { LV2_BUF_SIZE__boundedBlockLength, nullptr } };

    for (auto& feature : featureList)
        features.push_back (&feature);

    // The feature array handed to lilv ends with a null pointer.
    features.push_back (nullptr);

    const auto* plugin = bundle.plugin();
    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

    if (instance == nullptr)
        return;

    lv2_atom_forge_init (&forge, urids.mapFeature());
    // 65536 bytes make 8192 words of 64 bits in each buffer.
    inputBuffer.resize (atomBufferBytes / sizeof (uint64_t));
    outputBuffer.resize (atomBufferBytes / sizeof (uint64_t));

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    // Reserved for the most audio ports there can be, so emplace_back never moves the buffers
    // whose data() the plug-in already holds.
    audio.reserve (numPorts);

    const auto isA = [&] (const LilvPort* port, const char* kind)
    {
        const OwnedNode node (lilv_new_uri (bundle.world(), kind));
        return lilv_port_is_a (plugin, port, node);
    };

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
        const auto isInput = isA (port, LV2_CORE__InputPort);

        if (isA (port, LV2_CORE__AudioPort))
        {
            (isInput ? inputs : outputs).push_back (audio.size());
            audio.emplace_back (static_cast<size_t> (blockSize), 0.0f);
            lilv_instance_connect_port (instance, index, audio.back().data());
        }
        else if (isA (port, LV2_ATOM__AtomPort))
        {
            lilv_instance_connect_port (instance, index, isInput ? inputBuffer.data() : outputBuffer.data());
        }
        else if (isInput)
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            // std::map elements never move, so &controls[symbol] stays valid as more ports are
            // added. A port with no stated default starts at 0.
            controls[symbol] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (instance, index, &controls[symbol]);
        }
        else
        {
            // Every other port, an output control, writes to the single latency field.
            lilv_instance_connect_port (instance, index, &latency);
        }
    }

    const OwnedNode inputPort (lilv_new_uri (bundle.world(), LV2_CORE__InputPort));
    const OwnedNode enabled (lilv_new_uri (bundle.world(), LV2_CORE_PREFIX "enabled"));

    // The pointer into controls stays valid for the same reason; without such a port, setEnabled
    // does nothing.
    if (const auto* port = lilv_plugin_get_port_by_designation (plugin, inputPort, enabled))
        enabledPort = &controls[lilv_node_as_string (lilv_port_get_symbol (plugin, port))];

    if (activation == Activation::now)
        activate();
}

Lv2DirectInstance::~Lv2DirectInstance()
{
    cleanUp();
}

void Lv2DirectInstance::activate()
{
    if (instance != nullptr && ! active)
        lilv_instance_activate (instance);

    // Calling activate twice makes one lilv call; active stays false while there is no instance.
    active = instance != nullptr;
}

void Lv2DirectInstance::deactivate()
{
    if (instance != nullptr && active)
        lilv_instance_deactivate (instance);

    active = false;
}

void Lv2DirectInstance::cleanUp()
{
    // Deactivates first, matching each activation; exchange leaves instance null, so isValid() is
    // false afterwards.
    deactivate();
    lilv_instance_free (std::exchange (instance, nullptr));
}

void Lv2DirectInstance::queueSet (const Values& values)
{
    // Kept in order and not merged: two values for one ID go out as two messages, the later one
    // last.
    for (const auto& value : values)
        pendingSets.push_back (value);
}

void Lv2DirectInstance::queueGet()
{
    pendingGet = true;
}

void Lv2DirectInstance::setEnabled (bool enabled)
{
    if (enabledPort != nullptr)
        *enabledPort = enabled ? 1.0f : 0.0f;
}

Lv2DirectInstance::Values Lv2DirectInstance::runBlock (const float* input)
{
    const auto patchSet = urids.map (LV2_PATCH__Set);
    const auto property = urids.map (LV2_PATCH__property);
    const auto value = urids.map (LV2_PATCH__value);

    // A non-null input must hold at least blockSize samples.
    for (const auto channel : inputs)
    {
        if (input != nullptr)
            std::copy (input, input + blockSize, audio[channel].begin());
        else
            std::fill (audio[channel].begin(), audio[channel].end(), 0.0f);
    }

    // Rebuilds the input sequence from the start of the buffer each block; every event goes at
    // frame 0.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inputBuffer.data()), atomBufferBytes);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    // An atom:Blank has the body of an atom:Object; only its type differs.
    const auto beginObject = [&] (LV2_Atom_Forge_Frame& frame, LV2_URID type)
    {
        const auto ref = lv2_atom_forge_object (&forge, &frame, 0, type);

        // The header is written by then, so only its type is overwritten; the body is the same.
        if (blankObjects)
            lv2_atom_forge_deref (&forge, ref)->type = urids.map (LV2_ATOM__Blank);
    };

    for (const auto& [id, plain] : pendingSets)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        beginObject (object, patchSet);
        lv2_atom_forge_key (&forge, property);
        lv2_atom_forge_urid (&forge, urids.map (Lv2Bundle::parameterUri (id).c_str()));
        lv2_atom_forge_key (&forge, value);
        lv2_atom_forge_float (&forge, plain);
        lv2_atom_forge_pop (&forge, &object);
    }

    if (pendingGet)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        beginObject (object, urids.map (LV2_PATCH__Get));
        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);
    // Cleared once forged, so each queued message goes out in exactly one block.
    pendingSets.clear();
    pendingGet = false;

    // The host hands the output port its capacity in an empty chunk.
    auto* output = reinterpret_cast<LV2_Atom_Sequence*> (outputBuffer.data());
    output->atom.type = urids.map (LV2_ATOM__Chunk);
    // Reset before every run, since the plug-in overwrites this header with its sequence; the size
    // offered is the buffer minus the header.
    output->atom.size = static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom));

    lilv_instance_run (instance, static_cast<uint32_t> (blockSize));

    Values sent;

    // The plug-in left no sequence, so there are no messages to read.
    if (output->atom.type != urids.map (LV2_ATOM__Sequence))
        return sent;

    LV2_ATOM_SEQUENCE_FOREACH (output, event)
    {
        // Only atom:Object events are read; Blank objects the plug-in sends are skipped.
        if (event->body.type != urids.map (LV2_ATOM__Object))
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object->body.otype != patchSet)
            continue;

        const LV2_Atom* propertyAtom = nullptr;
        const LV2_Atom* valueAtom = nullptr;
        // Pairs of key and where to put its value, ended by 0; keys that are missing leave their
        // pointer null.
        lv2_atom_object_get (object, property, &propertyAtom, value, &valueAtom, 0);

        if (propertyAtom != nullptr && valueAtom != nullptr && propertyAtom->type == urids.map (LV2_ATOM__URID)
            && valueAtom->type == urids.map (LV2_ATOM__Float))
        {
            const auto* uri = urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (propertyAtom)->body);
            // An unknown URID becomes "", which gives the empty ID; a later patch:Set for the same
            // ID in one block overwrites an earlier one.
            sent[Lv2Bundle::parameterIdOf (uri != nullptr ? uri : "")] = reinterpret_cast<const LV2_Atom_Float*> (valueAtom)->body;
        }
    }

    return sent;
}

std::string Lv2DirectInstance::saveState()
{
    // No directories are given, and the flags mark the state as plain data that can be saved and
    // moved.
    LilvState* state = lilv_state_new_from_instance (bundle.plugin(), instance, urids.mapFeature(), nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr,
                                                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());

    if (state == nullptr)
        return {};

    char* text = lilv_state_to_string (bundle.world(), urids.mapFeature(), urids.unmapFeature(), state,
                                       "urn:kwep-host-test:session", nullptr);
    std::string result = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return result;
}

bool Lv2DirectInstance::restoreState (const std::string& turtle)
{
    // Text that does not parse gives a null state, so restore returns false.
    return restore (lilv_state_new_from_string (bundle.world(), urids.mapFeature(), turtle.c_str()));
}

bool Lv2DirectInstance::loadPreset (const std::string& presetUri)
{
    const OwnedNode uri (lilv_new_uri (bundle.world(), presetUri.c_str()));
    return restore (lilv_state_new_from_world (bundle.world(), urids.mapFeature(), uri));
}

bool Lv2DirectInstance::restore (LilvState* state)
{
    if (state == nullptr)
        return false;

    // The state is freed once applied; true means only that a state was parsed.
    lilv_state_restore (state, instance, nullptr, nullptr, 0, features.data());
    lilv_state_free (state);
    return true;
}
} // namespace kwephost
