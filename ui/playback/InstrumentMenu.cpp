/*
 * Builds the Load button's popup menu from a copy of the known-plugin list and maps a chosen id
 * back to an entry of that copy. build must run before instrumentFor, because ids are positions in
 * the copy it keeps. indexIn then finds the same instrument in the live list by duplicate match.
 */
#include "ui/playback/InstrumentMenu.h"

#include <map>

namespace
{
constexpr int menuIdBase = 0x324503f4;
}

int InstrumentMenu::idFor (int listPosition) noexcept
{
    return menuIdBase + listPosition;
}

juce::PopupMenu InstrumentMenu::build (const juce::KnownPluginList& known, bool synthReady, const juce::String& scanStatus)
{
    // This is a copy, so later scans may reorder or shrink the live list while ids from this menu
    // stay valid until the next build.
    listed = known.getTypes();

    juce::PopupMenu menu;
    if (synthReady)
        menu.addItem (removeId, removeText);

    // By format, then by name.
    std::map<juce::String, std::vector<int>> byFormat;
    for (int i = 0; i < listed.size(); ++i)
        byFormat[listed.getReference (i).pluginFormatName].push_back (i);

    const auto byName = [this] (int a, int b)
    { return listed.getReference (a).name.compareNatural (listed.getReference (b).name, false) < 0; };

    for (auto& [format, positions] : byFormat)
    {
        // The sort is stable, so entries with equal names keep their order in the list.
        std::stable_sort (positions.begin(), positions.end(), byName);

        // A list of one format needs no sub-menus.
        juce::PopupMenu items;
        auto& into = byFormat.size() == 1 ? menu : items;
        for (auto position : positions)
            into.addItem (idFor (position), listed.getReference (position).name);

        if (byFormat.size() > 1)
            menu.addSubMenu (format, items);
    }

    if (listed.isEmpty())
        menu.addSectionHeader ("No instruments known");

    menu.addSeparator();
    if (scanStatus.isNotEmpty())
        menu.addItem (scanId, scanStatus, false);
    else
        menu.addItem (scanId, scanText);
    return menu;
}

std::optional<juce::PluginDescription> InstrumentMenu::instrumentFor (int id) const
{
    // removeId and scanId are negative, so they fall below 0 here and give nullopt, as does 0 from
    // a dismissed menu.
    const auto position = id - menuIdBase;
    if (! juce::isPositiveAndBelow (position, listed.size()))
        return std::nullopt;
    return listed[position];
}

int InstrumentMenu::indexIn (const juce::KnownPluginList& known, const juce::PluginDescription& instrument)
{
    const auto types = known.getTypes();
    for (int i = 0; i < types.size(); ++i)
        if (types.getReference (i).isDuplicateOf (instrument))
            return i;
    return -1;
}
