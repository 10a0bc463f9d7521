#include "synth/VXMacros.h"
#include "synth/VXSynthSlot.h"

namespace vx
{
namespace
{
juce::String macroParameterID (int position)
{
    return "macro" + juce::String (position + 1);
}

/** A mapping read from the tree: a whole number that can index a parameter, or -1. */
int mappingFrom (const juce::var& value)
{
    const auto text = value.toString().trim();
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9)
        return Macros::unmapped;
    return text.getIntValue();
}
} // namespace

Macros::Macros (juce::AudioProcessorValueTreeState& p, SynthSlot& s)
    : parameters (p), slot (s)
{
    for (int i = 0; i < numMacros; ++i)
    {
        macroMap[(size_t) i] = unmapped;
        pendingTreeWrite[(size_t) i] = noWrite;
        pendingMove[(size_t) i] = noMove;
        macroParameters[(size_t) i] = parameters.getParameter (macroParameterID (i));
        jassert (macroParameters[(size_t) i] != nullptr);
        parameters.addParameterListener (macroParameterID (i), this);
    }
}

Macros::~Macros()
{
    for (int i = 0; i < numMacros; ++i)
        parameters.removeParameterListener (macroParameterID (i), this);
}

juce::Identifier Macros::propertyFor (int position)
{
    return "macroID" + juce::String (position + 1);
}

int Macros::getMapping (int position) const noexcept
{
    return juce::isPositiveAndBelow (position, numMacros) ? macroMap[(size_t) position].load() : unmapped;
}

void Macros::learn (int position) noexcept
{
    if (juce::isPositiveAndBelow (position, numMacros))
        pendingMapMacro = position;
}

void Macros::unmapAtNextChange (int position) noexcept
{
    if (juce::isPositiveAndBelow (position, numMacros))
        pendingUnmapMacro = position;
}

void Macros::unmap (int position)
{
    if (! juce::isPositiveAndBelow (position, numMacros))
        return;

    // A mark left from before would otherwise unmap a mapping learnt after this.
    auto marked = position;
    pendingUnmapMacro.compare_exchange_strong (marked, unmapped);
    macroMap[(size_t) position] = unmapped;
    pendingMove[(size_t) position] = noMove;
    writeProperty (position, unmapped);
}

void Macros::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto position = parameterID.getTrailingIntValue() - 1;
    if (getMapping (position) < 0)
        return;

    // Never the slot's lock here: the audio thread would skip the instrument for a block it held
    // it (a gap, and a note-off lost to the instrument). The stage makes the move before the
    // instrument's next block; with no audio running, the owner's timer makes it.
    pendingMove[(size_t) position] = newValue;
}

void Macros::instrumentAboutToRun (juce::AudioPluginInstance& instance) noexcept
{
    for (int p = 0; p < numMacros; ++p)
        if (pendingMove[(size_t) p].load (std::memory_order_relaxed) != noMove)
            moveInstrument (p, instance);
}

void Macros::moveInstrument (int position, juce::AudioPluginInstance& instance)
{
    const auto value = pendingMove[(size_t) position].exchange (noMove);
    const auto target = getMapping (position);
    if (value == noMove || target < 0)
        return;

    const auto& instrumentParameters = instance.getParameters();
    if (juce::isPositiveAndBelow (target, instrumentParameters.size()) && instrumentParameters[target]->getValue() != value)
    {
        // Through the instrument's parameter as its own controls do, so its window and its
        // listeners hear of the new value.
        parameterBeingMoved = target;
        instrumentParameters[target]->setValueNotifyingHost (value);
        parameterBeingMoved = unmapped;
        instrumentChanged = true;
    }
}

void Macros::applyPendingMoves()
{
    slot.tryWithInstance ([this] (juce::AudioPluginInstance& instance) { instrumentAboutToRun (instance); });
}

void Macros::forgetPendingMoves() noexcept
{
    for (auto& move : pendingMove)
        move = noMove;
}

void Macros::driveInstrument()
{
    for (int p = 0; p < numMacros; ++p)
        if (getMapping (p) >= 0)
            if (auto* parameter = macroParameters[(size_t) p])
                pendingMove[(size_t) p] = parameter->getValue();
}

void Macros::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    if (index < 0 || reportsIgnored.load())
        return;

    // A macro moving its own parameter is not the user moving a control of the instrument: it maps
    // and unmaps nothing (the other macros on that parameter follow it all the same).
    const bool movedByAMacro = index == parameterBeingMoved.load();

    if (! movedByAMacro)
    {
        if (const auto p = pendingMapMacro.exchange (unmapped); p != unmapped)
        {
            macroMap[(size_t) p] = index;
            writeProperty (p, index);
        }

        if (const auto p = pendingUnmapMacro.exchange (unmapped); p != unmapped)
        {
            macroMap[(size_t) p] = unmapped;
            writeProperty (p, unmapped);
        }
    }

    for (int p = 0; p < numMacros; ++p)
        if (macroMap[(size_t) p].load() == index)
            if (auto* parameter = macroParameters[(size_t) p]; parameter != nullptr && parameter->getValue() != value)
                parameter->setValueNotifyingHost (value);
}

void Macros::writeProperty (int position, int value)
{
    pendingTreeWrite[(size_t) position] = value;

    if (juce::MessageManager::existsAndIsCurrentThread())
        flushPendingTreeWrites();
}

bool Macros::hasPendingTreeWrites() const noexcept
{
    for (const auto& write : pendingTreeWrite)
        if (write.load() != noWrite)
            return true;
    return false;
}

void Macros::flushPendingTreeWrites()
{
    auto& root = parameters.state;

    for (int p = 0; p < numMacros; ++p)
    {
        const auto value = pendingTreeWrite[(size_t) p].exchange (noWrite);
        if (value == noWrite)
            continue;

        if (value == unmapped)
            root.removeProperty (propertyFor (p), nullptr);
        else
            root.setProperty (propertyFor (p), value, nullptr);
    }
}

void Macros::propertyChanged (const juce::ValueTree& root, const juce::Identifier& property)
{
    const auto name = property.toString();
    if (! name.startsWith ("macroID") || ! root.hasProperty (property))
        return;

    // Only "macroID1" ... "macroID8" name a macro, and only a parameter index can be its target.
    const auto number = name.substring (7);
    if (number.length() != 1 || ! number.containsOnly ("12345678"))
        return;

    const auto position = number.getIntValue() - 1;
    if (const auto mapping = mappingFrom (root[property]); mapping != unmapped && mapping != getMapping (position))
    {
        // A new target takes the knob's value, as an instrument that arrives does.
        macroMap[(size_t) position] = mapping;
        if (auto* parameter = macroParameters[(size_t) position])
            pendingMove[(size_t) position] = parameter->getValue();
    }
}

void Macros::clearAll()
{
    for (int p = 0; p < numMacros; ++p)
    {
        macroMap[(size_t) p] = unmapped;
        pendingTreeWrite[(size_t) p] = noWrite;
        parameters.state.removeProperty (propertyFor (p), nullptr);
        if (auto* parameter = macroParameters[(size_t) p])
            parameter->setValueNotifyingHost (0.0f);
    }

    pendingMapMacro = unmapped;
}
} // namespace vx
