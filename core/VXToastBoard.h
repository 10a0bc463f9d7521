#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace vx
{
/** The messages waiting for the user: one board per process, shared through
    juce::SharedResourcePointer by the processor, the preset manager's notifications and the editor.

    Any thread may post. Nothing is posted to the message thread: each editor's overlay reads the
    board there and follows its version, so a board, an instance or an overlay can go on any
    thread at any time. Every message is written to the log as it is posted.

    A message posted again while it is on the board is counted on its entry, which moves to the
    newest place. */
class ToastBoard
{
public:
    enum Kind
    {
        error = 0,
        information = 1
    };

    struct Entry
    {
        juce::uint32 id = 0;
        juce::String message;
        int kind = error;
        int count = 1;
    };

    /** Entries kept at most; beyond this the oldest go (every message is in the log). */
    static constexpr int maxEntries = 64;

    void showError (const juce::String& message);
    void showInfo (const juce::String& message);

    /** The entries in order of arrival. */
    std::vector<Entry> getEntries() const;

    /** Changes whenever an entry comes, goes or is counted again. */
    juce::uint32 getVersion() const noexcept { return version.load(); }

    void dismiss (juce::uint32 id);
    void dismissAll();

private:
    void post (const juce::String& text, int kind);

    juce::CriticalSection lock;
    std::vector<Entry> entries;
    juce::uint32 nextId = 1;
    std::atomic<juce::uint32> version { 0 };
};
} // namespace vx
