/*
 * Keeps the loop history within its entry and byte limits: each add drops the oldest entries and
 * returns them to the caller instead of freeing them here.
 */
#include "engine/VXSequenceHistory.h"

namespace vx
{
std::vector<Sequence> SequenceHistory::add (Sequence sequence)
{
    eventBytes += bytesOf (sequence);
    entries.push_back ({});
    entries.back().swapWith (sequence);

    // Counts the entries to drop first and leaves them in place; the loop stops when one entry is
    // left, so the new entry stays even when it alone exceeds maxEventBytes.
    size_t dropCount = 0;
    auto keptBytes = eventBytes;
    while (entries.size() - dropCount > 1
           && (entries.size() - dropCount > maxEntries || keptBytes > maxEventBytes))
        keptBytes -= bytesOf (entries[dropCount++]);

    std::vector<Sequence> dropped (dropCount);
    for (size_t i = 0; i < dropCount; ++i)
        dropped[i].swapWith (entries[i]);

    entries.erase (entries.begin(), entries.begin() + (std::ptrdiff_t) dropCount);
    eventBytes = keptBytes;
    // Each add shows the newest entry.
    index = (int) entries.size() - 1;
    return dropped;
}

void SequenceHistory::clear()
{
    entries.clear();
    eventBytes = 0;
    index = 0;
}

int SequenceHistory::setIndex (int newIndex) noexcept
{
    // On an empty history the index stays 0 even though no entry exists.
    index = entries.empty() ? 0 : juce::jlimit (0, (int) entries.size() - 1, newIndex);
    return index;
}
} // namespace vx
