#include "core/VXHostedSynth.h"

namespace vx
{
namespace
{
constexpr int pollMs = 50;
const juce::Identifier pluginProperty ("plugin");
const juce::Identifier blobProperty ("pluginblob");

int indexOf (const juce::KnownPluginList& list, const juce::String& name)
{
    const auto types = list.getTypes();
    for (int i = 0; i < types.size(); ++i)
        if (types.getReference (i).name == name)
            return i;
    return -1;
}
} // namespace

HostedSynth::HostedSynth (juce::AudioProcessorValueTreeState& p, juce::AudioPluginFormatManager& formats,
                          juce::KnownPluginList& known)
    : parameters (p), knownPlugins (known), slot (formats, known), macros (p, slot)
{
    slot.setInstanceListener (this);
    slot.setStageHook (&macros);
}

HostedSynth::~HostedSynth()
{
    stopTimer();
    slot.unload();
}

bool HostedSynth::decodeBlob (const juce::String& text, juce::MemoryBlock& block)
{
    block.reset();

    // "<bytes>.<one character per six bits>": a byte count the characters cannot hold would make
    // the decoder allocate it anyway.
    const auto dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 10)
        return false;

    const auto countText = text.substring (0, dot);
    if (! countText.containsOnly ("0123456789"))
        return false;

    const auto count = countText.getLargeIntValue();
    const auto characters = (juce::int64) text.length() - dot - 1;
    if (count > characters * 6 / 8)
        return false;

    if (! block.fromBase64Encoding (text))
    {
        block.reset();
        return false;
    }

    return true;
}

void HostedSynth::forgetUnresolved()
{
    unresolvedName = {};
    unresolvedBlob = {};
}

bool HostedSynth::load (int index)
{
    if (! loadInstance (index))
        return false;

    macros.driveInstrument();
    return true;
}

bool HostedSynth::loadInstance (int index)
{
    forgetUnresolved();
    cacheValid = false;

    if (! slot.load (index))
    {
        parameters.state.removeProperty (pluginProperty, nullptr);
        stopTimer();
        return false;
    }

    macros.forgetPendingMoves();
    parameters.state.setProperty (pluginProperty, slot.getInstance()->getPluginDescription().name, nullptr);
    loadTime = juce::Time::getMillisecondCounter();
    startTimer (pollMs);
    return true;
}

bool HostedSynth::loadByName (const juce::String& name)
{
    const auto index = indexOf (knownPlugins, name);
    return index >= 0 && load (index);
}

void HostedSynth::unload (bool clearMacros)
{
    forgetUnresolved();
    stopTimer();
    slot.unload();
    cacheValid = false;
    parameters.state.removeProperty (pluginProperty, nullptr);

    if (clearMacros)
        macros.clearAll();
}

void HostedSynth::timerCallback()
{
    if (! slot.isReady() && juce::Time::getMillisecondCounter() - loadTime >= (juce::uint32) settleMs)
        slot.markReady();

    macros.flushPendingTreeWrites();

    // While audio runs, the stage makes the macros' moves; taking the slot here would make it skip
    // the instrument for a block.
    if (const auto calls = slot.getNumStageCalls(); calls == stageCallsAtLastTick)
        macros.applyPendingMoves();
    else
        stageCallsAtLastTick = calls;

    if (instrumentChanged.exchange (false) | macros.takeInstrumentChange())
    {
        cacheValid = false;
        if (onInstrumentChanged)
            onInstrumentChanged();
    }
}

void HostedSynth::audioProcessorParameterChanged (juce::AudioProcessor* instance, int index, float value)
{
    macros.audioProcessorParameterChanged (instance, index, value);
    instrumentChanged = true;
}

void HostedSynth::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&)
{
    instrumentChanged = true;
}

juce::String HostedSynth::currentBlob()
{
    if (! cacheValid)
    {
        juce::MemoryBlock state;
        slot.getInstance()->getStateInformation (state);
        cachedBlob = state.toBase64Encoding();
        cacheValid = true;
    }

    return cachedBlob;
}

void HostedSynth::store (juce::ValueTree& root)
{
    macros.flushPendingTreeWrites();

    // The instrument's state counts from its load on: an autosave right after it must not lose it.
    if (slot.getInstance() != nullptr)
        cacheValid = false;

    storeInCopy (root);
}

void HostedSynth::storeInCopy (juce::ValueTree& tree)
{
    if (slot.getInstance() != nullptr)
    {
        tree.setProperty (blobProperty, currentBlob(), nullptr);
        return;
    }

    if (unresolvedName.isNotEmpty())
    {
        tree.setProperty (pluginProperty, unresolvedName, nullptr);
        if (unresolvedBlob.isNotEmpty())
            tree.setProperty (blobProperty, unresolvedBlob, nullptr);
        else
            tree.removeProperty (blobProperty, nullptr);
        return;
    }

    tree.removeProperty (blobProperty, nullptr);
}

void HostedSynth::storeFreshInCopy (juce::ValueTree& copy)
{
    cacheValid = false;
    storeInCopy (copy);
}

void HostedSynth::restore (juce::ValueTree& root)
{
    if (! root.hasProperty (pluginProperty))
    {
        forgetUnresolved();
        stopTimer();
        slot.unload();
        cacheValid = false;
        return;
    }

    const auto name = root[pluginProperty].toString();
    const auto blob = root[blobProperty].toString();

    if (loadInstance (indexOf (knownPlugins, name)))
    {
        juce::MemoryBlock state;
        if (decodeBlob (blob, state) && state.getSize() > 0)
        {
            // The parameters it reports while its state comes back are not the user's moves; the
            // knobs, restored with the same state, drive the mapped ones afterwards.
            const Macros::ScopedReportsIgnored quiet (macros);
            slot.getInstance()->setStateInformation (state.getData(), (int) state.getSize());
        }
        macros.driveInstrument();
        cacheValid = false;
        return;
    }

    // Not scanned yet, or gone: the slot stays empty, and the project keeps the instrument's name
    // and state for when it can be loaded again.
    juce::Logger::writeToLog ("Could not load the instrument \"" + name + "\"");
    root.removeProperty (pluginProperty, nullptr);
    root.removeProperty (blobProperty, nullptr);
    unresolvedName = name;
    unresolvedBlob = blob;
}
} // namespace vx
