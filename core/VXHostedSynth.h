#pragma once

#include "synth/VXMacros.h"
#include "synth/VXSynthSlot.h"

namespace vx
{
/** The hosted instrument as the plug-in's state sees it: loading and unloading it with its
    "plugin" property, its settling time, its saved state in "pluginblob", and bringing it back when
    a state is restored. Message thread, except where noted. */
class HostedSynth : private juce::AudioProcessorListener,
                    private juce::Timer
{
public:
    static constexpr int settleMs = 300;

    HostedSynth (juce::AudioProcessorValueTreeState& parameters, juce::AudioPluginFormatManager& formats,
                 juce::KnownPluginList& knownPlugins);
    ~HostedSynth() override;

    SynthSlot& getSlot() noexcept { return slot; }
    Macros& getMacros() noexcept { return macros; }

    /** Loads entry index of the known list (keeping the macro mappings, whose knobs then drive
        its parameters); it sounds once settled. */
    bool load (int index);

    /** Loads the first known instrument with exactly this name; a name nobody has changes nothing. */
    bool loadByName (const juce::String& name);

    /** Empties the slot; with clearMacros (the user removing the instrument) the mappings go too. */
    void unload (bool clearMacros);

    /** Before a save: the instrument's state into "pluginblob" of the tree. An instrument named by a
        restored state but not loaded (not scanned yet) keeps its name and state in the save. */
    void store (juce::ValueTree& root);

    /** The same into a copy of the tree for a save on another thread, from what the instrument
        last reported (its state is read again only when it changed). */
    void storeInCopy (juce::ValueTree& copy);

    /** The same with the instrument's state read again now. */
    void storeFreshInCopy (juce::ValueTree& copy);

    /** After the tree was replaced: the instrument it names is loaded with its state, or the slot
        is emptied. */
    void restore (juce::ValueTree& root);

    /** Called on the message thread when the instrument's state may have changed. */
    std::function<void()> onInstrumentChanged;

    /** Decodes the memory-block text of "pluginblob". Only a size its text can hold is accepted;
        anything else gives false and an empty block. */
    static bool decodeBlob (const juce::String& text, juce::MemoryBlock& block);

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void timerCallback() override;
    bool loadInstance (int index);
    juce::String currentBlob();
    void forgetUnresolved();

    juce::AudioProcessorValueTreeState& parameters;
    juce::KnownPluginList& knownPlugins;
    SynthSlot slot;
    Macros macros;

    juce::uint32 loadTime = 0;
    juce::uint32 stageCallsAtLastTick = 0;
    std::atomic<bool> instrumentChanged { false };
    juce::String cachedBlob;
    bool cacheValid = false;

    // What a restored state named but could not be loaded.
    juce::String unresolvedName, unresolvedBlob;

    JUCE_DECLARE_NON_COPYABLE (HostedSynth)
};
} // namespace vx
