/*
 * Fills the song-key box and replaces the combo's own list with a two-column menu built from its
 * items. The menu's answer comes back asynchronously and is applied only while the box still
 * exists.
 */
#include "ui/sequence/KeyCombo.h"
#include "engine/VXSongKeys.h"

KeyCombo::KeyCombo()
{
    // Ids start at 1 because a combo uses id 0 for no selection; a skipped empty name leaves a gap
    // in the ids.
    for (int index = 0; index < vx::SongKeys::numKeys; ++index)
        if (const auto name = vx::SongKeys::nameOf (index); name.isNotEmpty())
            addItem (name, index + 1);

    setSelectedItemIndex (0, juce::dontSendNotification);
}

juce::PopupMenu KeyCombo::buildPopup() const
{
    juce::PopupMenu menu;

    if (getNumItems() == 0)
    {
        menu.addItem (1, "Empty", false);
        return menu;
    }

    for (int i = 0; i < getNumItems(); ++i)
    {
        const auto id = getItemId (i);
        // Item enabled state is looked up by id, not index; the entry matching the selected id is
        // ticked.
        menu.addItem (id, getItemText (i), isItemEnabled (id), id == getSelectedId());
    }

    return menu;
}

juce::PopupMenu::Options KeyCombo::popupOptions()
{
    return juce::PopupMenu::Options()
        .withTargetComponent (this)
        .withMinimumNumColumns (2)
        .withMaximumNumColumns (2)
        .withMinimumWidth (getWidth())
        .withItemThatMustBeVisible (getSelectedId())
        .withStandardItemHeight (getHeight());
}

void KeyCombo::showPopup()
{
    // The box may be deleted before the menu closes, so the callback holds a SafePointer.
    buildPopup().showMenuAsync (popupOptions(), [safe = juce::Component::SafePointer<KeyCombo> (this)] (int result)
    {
        if (safe == nullptr)
            return;

        // The box shows no list while it thinks one is open: whatever the answer, it is closed now.
        safe->hidePopup();

        // A result of 0 means the menu was dismissed without a choice.
        if (result != 0)
            safe->setSelectedId (result, juce::sendNotificationAsync);
    });
}
