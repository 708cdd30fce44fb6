#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kwep
{
// An undo history of parameter changes that needs no undo manager on the parameter tree.
// Every completed group of change gestures made on the message thread (a knob drag, a program
// change that sets nine parameters one after another) becomes one step holding the parameters
// that differ from a snapshot taken when the group began. The host's bypass is never tracked.
class ParamUndo : public juce::AudioProcessorParameter::Listener
{
public:
    // One parameter of a step, as normalised values; index is the position in `params`.
    struct Change
    {
        int index;
        float before;
        float after;
    };

    class Step : public juce::UndoableAction
    {
    public:
        Step (ParamUndo& ownerToSet, std::vector<Change> changesToApply);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override;

        ParamUndo* owner;
        std::vector<Change> changes;
        // The values are already in effect when the step is recorded.
        bool skipFirstPerform = true;

    private:
        void apply (bool forward);
    };

    explicit ParamUndo (juce::AudioProcessor& processorToTrack);
    ~ParamUndo() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // Records the group whose commit is pending, or performs a requested discard.
    void commitNow();

    // Message thread only. Each first records a group that has ended but whose commit has not
    // run yet, so the key press always acts on what the user just did.
    bool undo();
    bool redo();

    // Any thread: the history is emptied on the message thread, and the gestures that the
    // caller makes before that (a state restore's own changes) are not recorded.
    void requestDiscard();

    juce::AudioProcessor& processor;
    std::vector<juce::AudioProcessorParameter*> params;
    std::vector<float> before;
    int openGestures = 0;
    bool commitPending = false;
    bool applying = false;
    juce::UndoManager undoManager { maxUnits, minSteps };
    std::atomic<bool> discardNext { false };
    // Shared with posted calls, which must do nothing once this object is gone.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    // A posted call runs while holding this, and the destructor clears `alive` under it: in a
    // Linux plug-in the message thread is the wrapper's own, and the host may destroy the
    // processor on another thread while a posted call is running.
    std::shared_ptr<std::mutex> postedCallLock = std::make_shared<std::mutex>();

    static constexpr int maxUnits = 30000;
    static constexpr int minSteps = 200;

private:
    // Empties the history and forgets the group in progress when a discard was requested.
    bool consumeDiscard();
    void discardNow();
    void postCommit();
    // Runs the call on the message thread while this object lives.
    void post (void (ParamUndo::*call)());

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamUndo)
};
} // namespace kwep
