/*
 * Records user edits of an AudioProcessorValueTreeState as undoable steps and plays them back. An
 * edit opens with beginEdit, either from a parameter gesture on the message thread or from an
 * UndoTransaction, and edits nest by depth. When the outermost edit closes, the state is compared
 * with a copy taken at open, and the step keeps the changed root properties and parameter values.
 * A whole-state edit keeps two snapshots from the hooks instead. Steps sit in done and undone
 * deques, bounded by a step count and an estimated byte total. A process-wide registry lets find
 * reach a state's history, and the listeners record only on the message thread.
 */
#include "core/VXUndoHistory.h"

#include <algorithm>

namespace vx
{
namespace
{
const juce::Identifier valueProperty ("value"), idProperty ("id");

// Root properties that belong to the host, the instrument or the save, not to the user's edits.
const juce::Identifier neverRecorded[] = { "ppq", "version", "nume", "deno", "plugin", "pluginblob" };
constexpr const char* macroPrefix = "macroID";

// Parameters that are requests or host notices rather than settings.
const char* const unrecordedParameters[] = { "generate", "internalupdater" };

// An assumed cost per tree node. The byte totals are estimates used against byteLimit, not
// measured allocations.
constexpr size_t nodeOverhead = 64;

size_t sizeOf (const juce::var& value)
{
    // A string counts its UTF-8 bytes plus one, so "abc" adds 4 to sizeof (juce::var).
    if (value.isString())
        return sizeof (juce::var) + value.toString().getNumBytesAsUTF8() + 1;
    return sizeof (juce::var);
}

size_t sizeOf (const std::optional<juce::var>& value) { return value.has_value() ? sizeOf (*value) : 0; }

// Sums the node overhead, each property's name and value, and every child, recursively.
size_t sizeOf (const juce::ValueTree& tree)
{
    auto total = nodeOverhead;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        total += sizeof (juce::Identifier) + sizeOf (tree[tree.getPropertyName (i)]);
    for (const auto& child : tree)
        total += sizeOf (child);
    return total;
}

// Tells an absent property (nullopt) apart from one whose value is void.
std::optional<juce::var> propertyOf (const juce::ValueTree& tree, const juce::Identifier& name)
{
    if (const auto* value = tree.getPropertyPointer (name))
        return *value;
    return std::nullopt;
}

bool same (const std::optional<juce::var>& a, const std::optional<juce::var>& b)
{
    // Two absent values count as the same. Present values must also match in type, so an int 1
    // differs from a double 1.0.
    return a.has_value() == b.has_value() && (! a.has_value() || a->equalsWithSameType (*b));
}

juce::Array<juce::Identifier> propertyOrder (const juce::ValueTree& tree)
{
    juce::Array<juce::Identifier> order;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        order.add (tree.getPropertyName (i));
    return order;
}

juce::CriticalSection& registryLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::vector<std::pair<const juce::AudioProcessorValueTreeState*, UndoHistory*>>& registry()
{
    // Function-local statics. Every access goes through registryLock, since histories come and go
    // on any thread.
    static std::vector<std::pair<const juce::AudioProcessorValueTreeState*, UndoHistory*>> entries;
    return entries;
}

juce::Thread::ThreadID currentMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    // A null thread id when no MessageManager exists yet.
    return manager != nullptr ? manager->getCurrentMessageThread() : nullptr;
}
} // namespace

UndoHistory::UndoHistory (juce::AudioProcessorValueTreeState& p, Hooks h)
    : parameters (p), hooks (std::move (h)), messageThread (currentMessageThread())
{
    for (auto* parameter : parameters.processor.getParameters())
    {
        // Indices follow the processor's parameter indices, which the listener callbacks receive.
        // An entry is null when the parameter is not a RangedAudioParameter.
        parameterList.push_back (dynamic_cast<juce::RangedAudioParameter*> (parameter));
        parameter->addListener (this);
    }

    // One flag per parameter, so a second gesture start on the same parameter does not open a
    // second edit level.
    gestureOpen.assign (parameterList.size(), false);
    parameters.state.addListener (this);

    const juce::ScopedLock sl (registryLock());
    registry().emplace_back (&parameters, this);
}

UndoHistory::~UndoHistory()
{
    {
        // Unregistered first, so find cannot hand out a history that is being destroyed.
        const juce::ScopedLock sl (registryLock());
        auto& entries = registry();
        entries.erase (std::remove_if (entries.begin(), entries.end(), [this] (auto& entry) { return entry.second == this; }),
                       entries.end());
    }

    parameters.state.removeListener (this);
    for (auto* parameter : parameters.processor.getParameters())
        parameter->removeListener (this);
}

UndoHistory* UndoHistory::find (const juce::AudioProcessorValueTreeState& state)
{
    const juce::ScopedLock sl (registryLock());
    for (auto& [owner, history] : registry())
        if (owner == &state)
            return history;
    return nullptr;
}

void UndoHistory::setPropertyApplier (const juce::Identifier& property, std::function<void (const juce::var*)> apply)
{
    appliers[property] = std::move (apply);
}

void UndoHistory::setLimits (int steps, size_t memory)
{
    // At least one step is kept. Trimming happens at once, so lowering a limit drops steps now.
    stepLimit = juce::jmax (1, steps);
    byteLimit = memory;
    trim();
}

//==============================================================================
void UndoHistory::beginEdit (const juce::String& name, Scope scope)
{
    // Only the outermost beginEdit opens an edit. Inner calls only raise the depth.
    if (depth++ == 0)
    {
        open (name, scope);
        return;
    }

    // A whole new state inside a smaller edit: the step becomes the whole state from here on.
    if (scope == Scope::wholeState && ! edit.wholeState && ! edit.abandoned)
    {
        edit.wholeState = true;
        if (hooks.captureWholeState)
            edit.wholeBefore = hooks.captureWholeState();
    }
}

void UndoHistory::endEdit()
{
    if (depth == 0)
    {
        // endEdit without a matching beginEdit asserts and changes nothing.
        jassertfalse;
        return;
    }

    // Only the outermost endEdit closes the edit and may push a step.
    if (--depth == 0)
        close();
}

void UndoHistory::open (const juce::String& name, Scope scope)
{
    edit = {};
    edit.name = name;
    // Clears the previous edit, including its touched flags, foreign properties and abandoned
    // mark.
    edit.parameterTouched.assign (parameterList.size(), false);

    // A gesture opens its edit inside its parameter's listener lock, which a restore on a host thread
    // takes (through the parameters it sets) while it holds the restore lock: waiting for the restore
    // here could deadlock. The restore would drop the edit anyway.
    juce::CriticalSection unshared;
    // Without a restore lock, the try-lock is taken on a local section that nobody else holds, so
    // it always succeeds.
    const juce::ScopedTryLock noRestoreRunning (hooks.restoreLock != nullptr ? *hooks.restoreLock : unshared);
    if (! noRestoreRunning.isLocked())
    {
        edit.abandoned = true;
        return;
    }

    // Pulls and writes the engine still owes belong to what came before.
    settle();

    // A whole-state edit needs the capture hook. Without it the edit falls back to comparing
    // parameter state.
    edit.wholeState = scope == Scope::wholeState && hooks.captureWholeState != nullptr;

    if (edit.wholeState)
        edit.wholeBefore = hooks.captureWholeState();
    else
        edit.before = parameters.copyState();

    // Set only once the before state is taken. An abandoned edit never sets it, so none of its
    // parameter changes are recorded.
    recordingThread.store (messageThread, std::memory_order_release);
}

void UndoHistory::close()
{
    // Settling first lets pending engine writes land in the after state of this step.
    settle();
    auto step = stepFromOpenEdit();
    recordingThread.store (nullptr, std::memory_order_release);
    edit = {};

    if (step.has_value())
        push (std::move (*step));
}

std::optional<UndoHistory::Step> UndoHistory::stepFromOpenEdit()
{
    // An abandoned edit, or changes made while undo or redo is applying, yield no step.
    if (edit.abandoned || applying)
        return std::nullopt;

    Step step;
    step.name = edit.name;

    if (edit.wholeState)
    {
        if (! edit.wholeBefore.has_value() || ! hooks.captureWholeState)
            return std::nullopt;

        auto after = hooks.captureWholeState();
        // The same preset file and an equivalent tree mean nothing changed, so no step is made.
        if (after.presetFile == edit.wholeBefore->presetFile && after.tree.isEquivalentTo (edit.wholeBefore->tree))
            return std::nullopt;

        step.bytes = sizeOf (edit.wholeBefore->tree) + sizeOf (after.tree);
        step.wholeBefore = std::move (edit.wholeBefore);
        step.wholeAfter = std::move (after);
    }
    else
    {
        addChanges (step, parameters.copyState());
        if (step.changes.empty())
            return std::nullopt;
    }

    // Adds the fixed parts to the tree sizes counted above: the Step itself, its name and both
    // property orders.
    step.bytes += sizeof (Step) + (size_t) step.name.getNumBytesAsUTF8()
                + (size_t) (step.orderBefore.size() + step.orderAfter.size()) * sizeof (juce::Identifier);
    for (auto& change : step.changes)
        step.bytes += sizeof (Change) + sizeOf (change.before) + sizeOf (change.after);

    return step;
}

bool UndoHistory::isRecorded (const juce::Identifier& property) const
{
    for (auto& never : neverRecorded)
        if (property == never)
            return false;

    // Leaves out the never-recorded names, any name starting with macroID, and properties changed
    // inside an unrecorded scope.
    return ! property.toString().startsWith (macroPrefix) && ! edit.foreignProperties.contains (property);
}

void UndoHistory::addChanges (Step& step, const juce::ValueTree& after)
{
    // Root properties are compared first: changed or removed in the first loop, added in the
    // second. Parameter values follow.
    const auto& before = edit.before;
    bool addedOrRemoved = false;

    for (int i = 0; i < before.getNumProperties(); ++i)
    {
        const auto name = before.getPropertyName (i);
        auto now = propertyOf (after, name);
        if (! isRecorded (name) || same (before[name], now))
            continue;

        // A removed property has no value in after.
        addedOrRemoved = addedOrRemoved || ! now.has_value();
        // A change with a null parameter is a root property, applied through applyProperty.
        step.changes.push_back ({ name, nullptr, before[name], std::move (now) });
    }

    for (int i = 0; i < after.getNumProperties(); ++i)
    {
        const auto name = after.getPropertyName (i);
        if (before.hasProperty (name) || ! isRecorded (name))
            continue;

        addedOrRemoved = true;
        // An empty before marks the property as added, so undo removes it.
        step.changes.push_back ({ name, nullptr, std::nullopt, after[name] });
    }

    // The tree appends a property that comes back: the order is kept to put it where it was.
    if (addedOrRemoved)
    {
        step.orderBefore = propertyOrder (before);
        step.orderAfter = propertyOrder (after);
    }

    // The legato bounds pull each other: an edit of one is an edit of both.
    bool touchesMeta = false;
    for (size_t i = 0; i < parameterList.size(); ++i)
        touchesMeta = touchesMeta || (edit.parameterTouched[i] && parameterList[i] != nullptr && parameterList[i]->isMetaParameter());

    for (size_t i = 0; i < parameterList.size(); ++i)
    {
        auto* parameter = parameterList[i];
        // A parameter counts when it was touched, or when it is meta and any meta parameter was
        // touched. Touching l.leg.low therefore also records a changed l.leg.high.
        if (parameter == nullptr || ! (edit.parameterTouched[i] || (touchesMeta && parameter->isMetaParameter())))
            continue;

        // Generate and internalupdater are never recorded.
        if (std::any_of (std::begin (unrecordedParameters), std::end (unrecordedParameters),
                         [parameter] (const char* id) { return parameter->paramID == id; }))
            continue;

        // Read from the child whose id is the parameter ID. The value is absent when either the
        // child or its value property is missing.
        auto was = propertyOf (before.getChildWithProperty (idProperty, parameter->paramID), valueProperty);
        auto now = propertyOf (after.getChildWithProperty (idProperty, parameter->paramID), valueProperty);
        if (! same (was, now))
            step.changes.push_back ({ valueProperty, parameter, std::move (was), std::move (now) });
    }
}

//==============================================================================
void UndoHistory::push (Step step)
{
    // A new step drops the redo branch and subtracts its bytes.
    for (auto& dropped : undone)
        bytes -= dropped.bytes;
    undone.clear();

    bytes += step.bytes;
    done.push_back (std::move (step));
    trim();
    sendChangeMessage();
}

void UndoHistory::trim()
{
    // Too many when the steps in both deques exceed stepLimit or the byte total exceeds byteLimit.
    // With a limit of 3, three done steps and one undone step make 4, so the oldest done step
    // goes.
    const auto over = [this] { return (int) (done.size() + undone.size()) > stepLimit || bytes > byteLimit; };

    // Oldest done steps go first, then undone steps from the front. The newest step goes as well
    // if it alone exceeds byteLimit.
    while (! done.empty() && over())
    {
        bytes -= done.front().bytes;
        done.pop_front();
    }

    while (! undone.empty() && over())
    {
        bytes -= undone.front().bytes;
        undone.pop_front();
    }
}

void UndoHistory::clear()
{
    // An open edit is abandoned, so it cannot push a step measured against a state that history no
    // longer leads to.
    if (depth > 0)
        edit.abandoned = true;

    // Nothing to clear means no change message.
    if (done.empty() && undone.empty())
        return;

    done.clear();
    undone.clear();
    bytes = 0;
    sendChangeMessage();
}

bool UndoHistory::undo()
{
    if (! canUndo())
        return false;

    auto step = std::move (done.back());
    done.pop_back();
    // The step is applied backwards, then becomes the next to redo.
    apply (step, false);
    undone.push_back (std::move (step));
    sendChangeMessage();
    return true;
}

bool UndoHistory::redo()
{
    if (! canRedo())
        return false;

    auto step = std::move (undone.back());
    undone.pop_back();
    // The step is applied forwards, then becomes the next to undo.
    apply (step, true);
    done.push_back (std::move (step));
    sendChangeMessage();
    return true;
}

void UndoHistory::apply (const Step& step, bool forwards)
{
    // While applying is true, the listeners ignore the changes made here and no edit closing now
    // builds a step. The setter puts the old value back on exit.
    const juce::ScopedValueSetter<bool> applyingNow (applying, true);

    if (step.wholeBefore.has_value())
    {
        if (hooks.restoreWholeState)
            hooks.restoreWholeState (forwards ? *step.wholeAfter : *step.wholeBefore);
    }
    else
    {
        // Parameters first: what they set in the tree on their own (chord 0) is then overwritten
        // with exactly the recorded values.
        for (auto& change : step.changes)
            if (change.parameter != nullptr)
                applyParameter (change, forwards ? change.after : change.before);

        for (auto& change : step.changes)
            if (change.parameter == nullptr)
                applyProperty (change, forwards ? change.after : change.before);

        // Runs after every property is set, so the removed and re-added properties return to the
        // recorded order.
        restoreOrder (forwards ? step.orderAfter : step.orderBefore);
    }

    // Lets the engine take up the restored values before the call returns.
    settle();
}

void UndoHistory::applyParameter (const Change& change, const std::optional<juce::var>& value)
{
    auto& parameter = *change.parameter;
    auto child = parameters.state.getChildWithProperty (idProperty, parameter.paramID);

    // The host hears it as a gesture of its own, and the tree holds exactly the recorded value (a
    // stored value converts to the parameter and back unchanged).
    parameter.beginChangeGesture();

    if (value.has_value())
    {
        // The recorded value is mapped into 0 to 1 by the parameter's range, so 63.5 on a 0 to 127
        // weight gives 0.5.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) *value));
        if (child.isValid())
            child.setProperty (valueProperty, *value, nullptr);
    }
    else if (child.isValid())
    {
        // An absent value removes the tree property but leaves the parameter where it is.
        child.removeProperty (valueProperty, nullptr);
    }

    parameter.endChangeGesture();
}

void UndoHistory::applyProperty (const Change& change, const std::optional<juce::var>& value)
{
    // The applier, if any, sees the value first, with null standing for absent. The tree is set
    // after it.
    if (auto applier = appliers.find (change.property); applier != appliers.end())
        applier->second (value.has_value() ? &*value : nullptr);

    auto& state = parameters.state;
    if (value.has_value())
        state.setProperty (change.property, *value, nullptr);
    else
        state.removeProperty (change.property, nullptr);
}

void UndoHistory::restoreOrder (const juce::Array<juce::Identifier>& order)
{
    auto& state = parameters.state;

    // Only a tree holding exactly the properties of that order: anything else changed it since,
    // and its order is not this step's to make.
    if (order.isEmpty() || state.getNumProperties() != order.size())
        return;

    for (auto& name : order)
        if (! state.hasProperty (name))
            return;

    // Properties are only ever appended: the longest start of the order that the tree holds in
    // that order stays, and the rest is taken out and appended again in order.
    int kept = 0;
    for (int i = 0; i < state.getNumProperties() && kept < order.size(); ++i)
        if (state.getPropertyName (i) == order[kept])
            ++kept;

    // Values are copied before removal, so the re-append can restore them.
    std::vector<std::pair<juce::Identifier, juce::var>> tail;
    for (int i = kept; i < order.size(); ++i)
        tail.emplace_back (order[i], state[order[i]]);

    for (auto& entry : tail)
        state.removeProperty (entry.first, nullptr);
    for (auto& entry : tail)
        state.setProperty (entry.first, entry.second, nullptr);
}

void UndoHistory::settle()
{
    if (hooks.settle)
        hooks.settle();
}

//==============================================================================
void UndoHistory::parameterValueChanged (int index, float)
{
    // Any other thread (automation on the audio thread) stops here, without a lock.
    if (juce::Thread::getCurrentThreadId() != recordingThread.load (std::memory_order_acquire))
        return;

    // Value changes are marked only inside an UndoTransaction, and not in an unrecorded scope or
    // while applying. A gesture marks its own parameter in parameterGestureChanged.
    if (applying || unrecordedDepth > 0 || synchronousDepth == 0 || index < 0 || (size_t) index >= edit.parameterTouched.size())
        return;

    edit.parameterTouched[(size_t) index] = true;
}

void UndoHistory::parameterGestureChanged (int index, bool starting)
{
    // Gestures count only on the message thread, and not while a step is being applied.
    if (juce::Thread::getCurrentThreadId() != messageThread || applying || index < 0 || (size_t) index >= gestureOpen.size())
        return;

    if (starting)
    {
        // A repeated start of an open gesture is ignored, so each gesture raises the depth once.
        if (gestureOpen[(size_t) index])
            return;

        gestureOpen[(size_t) index] = true;
        auto* parameter = parameterList[(size_t) index];
        beginEdit (parameter != nullptr ? parameter->getName (64) : juce::String ("Parameter"));
        // Marked after beginEdit, because opening an edit resets parameterTouched.
        edit.parameterTouched[(size_t) index] = true;
        return;
    }

    // A gesture end without a recorded start does not close anyone else's edit.
    if (! gestureOpen[(size_t) index])
        return;

    gestureOpen[(size_t) index] = false;
    endEdit();
}

void UndoHistory::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only changes made to the root state inside an unrecorded scope within an open edit are
    // noted. addChanges then leaves these properties out.
    if (depth == 0 || unrecordedDepth == 0 || tree != parameters.state || juce::Thread::getCurrentThreadId() != messageThread)
        return;

    edit.foreignProperties.addIfNotAlreadyThere (property);
}

void UndoHistory::valueTreeRedirected (juce::ValueTree& tree)
{
    // A replaced tree clears the history, unless undo or redo caused it or a whole-state edit that
    // records the replacement is open.
    if (tree != parameters.state || applying || (depth > 0 && edit.wholeState))
        return;

    // A state from outside: the steps no longer lead anywhere.
    clear();
}

//==============================================================================
UndoTransaction::UndoTransaction (UndoHistory* owner, const juce::String& name, UndoHistory::Scope scope) : history (owner)
{
    // A null history makes the transaction do nothing.
    if (history == nullptr)
        return;

    history->beginEdit (name, scope);
    // Lets parameterValueChanged mark the parameters set during this transaction.
    ++history->synchronousDepth;
}

UndoTransaction::~UndoTransaction()
{
    if (history == nullptr)
        return;

    // Lowered before endEdit, so changes made while the edit closes are not marked.
    --history->synchronousDepth;
    history->endEdit();
}
} // namespace vx
