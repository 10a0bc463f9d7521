#pragma once

#include "host/VXTestHost.h"
#include "ui/Vorlix3AudioProcessorEditor.h"
#include "core/Vorlix3AudioProcessor.h"

#include <functional>
#include <vector>

namespace vx::snapshot
{
/** A processor with its editor as a host shows it: a fixed loop, a transport that played a few
    blocks at 120 bpm in 4/4, and a window that does not depend on the screen it runs on. */
class Session
{
public:
    Session();
    ~Session();

    /** Runs queued messages and timers for a while, so listeners and 33 ms timers have caught up. */
    void settle (int milliseconds = 120);

    /** The editor, or the subject when a scenario set one. */
    juce::Image snapshot();

    EditorShell& shell() { return editor->getShell(); }

    /** A child of the shell by its component id. */
    juce::Component& child (const juce::String& id);

    /** Clicks a shell button by its component id, as the mouse would. */
    void click (const juce::String& id);

    Vorlix3AudioProcessor processor;
    test::TestHost host { processor, 48000.0, 512 };
    std::unique_ptr<Vorlix3AudioProcessorEditor> editor;

    /** What the picture shows instead of the editor (a dialog drawn with the editor's look). */
    std::unique_ptr<juce::Component> subject;
};

struct Scenario
{
    juce::String name, description;
    std::function<void (Session&)> setUp;
};

/** The usable area of a display of that height, wide enough for any window. */
inline std::optional<juce::Rectangle<int>> displayOfHeight (int height) { return juce::Rectangle<int> (0, 0, 1920, height); }

/** Every named visual state of the editor. */
const std::vector<Scenario>& scenarios();

/** The Sequence section's states. */
std::vector<Scenario> sequenceScenarios();
juce::StringArray names();

/** Builds a session, sets it up as the scenario says, settles and snapshots it. An unknown name
    gives an invalid image. */
juce::Image render (const juce::String& name);

/** The loop every scenario shows: fixed, so pictures do not depend on the random generator. */
Sequence fixedLoop();
} // namespace vx::snapshot
