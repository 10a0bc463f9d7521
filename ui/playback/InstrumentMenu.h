#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The Load button's menu: "Remove Synth" while an instrument is ready, the known instruments by
    format and name, and "Scan for instruments" at the end. It keeps the instruments it listed, so a
    choice means the instrument that was chosen even if the list changes before it is loaded. */
class InstrumentMenu
{
public:
    static constexpr int removeId = -400;
    static constexpr int scanId = -401;
    static constexpr const char* removeText = "Remove Synth";
    static constexpr const char* scanText = "Scan for instruments";

    /** The first instrument's id: the framework's plug-in menu base, plus the entry's position. */
    static int idFor (int listPosition) noexcept;

    /** scanStatus is the running scan's progress line, empty when no scan runs. */
    juce::PopupMenu build (const juce::KnownPluginList& known, bool synthReady, const juce::String& scanStatus);

    /** The instrument an id of the last menu built stands for. */
    std::optional<juce::PluginDescription> instrumentFor (int id) const;

    /** Where that instrument is in the list now, or -1 when it is no longer there. */
    static int indexIn (const juce::KnownPluginList& known, const juce::PluginDescription& instrument);

private:
    juce::Array<juce::PluginDescription> listed;
};
