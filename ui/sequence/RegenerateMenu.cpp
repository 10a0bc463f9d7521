/*
 * Maps the Regenerate menu's item IDs to loop generator part codes and applies them. buildMenu
 * lays out the items, partCodesFor turns an ID into an ordered list of parts, and apply
 * regenerates those parts one after another, starting from the current sequence, before storing
 * the result under a single undo entry.
 */
#include "ui/sequence/RegenerateMenu.h"
#include "core/Vorlix3AudioProcessor.h"

namespace vx::regenerate
{
namespace
{
constexpr int modulationItem = 9, pitchBendItem = 10, allControllersItem = 11, notesItem = 12, velocityItem = 13;
}

juce::PopupMenu buildMenu()
{
    juce::PopupMenu menu;
    for (int n = 1; n <= 8; ++n)
        menu.addItem (n, "CC " + juce::String (n));

    menu.addItem (modulationItem, "Modulation");
    menu.addItem (pitchBendItem, "Pitch Bend");
    menu.addItem (allControllersItem, "All CC");
    menu.addItem (notesItem, "Notes");
    menu.addItem (velocityItem, "Velocity");
    return menu;
}

std::vector<int> partCodesFor (int itemId)
{
    // Items 1 to 8 are consecutive lane parts: item 3 gives firstLanePart + 2.
    if (itemId >= 1 && itemId <= 8)
        return { LoopGenerator::firstLanePart + itemId - 1 };

    switch (itemId)
    {
        case modulationItem: return { LoopGenerator::modulationPart };
        case pitchBendItem: return { LoopGenerator::pitchBendPart };
        case allControllersItem:
        {
            std::vector<int> all;
            // Takes every code from firstLanePart through pitchBendPart inclusive, in ascending
            // order.
            for (int part = LoopGenerator::firstLanePart; part <= LoopGenerator::pitchBendPart; ++part)
                all.push_back (part);
            return all;
        }
        case notesItem: return { LoopGenerator::notesPart };
        case velocityItem: return { LoopGenerator::velocityPart };
        default: return {};
    }
}

bool apply (Vorlix3AudioProcessor& processor, int itemId)
{
    const auto parts = partCodesFor (itemId);
    // Unknown IDs, including 0 from a dismissed menu, leave the sequence untouched.
    if (parts.empty())
        return false;

    auto& generator = processor.getLoopGenerator();
    auto result = generator.regeneratePart (processor.getCurrentSequence(), parts.front());
    for (size_t i = 1; i < parts.size(); ++i)
        result = generator.regeneratePart (result, parts[i]);

    // The transaction opens only after every part has been generated, so only the final
    // setCurrentSequence falls inside it.
    const vx::UndoTransaction edit (processor.getUndoHistory(), "Regenerate");
    processor.setCurrentSequence (result, true);
    return true;
}
} // namespace vx::regenerate
