/*
 * Keeps a bounded list of user messages under one lock and logs each message as it is posted.
 * Repeats are merged, and an atomic version is bumped on every change so that readers can tell
 * when to read again.
 */
#include "core/VXToastBoard.h"

namespace vx
{
void ToastBoard::showError (const juce::String& message)
{
    post ("ERROR: " + message, error);
}

void ToastBoard::showInfo (const juce::String& message)
{
    post (message, information);
}

void ToastBoard::post (const juce::String& text, int kind)
{
    // Logger::writeToLog falls back to the debugger output when no logger is set.
    juce::Logger::writeToLog (text);

    const juce::ScopedLock sl (lock);

    // A repeat must match both the kind and the text.
    const auto repeated = std::find_if (entries.begin(), entries.end(),
                                        [&] (const Entry& e) { return e.kind == kind && e.message == text; });

    if (repeated != entries.end())
    {
        // The entry is copied, counted and moved to the end, keeping its id, so an overlay can
        // still dismiss it by that id.
        auto entry = *repeated;
        ++entry.count;
        entries.erase (repeated);
        entries.push_back (entry);
    }
    else
    {
        // At 64 entries the oldest goes before the new one is added, so the list never holds more
        // than maxEntries.
        if ((int) entries.size() >= maxEntries)
            entries.erase (entries.begin());

        // Ids start at 1 and count up for every new entry, but not for a repeat.
        entries.push_back ({ nextId++, text, kind, 1 });
    }

    ++version;
}

std::vector<ToastBoard::Entry> ToastBoard::getEntries() const
{
    const juce::ScopedLock sl (lock);
    return entries;
}

void ToastBoard::dismiss (juce::uint32 id)
{
    const juce::ScopedLock sl (lock);
    const auto found = std::find_if (entries.begin(), entries.end(), [id] (const Entry& e) { return e.id == id; });

    if (found != entries.end())
    {
        entries.erase (found);
        ++version;
    }
}

void ToastBoard::dismissAll()
{
    const juce::ScopedLock sl (lock);
    entries.clear();
    // The version changes even when the board was already empty.
    ++version;
}
} // namespace vx
