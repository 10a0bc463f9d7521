#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vx
{
/** The user's edits of one plug-in instance, to undo and redo. It lives with the processor, so an
    editor closed and opened again finds it as it was. Message thread only, apart from the
    parameter callbacks, which return at once on any other thread.

    An edit is everything between the outermost beginEdit and its endEdit (or the life of an
    UndoTransaction): the state tree is copied at both ends and the step keeps what changed between
    the copies, so undoing a step puts back exactly the values it found, byte for byte, and redoing
    it exactly the values it left. What a step records:
    - root properties of the tree changed on the message thread, except those that belong to the
      host or the instrument (the time signature, "ppq", "version", "plugin", "pluginblob",
      "macroID" ...) and those written inside an Unrecorded scope (a generated loop arriving);
    - parameters with a gesture inside the edit (a slider from press to release, a combo box, a
      button), the legato bounds together; inside an UndoTransaction also every parameter set on
      the message thread while it runs. A parameter that only the host moved (automation on the
      audio thread or any other) is never part of a step.
    A whole-state edit (a preset load) keeps the entire state on both sides, the hosted instrument's
    state and the current preset included, and brings it back the way a preset load does.

    A tree replaced from outside (a host restoring its project, a host's program change) empties
    the history; an edit open meanwhile is dropped. The history keeps at most maxSteps steps and
    about maxBytes of values; the oldest go first. */
class UndoHistory : public juce::ChangeBroadcaster,
                    private juce::AudioProcessorParameter::Listener,
                    private juce::ValueTree::Listener
{
public:
    static constexpr int maxSteps = 100;
    static constexpr size_t maxBytes = (size_t) 64 * 1024 * 1024;

    enum class Scope
    {
        changes,     // the values that changed
        wholeState   // the whole state, instrument and current preset included
    };

    /** The state as a whole-state step keeps it: the tree as a save holds it, and the file of the
        current preset. */
    struct WholeState
    {
        juce::ValueTree tree;
        juce::String presetFile;
    };

    /** What the owner does for the history. */
    struct Hooks
    {
        /** Finishes work the engine left for later (a legato bound to pull), before the tree is
            copied and after a step was applied. */
        std::function<void()> settle;

        std::function<WholeState()> captureWholeState;
        std::function<void (const WholeState&)> restoreWholeState;

        /** Held by a restore for as long as it replaces the tree and sets the parameters. */
        juce::CriticalSection* restoreLock = nullptr;
    };

    UndoHistory (juce::AudioProcessorValueTreeState& parameters, Hooks hooks);
    ~UndoHistory() override;

    /** The history of a parameter state, or nullptr: components that hold only the state find it so. */
    static UndoHistory* find (const juce::AudioProcessorValueTreeState&);

    /** A property that is not only data: applying a step calls how to bring it back (the value, or
        nullptr when it is to be absent) before the property is set to exactly that value. */
    void setPropertyApplier (const juce::Identifier& property, std::function<void (const juce::var*)> apply);

    //==============================================================================
    /** Opens an edit that may last over several events (a drag); nested calls join the outermost.
        The name is what the menu shows ("Undo Chord move"). */
    void beginEdit (const juce::String& name, Scope scope = Scope::changes);

    /** Closes the edit; the outermost end records the step, when anything changed. */
    void endEdit();

    bool isEditOpen() const noexcept { return depth > 0; }

    bool canUndo() const noexcept { return ! done.empty() && depth == 0; }
    bool canRedo() const noexcept { return ! undone.empty() && depth == 0; }
    juce::String getUndoName() const { return done.empty() ? juce::String() : done.back().name; }
    juce::String getRedoName() const { return undone.empty() ? juce::String() : undone.back().name; }

    /** Puts back what the last step changed; false when there is none or an edit is open. */
    bool undo();
    bool redo();

    void clear();

    int getNumSteps() const noexcept { return (int) (done.size() + undone.size()); }

    /** What the kept steps hold, as counted against maxBytes. */
    size_t getMemoryUsage() const noexcept { return bytes; }

    /** Other bounds than maxSteps and maxBytes (tests). */
    void setLimits (int steps, size_t memory);

    //==============================================================================
    /** While one lives, the tree changes made on the message thread belong to no edit (a
        generated loop arriving, the history of generated loops browsed). */
    class Unrecorded
    {
    public:
        explicit Unrecorded (UndoHistory& h) : history (h) { ++history.unrecordedDepth; }
        ~Unrecorded() { --history.unrecordedDepth; }

    private:
        UndoHistory& history;
        JUCE_DECLARE_NON_COPYABLE (Unrecorded)
    };

private:
    struct Change
    {
        juce::Identifier property;
        juce::RangedAudioParameter* parameter = nullptr;  // set for a parameter's "value"
        std::optional<juce::var> before, after;
    };

    struct Step
    {
        juce::String name;
        std::vector<Change> changes;
        juce::Array<juce::Identifier> orderBefore, orderAfter;
        std::optional<WholeState> wholeBefore, wholeAfter;
        size_t bytes = 0;
    };

    struct OpenEdit
    {
        juce::String name;
        bool wholeState = false, abandoned = false;
        juce::ValueTree before;
        std::optional<WholeState> wholeBefore;
        std::vector<bool> parameterTouched;
        juce::Array<juce::Identifier> foreignProperties;
    };

    friend class UndoTransaction;

    void parameterValueChanged (int index, float) override;
    void parameterGestureChanged (int index, bool starting) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    bool isRecordingThread() const noexcept;
    void open (const juce::String& name, Scope scope);
    void close();
    std::optional<Step> stepFromOpenEdit();
    void addChanges (Step&, const juce::ValueTree& after);
    bool isRecorded (const juce::Identifier& property) const;
    void push (Step);
    void trim();
    void apply (const Step&, bool forwards);
    void applyParameter (const Change&, const std::optional<juce::var>& value);
    void applyProperty (const Change&, const std::optional<juce::var>& value);
    void restoreOrder (const juce::Array<juce::Identifier>& order);
    void settle();

    juce::AudioProcessorValueTreeState& parameters;
    Hooks hooks;
    std::map<juce::Identifier, std::function<void (const juce::var*)>> appliers;
    std::vector<juce::RangedAudioParameter*> parameterList;
    std::vector<bool> gestureOpen;
    const juce::Thread::ThreadID messageThread;

    int stepLimit = maxSteps;
    size_t byteLimit = maxBytes;
    std::deque<Step> done, undone;
    size_t bytes = 0;

    int depth = 0, synchronousDepth = 0, unrecordedDepth = 0;
    bool applying = false;
    OpenEdit edit;

    // The thread of the open edit, or null: read by parameter callbacks on any thread.
    std::atomic<juce::Thread::ThreadID> recordingThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoHistory)
};

/** One edit made by the code in its scope, which runs without returning to the message loop (a
    clip dropped, a loop regenerated, a preset loaded). Every parameter set on the message thread
    inside it is part of the step. For an edit over several events, use beginEdit and endEdit.
    Without a history it does nothing. */
class UndoTransaction
{
public:
    UndoTransaction (UndoHistory* owner, const juce::String& name, UndoHistory::Scope scope = UndoHistory::Scope::changes);
    UndoTransaction (UndoHistory& owner, const juce::String& name, UndoHistory::Scope scope = UndoHistory::Scope::changes)
        : UndoTransaction (&owner, name, scope) {}
    UndoTransaction (const juce::AudioProcessorValueTreeState& state, const juce::String& name,
                     UndoHistory::Scope scope = UndoHistory::Scope::changes)
        : UndoTransaction (UndoHistory::find (state), name, scope) {}
    ~UndoTransaction();

private:
    UndoHistory* history;
    JUCE_DECLARE_NON_COPYABLE (UndoTransaction)
};
} // namespace vx
