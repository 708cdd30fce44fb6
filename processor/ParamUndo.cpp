#include "processor/ParamUndo.h"

#include "processor/ParameterGesture.h"

#include <cmath>

namespace kwep
{
namespace
{
// Normalised differences this small are rounding, not a user's change.
constexpr float changeTolerance = 0.000001f;

// Units per step, so that the undo manager's size limit counts changes.
constexpr int unitsPerChange = 12;
constexpr int unitsPerStep = 16;
} // namespace

ParamUndo::Step::Step (ParamUndo& ownerToSet, std::vector<Change> changesToApply)
    : owner (&ownerToSet), changes (std::move (changesToApply))
{
}

bool ParamUndo::Step::perform()
{
    if (skipFirstPerform)
    {
        skipFirstPerform = false;
        return true;
    }

    apply (true);
    return true;
}

bool ParamUndo::Step::undo()
{
    apply (false);
    return true;
}

int ParamUndo::Step::getSizeInUnits()
{
    return unitsPerChange * static_cast<int> (changes.size()) + unitsPerStep;
}

void ParamUndo::Step::apply (bool forward)
{
    // The host still sees ordinary gestures; only this listener must not record them again.
    const juce::ScopedValueSetter<bool> quiet (owner->applying, true);

    for (const auto& change : changes)
        setAsGesture (*owner->params[static_cast<size_t> (change.index)], forward ? change.after : change.before);
}

ParamUndo::ParamUndo (juce::AudioProcessor& processorToTrack)
    : processor (processorToTrack)
{
    const auto* bypass = processor.getBypassParameter();

    for (auto* parameter : processor.getParameters())
        if (parameter != bypass)
            params.push_back (parameter);

    for (auto* parameter : params)
        parameter->addListener (this);
}

ParamUndo::~ParamUndo()
{
    {
        const std::lock_guard<std::mutex> noPostedCallRunning (*postedCallLock);
        alive->store (false);
    }

    for (auto* parameter : params)
        parameter->removeListener (this);
}

void ParamUndo::parameterValueChanged (int, float)
{
}

void ParamUndo::parameterGestureChanged (int, bool gestureIsStarting)
{
    // Steps are recorded and undone on the message thread only; a host automating from its own
    // threads is not the user's action at the panel.
    if (! juce::MessageManager::existsAndIsCurrentThread() || applying)
        return;

    if (gestureIsStarting)
    {
        if (openGestures++ == 0 && ! commitPending)
        {
            before.clear();

            for (auto* parameter : params)
                before.push_back (parameter->getValue());
        }

        return;
    }

    if (openGestures == 0)
        return;

    if (--openGestures == 0 && ! commitPending)
    {
        commitPending = true;
        postCommit();
    }
}

void ParamUndo::post (void (ParamUndo::*call)())
{
    juce::MessageManager::callAsync ([this, call, flag = alive, lock = postedCallLock]
                                     {
                                         const std::lock_guard<std::mutex> ownerStaysAlive (*lock);

                                         if (flag->load())
                                             (this->*call)();
                                     });
}

void ParamUndo::postCommit()
{
    // Posting lets the gestures that one call makes in a row end up in the same step.
    post (&ParamUndo::commitNow);
}

void ParamUndo::commitNow()
{
    if (! commitPending)
        return;

    commitPending = false;

    // The open group ends later and posts again; its step then covers both groups.
    if (openGestures > 0)
        return;

    if (consumeDiscard())
        return;

    if (params.empty() || before.size() != params.size())
    {
        before.clear();
        return;
    }

    std::vector<Change> changes;

    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto now = params[i]->getValue();

        if (std::abs (now - before[i]) > changeTolerance)
            changes.push_back ({ static_cast<int> (i), before[i], now });
    }

    before.clear();

    if (changes.empty())
        return;

    undoManager.beginNewTransaction();
    undoManager.perform (new Step (*this, std::move (changes)));
}

bool ParamUndo::undo()
{
    consumeDiscard();
    commitNow();
    return undoManager.undo();
}

bool ParamUndo::redo()
{
    consumeDiscard();
    commitNow();
    return undoManager.redo();
}

void ParamUndo::requestDiscard()
{
    discardNext.store (true);

    // Consumed on the message thread once the caller's own gestures have been posted, so that
    // the user's next group after a restore is recorded again.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        post (&ParamUndo::discardNow);
}

void ParamUndo::discardNow()
{
    consumeDiscard();
}

bool ParamUndo::consumeDiscard()
{
    if (! discardNext.exchange (false))
        return false;

    openGestures = 0;
    commitPending = false;
    before.clear();
    undoManager.clearUndoHistory();
    return true;
}
} // namespace kwep
