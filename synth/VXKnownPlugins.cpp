/*
 * Keeps a known-plug-in list to hostable instruments and stores it in the settings store as one
 * line of XML text. filter removes the other entries, and blacklists their files only when no kept
 * entry shares the file. save writes the text only when it differs from what is stored, so a
 * repeated filterAndSave on an unchanged list writes nothing. restoreFromText rebuilds the list in
 * its stored order.
 */
#include "synth/VXKnownPlugins.h"
#include "presets/VXSettingsStore.h"
#include "presets/VXXmlText.h"

#include <set>

namespace vx
{
bool KnownPlugins::isHostable (const juce::PluginDescription& description)
{
    return description.isInstrument && ! description.name.contains ("Vorlix");
}

juce::CriticalSection& KnownPlugins::scanLock()
{
    static juce::CriticalSection lock;
    return lock;
}

bool KnownPlugins::filter (juce::KnownPluginList& list)
{
    // A scan holding the lock makes this return false at once, without waiting and without
    // touching the list.
    const juce::ScopedTryLock noScanRunning (scanLock());
    if (! noScanRunning.isLocked())
        return false;

    // A copy of the entries, so removing from the list does not disturb the loops over it.
    const auto types = list.getTypes();

    std::set<juce::String> filesThatStay;
    for (auto& type : types)
        if (isHostable (type))
            filesThatStay.insert (type.fileOrIdentifier);

    bool changed = false;

    for (int i = types.size(); --i >= 0;)
    {
        const auto& type = types.getReference (i);

        if (isHostable (type))
            continue;

        // Example: a bundle holding an instrument and an effect; the effect is removed, but the
        // bundle's file stays in filesThatStay and is not blacklisted.
        if (filesThatStay.count (type.fileOrIdentifier) == 0)
            list.addToBlacklist (type.fileOrIdentifier);

        list.removeType (type);
        changed = true;
    }

    return changed;
}

juce::String KnownPlugins::toText (const juce::KnownPluginList& list)
{
    // When no XML comes back, the text is empty and save then writes nothing.
    if (auto xml = list.createXml())
        return xml->toString (juce::XmlElement::TextFormat().singleLine());

    return {};
}

bool KnownPlugins::restoreFromText (juce::KnownPluginList& list, const juce::String& text)
{
    const auto xml = XmlText::parse (text);

    if (xml == nullptr || ! xml->hasTagName ("KNOWNPLUGINS"))
    {
        // Both the entries and the blacklist are cleared, so nothing stale survives unreadable
        // text.
        list.clear();
        list.clearBlacklistedFiles();
        return false;
    }

    // The framework's own recreateFromXml adds each entry at the front and so reverses the list:
    // every restore would then rewrite the settings. Entries go in from the last, keeping the order.
    list.clear();
    list.clearBlacklistedFiles();

    juce::Array<const juce::XmlElement*> entries;
    for (auto* child : xml->getChildIterator())
    {
        if (child->hasTagName ("BLACKLISTED"))
            list.addToBlacklist (child->getStringAttribute ("id"));
        else
            entries.add (child);
    }

    // Example: stored entries A, B, C are added as C, then B, then A; because each goes in at the
    // front, the list reads A, B, C again.
    for (int i = entries.size(); --i >= 0;)
    {
        juce::PluginDescription description;
        // An entry that does not load as a description is skipped, and the restore still returns
        // true.
        if (description.loadFromXml (*entries.getUnchecked (i)))
            list.addType (description);
    }

    return true;
}

void KnownPlugins::save (const juce::KnownPluginList& list, SettingsStore& settings)
{
    const auto text = toText (list);

    // Comparing with the stored text avoids rewriting the settings when the list is unchanged.
    if (text.isNotEmpty() && text != settings.pluginList())
        settings.setAndSave (SettingsStore::pluginListKey, text);
}

bool KnownPlugins::restore (juce::KnownPluginList& list, SettingsStore& settings)
{
    return restoreFromText (list, settings.pluginList());
}

void KnownPlugins::filterAndSave (juce::KnownPluginList& list, SettingsStore& settings)
{
    // filter's result is not needed: save decides on its own by comparing the text.
    filter (list);
    save (list, settings);
}
} // namespace vx
