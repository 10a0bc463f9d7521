/*
 * Sets up the sequence and chord-track scenarios, each a function that drives the Session's
 * processor and host before the picture is taken. Loops come from the processor's own generator
 * with fixed weights, length and seed, so a scenario draws the same notes on every run. Clip slots
 * are filled with the text of fixedLoop, and the play head is placed by playing the host from
 * position zero. The chord scenarios write chord properties straight into the state tree, and the
 * bubble scenario sends a synthetic mouse-enter to a chord marker found in the editor.
 */
#include "VXSnapshotScenarios.h"
#include "host/VXMouse.h"
#include "ui/sequence/ChordPositioner.h"

namespace vx::snapshot
{
namespace
{
void setParameter (Session& s, const juce::String& id, float value)
{
    auto* parameter = s.processor.getParameterState().getParameter (id);
    // Values are given in the parameter's own range, such as a weight of 127 or a loop length of
    // 16, and converted to 0..1 before the host is told.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** A loop made by the generator from weights a musician might set, with a fixed seed. */
void generate (Session& s, float loopLength, uint32_t seed)
{
    const std::pair<const char*, float> weights[] = {
        { "l.sq", 60.0f }, { "l.q", 127.0f }, { "l.c", 70.0f }, { "l.rest", 30.0f }, { "o.3", 60.0f }, { "o.4", 127.0f },
        { "o.5", 40.0f },  { "p.1", 127.0f }, { "p.2", 50.0f }, { "p.3", 25.0f },
    };
    // Any weight whose parameter does not exist is skipped rather than dereferenced.
    for (auto [id, value] : weights)
        if (s.processor.getParameterState().getParameter (id) != nullptr)
            setParameter (s, id, value);

    setParameter (s, "looplength", loopLength);
    // The loop is generated only after the weights and length are set, so the generator uses them,
    // and a fixed seed gives the same loop each time.
    s.processor.setCurrentSequence (s.processor.getLoopGenerator().generateLoop (nullptr, seed), true);
}

/** Plays on from the start of the loop to the quarter note, so the play head stands there. */
void playTo (Session& s, double quarter)
{
    // Rewinding first makes the play head's place depend only on the quarters played here, not on
    // the blocks the Session ran earlier.
    s.host.transport.setPpqPosition (0.0);
    s.host.processQuarters (quarter);
}

void fillClips (Session& s, std::initializer_list<int> slots)
{
    for (int n : slots)
        s.processor.getParameterState().state.setProperty ("clip." + juce::String (n), sequenceToText (fixedLoop()), nullptr);
}

/** The chord track somewhere inside the editor. */
ChordPositioner* findChordTrack (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
    {
        if (auto* track = dynamic_cast<ChordPositioner*> (c))
            return track;
        if (auto* track = findChordTrack (*c))
            return track;
    }
    return nullptr;
}

/** A 4-bar loop over chords on bars 2, 3 and 4 (F major, A minor, G major), A minor selected. */
void layOutChords (Session& s)
{
    auto& tree = s.processor.getParameterState().state;
    tree.setProperty ("chord.1", "88|0|0|0|0|127|0|0|0|50|0|0|265|3840", nullptr);
    tree.setProperty ("chord.2", "50|0|0|0|88|0|0|0|0|127|0|0|265|7680", nullptr);
    tree.setProperty ("chord.3", "0|0|88|0|0|0|0|127|0|0|0|50|265|11520", nullptr);
    tree.setProperty ("crds", "0,1,2,3", nullptr);
    tree.setProperty ("selC", 2, nullptr);
    // The chords are written before the loop is generated, and the scenario settles only after
    // both are in place.
    generate (s, 16.0f, 11);
    s.settle();
}

// Makes one scenario for each loop mode, named "sequence-" plus the mode, such as
// "sequence-trigger"; the mode is captured by value, so each set-up keeps its own.
Scenario modeScenario (const char* name, int mode)
{
    return { juce::String ("sequence-") + name, juce::String ("the Sequence section in ") + name
                                                    + ": the mode's picture, the buttons greyed out, the slots locked",
             [mode] (Session& s)
             {
                 fillClips (s, { 1, 4 });
                 setParameter (s, "loopMode", (float) mode);
                 // One processed block lets the processor pick up the new mode before the picture
                 // is taken.
                 s.host.processBlock();
             } };
}
} // namespace

std::vector<Scenario> sequenceScenarios()
{
    return {
        { "sequence-loop", "a generated 4-bar loop playing, the play head in its third bar",
          [] (Session& s)
          {
              // In 4/4, 16 quarters make four bars, and quarter 9 falls in the third bar (quarters
              // 8 to 12).
              generate (s, 16.0f, 3);
              fillClips (s, { 1, 2 });
              playTo (s, 9.0);
          } },
        { "sequence-128-beats", "a generated loop of 128 beats: bar lines, every fourth bright",
          [] (Session& s)
          {
              // 128 quarters are 32 bars, and quarter 40 is in bar 11.
              generate (s, 128.0f, 5);
              playTo (s, 40.0);
          } },
        modeScenario ("freestyle", 1),
        modeScenario ("trigger", 2),
        modeScenario ("off", 3),
        { "chord-track", "a 4-bar loop with chords on bars 2, 3 and 4; the chord on bar 3 selected", layOutChords },
        { "chord-track-bubble", "the mouse over the chord on bar 3: its place \"3 . 1\" in a bubble",
          [] (Session& s)
          {
              layOutChords (s);
              auto* track = findChordTrack (*s.editor);
              // Marker index 2 is the third chord, the one on bar 3; the hover is sent as if the
              // mouse were at its centre.
              if (auto* marker = track != nullptr ? track->findMarker (2) : nullptr)
              {
                  const auto centre = marker->getLocalBounds().getCentre();
                  marker->mouseEnter (test::MouseGesture (*marker, *marker, centre).eventAt (centre));
              }
          } },
        { "sequence-clips", "800 x 550: clip slots 1, 2, 5 and 8 filled, the others empty and disabled",
          [] (Session& s)
          {
              // A display only 600 high makes the shell choose its smaller size before the slots
              // are filled.
              s.shell().displayArea = [] { return displayOfHeight (600); };
              s.shell().applySize();
              fillClips (s, { 1, 2, 5, 8 });
          } },
    };
}
} // namespace vx::snapshot
