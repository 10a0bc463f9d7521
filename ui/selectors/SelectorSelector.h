#pragma once

#include "ui/selectors/CCSelector.h"
#include "ui/selectors/LengthSelector.h"
#include "ui/selectors/NoteSelector.h"
#include "ui/selectors/OctaveSelector.h"
#include "ui/selectors/PolySelector.h"
#include "ui/selectors/VelocitySelector.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Vorlix3AudioProcessor;

/** The Parameters section: fifteen tabs (Notes, Velocity, Octave, Poly, Length on the left; the
    eight controller lanes, Mod and Pitch on the right) choosing the one probability editor shown in
    the middle. In Trigger mode the tabs of what that mode does not use are greyed out; the editor
    on show stays. It also hands a lane's request to send its controller (MIDI learn) to the
    processor. */
class SelectorSelector : public juce::Component,
                         private juce::Button::Listener,
                         public juce::ActionListener,
                         private juce::Timer
{
public:
    enum Tab
    {
        notesTab,
        velocityTab,
        octaveTab,
        polyTab,
        lengthTab,
        firstControllerTab,
        modTab = firstControllerTab + 8,
        pitchTab,
        numTabs
    };

    struct TabInfo
    {
        juce::String text, tooltip;
        bool rightColumn;
        int row, half;            // half: 0 left, 1 right (right column only)
        bool usedByTrigger;
    };

    /** The fifteen tabs, in Tab order. */
    static const std::vector<TabInfo>& tabs();

    /** Where the tabs and the editor go in a panel of the given size. */
    struct Layout
    {
        juce::Rectangle<int> leftColumn, middle, rightColumn, selector;
        std::array<juce::Rectangle<int>, numTabs> buttons;
    };

    static Layout layoutFor (int width, int height) noexcept;

    SelectorSelector (Vorlix3AudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~SelectorSelector() override;

    void resized() override;

    /** Shows a tab's editor and selects its button, as a click on it does. */
    void showTab (int tab);
    int getShownTab() const noexcept { return shownTab; }

    juce::TextButton& getTabButton (int tab) noexcept { return *buttons[tab]; }
    juce::Component& getSelector (int tab) noexcept { return *selectorOf[(size_t) tab]; }

    VelocitySelector& getVelocitySelector() noexcept { return velocity; }
    OctaveSelector& getOctaveSelector() noexcept { return octave; }
    LengthSelector& getLengthSelector() noexcept { return length; }
    PolySelector& getPolySelector() noexcept { return poly; }
    NoteSelector& getNoteSelector() noexcept { return notes; }

    /** Lanes 0 ... 7: "cc.1" ... "cc.8"; 8: "mod"; 9: "pitch". */
    CCSelector& getControllerSelector (int lane) noexcept;

    /** The timer's work: greys out the tabs Trigger mode does not use, or brings them back. */
    void updateTabsForMode();

    /** "SendCC " + a lane's prefix ("cc.1" ... "cc.8") queues that lane's controller number to be
        sent; anything else is ignored. */
    void actionListenerCallback (const juce::String& message) override;

private:
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    Vorlix3AudioProcessor& processor;
    std::atomic<float>* loopMode = nullptr;

    VelocitySelector velocity;
    OctaveSelector octave;
    NoteSelector notes;
    LengthSelector length;
    PolySelector poly;
    std::array<std::unique_ptr<CCSelector>, 8> controllers;
    CCSelector mod, pitch;

    juce::OwnedArray<juce::TextButton> buttons;
    std::array<juce::Component*, numTabs> selectorOf {};
    int shownTab = notesTab;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorSelector)
};
