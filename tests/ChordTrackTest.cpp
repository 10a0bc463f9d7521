/*
 * Checks the chord track in two layers: the free placement functions in vx::chordtrack, fed with
 * plain numbers, and a ChordPositioner built on the processor's parameter state and placed in a
 * frame. The fixture sets the time signature and loop length through the host and the state,
 * writes stored chords and the "crds" id list, then drives mouse gestures or recorded menu
 * callbacks. Assertions read back the tree, the markers and the chord list the generator uses. The
 * last test generates and plays loops to hear a chord change move. Where both are used,
 * useSignature runs before useChords, and settle runs after state changes before anything is read.
 */
#include "PlaybackFixture.h"
#include "engine/VXChords.h"
#include "host/VXMouse.h"
#include "ui/selectors/NoteSelector.h"
#include "ui/sequence/ChordPlacement.h"
#include "ui/sequence/ChordPositioner.h"

#include <gtest/gtest.h>

#include <set>


namespace
{
//==============================================================================
TEST (ChordPlacement, TicksAndBeatsOfEachTimeSignature)
{
    // Each row pairs a beat with its start tick for one denominator, at 3840 / denominator ticks
    // per beat. So 8 gives 480 and beat 3 starts at 1440, while 7 gives about 548.57 and beat 3
    // truncates to 1645.
    struct Case
    {
        int denominator, beat, start;
    };
    // A denominator of 0 is expected to count like 4, putting beat 2 at 1920 ticks.
    const Case cases[] = { { 4, 2, 1920 }, { 8, 3, 1440 }, { 2, 2, 3840 }, { 1, 1, 3840 },
                           { 7, 3, 1645 }, { 16, 5, 1200 }, { 1000, 100, 384 }, { 0, 2, 1920 } };

    for (const auto& c : cases)
    {
        // Both directions are checked so that truncated starts such as 1645 still map back to
        // their own beat.
        EXPECT_EQ (vx::chordtrack::startOfBeat (c.beat, c.denominator), c.start) << c.denominator << ", beat " << c.beat;
        EXPECT_EQ (vx::chordtrack::beatOfStart (c.start, c.denominator), c.beat) << c.denominator << ", start " << c.start;
    }

    // Around the line of beat 1 in 4/4 (960 ticks), 959 counts as beat 1 and 958 falls to beat 0.
    // 1000, past the line, stays beat 1.
    EXPECT_EQ (vx::chordtrack::beatOfStart (958, 4), 0) << "a start before the beat line lies on the beat before";
    EXPECT_EQ (vx::chordtrack::beatOfStart (959, 4), 1) << "but not one that truncation left a tick short";
    EXPECT_EQ (vx::chordtrack::beatOfStart (1000, 4), 1);
}

TEST (ChordPlacement, NewChordsLandOnAFreeBeatInsideTheTrackOrNowhere)
{
    struct Case
    {
        const char* name;
        int wanted;
        std::vector<int> occupied;
        int beats;
        std::optional<int> beat;
    };

    // Every row lists beat 0 as occupied, since chord 0 sits there, so a wanted 0 moves on to beat
    // 1. For a taken beat the right neighbour is tried first, then the left one, then the first
    // free beat; a track with no free beat gives nullopt. With 128 beats and 64 and 65 taken, the
    // left neighbour 63 is chosen.
    const Case cases[] = {
        { "a free beat", 2, { 0 }, 4, 2 },
        { "an occupied beat: its right neighbour", 2, { 0, 2 }, 4, 3 },
        { "the last beat occupied: its left neighbour", 3, { 0, 3 }, 4, 2 },
        { "both neighbours taken: the first free beat", 2, { 0, 1, 2, 3 }, 6, 4 },
        { "chord 0's beat: beat 1", 0, { 0 }, 4, 1 },
        { "chord 0's beat with beat 1 taken: never beat -1", 0, { 0, 1 }, 4, 2 },
        { "only the last beat free: the search reaches it", 1, { 0, 1, 2 }, 4, 3 },
        { "beat 1 taken and only the last beat free", 1, { 0, 1, 2, 3, 4 }, 6, 5 },
        { "a click at the track's right end", 4, { 0 }, 4, 3 },
        { "far beyond the end", 200, { 0 }, 16, 1 },
        { "a full track refuses", 2, { 0, 1, 2, 3 }, 4, std::nullopt },
        { "a one-beat loop refuses", 0, { 0 }, 1, std::nullopt },
        { "128 beats", 64, { 0, 64, 65 }, 128, 63 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vx::chordtrack::placeNewChord (c.wanted, c.occupied, c.beats), c.beat) << c.name;
}

TEST (ChordPlacement, DraggedChordsTakeTheFreeBeatUnderThemOrStay)
{
    struct Case
    {
        const char* name;
        int under, current;
        std::vector<int> occupied;
        int beats, beat;
    };

    // A drag takes the beat under the pointer only if it is free and is not beat 0; otherwise the
    // chord keeps its current beat. Positions left of the track keep the chord in place. Positions
    // right of it are clamped to the last beat, 3 of 4, and that is refused in turn when another
    // chord holds it.
    const Case cases[] = {
        { "a free beat", 2, 1, { 0, 3 }, 4, 2 },
        { "an occupied beat", 3, 1, { 0, 3 }, 4, 1 },
        { "chord 0's beat", 0, 2, { 0 }, 4, 2 },
        { "left of the track", -3, 2, { 0 }, 4, 2 },
        { "right of the track: the last beat", 9, 1, { 0 }, 4, 3 },
        { "right of the track, last beat taken", 9, 1, { 0, 3 }, 4, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vx::chordtrack::placeDraggedChord (c.under, c.current, c.occupied, c.beats), c.beat) << c.name;
}

TEST (ChordPlacement, MarkersSitCentredOnTheirBeatLinesAtEveryWidth)
{
    // Widths that divide evenly (624 / 4 = 156 px per beat) and ones that don't (100 / 7) are both
    // covered, as are 128 and 64 beats.
    for (auto [width, beats] : { std::pair { 624, 4 }, { 624, 6 }, { 624, 128 }, { 100, 7 }, { 464, 64 } })
    {
        for (int beat = 0; beat < beats; ++beat)
        {
            const auto x = vx::chordtrack::markerX (beat, width, beats);
            // markerX is the floored beat line minus half the marker width. For 624 px, 4 beats
            // and beat 2 that is 312 - 10 = 302, the marker being 20 px wide as the fixture tests
            // show.
            EXPECT_EQ (x, (int) std::floor (beat * (double) width / beats) - vx::chordtrack::markerWidth / 2) << width << "/" << beats;
            // beatUnderMarker must invert markerX for every beat, so that flooring cannot shift a
            // marker onto a neighbouring beat.
            EXPECT_EQ (vx::chordtrack::beatUnderMarker (x, width, beats), beat) << width << " px, " << beats << " beats, beat " << beat;
        }
    }

    // Clicks truncate to the beat whose span holds them. 0.6 x 624 = 374.4 px is 2.4 beats of 156
    // px, so beat 2; with 6 beats of 104 px it is 3.6, so beat 3. The right edge gives 4, one past
    // the last beat.
    EXPECT_EQ (vx::chordtrack::beatOfClick (0.6f * 624, 624, 4), 2);
    EXPECT_EQ (vx::chordtrack::beatOfClick (0.6f * 624, 624, 6), 3);
    EXPECT_EQ (vx::chordtrack::beatOfClick (0.0f, 624, 4), 0);
    EXPECT_EQ (vx::chordtrack::beatOfClick (624.0f, 624, 4), 4);
}

TEST (ChordPlacement, ATrackWithoutWidthOrBeatsPlacesNothing)
{
    // Zero or negative widths and zero beats give a beat width of 0, and both pixel-to-beat
    // conversions then return beat 0.
    for (auto [width, beats] : { std::pair { 0, 4 }, { 624, 0 }, { 0, 0 }, { -5, 4 } })
    {
        EXPECT_EQ (vx::chordtrack::beatWidth (width, beats), 0.0) << width << "/" << beats;
        EXPECT_EQ (vx::chordtrack::beatUnderMarker (30, width, beats), 0) << width << "/" << beats;
        EXPECT_EQ (vx::chordtrack::beatOfClick (30.0f, width, beats), 0) << width << "/" << beats;
    }
}

TEST (ChordPlacement, BubbleTextsCountBarsAndBeatsFromOne)
{
    struct Case
    {
        int beat, numerator;
        const char* text;
    };
    // Bars and beats count from one: beat 5 with 4 per bar is bar 5 / 4 + 1 = 2, beat 5 % 4 + 1 =
    // 2. A numerator of 0 is expected to count like 4, and a numerator of 1 makes each beat its
    // own bar.
    const Case cases[] = { { 0, 4, "1 . 1" }, { 5, 4, "2 . 2" }, { 3, 4, "1 . 4" }, { 7, 6, "2 . 2" },
                           { 127, 4, "32 . 4" }, { 5, 0, "2 . 2" }, { 2, 1, "3 . 1" } };

    for (const auto& c : cases)
        EXPECT_EQ (vx::chordtrack::positionText (c.beat, c.numerator), c.text) << c.beat << " in " << c.numerator;
}

//==============================================================================
/** The chord track on the processor's state, 624 x 22 as in the 550-pixel editor, inside a frame
    that stands for the window. */
class ChordTrackTest : public ::testing::Test, protected vx::test::PlaybackFixture
{
protected:
    // centreOf and the marker checks compute beat lines from this same width, so it must match the
    // track's bounds.
    static constexpr int width = 624, height = 22;

    // Gives the track a parent and bounds and lets queued updates run. It then clears any toasts
    // those produced, so each test starts with an empty board.
    ChordTrackTest()
    {
        frame.setSize (800, 100);
        frame.addAndMakeVisible (*track);
        track->setBounds (0, 40, width, height);
        settle();
        board->dismissAll();
    }

    // The board is shared through a SharedResourcePointer, so it is cleared on the way out as well
    // as on the way in.
    ~ChordTrackTest() override { board->dismissAll(); }

    // The tree holds the chord texts, the "crds" id list and "selC", the selected chord's id;
    // reading it shows what the track stored.
    juce::ValueTree& tree() { return processor.getParameterState().state; }

    // State changes reach the track through pending messages, so tests run them before reading
    // markers.
    void settle() { vx::test::runPendingMessages(); }

    /** A time signature as the host reports it, and a loop of beats in it. */
    void useSignature (int numerator, int denominator, float beats)
    {
        // The host reports the signature during a processed block, and the same values are also
        // written to the state's properties.
        host.transport.setTimeSignature (numerator, denominator);
        host.processBlock();
        setProperty ("nume", numerator);
        setProperty ("deno", denominator);
        set ("looplength", beats);
        settle();
    }

    /** Stored chords 1, 2 ... with the start ticks given, listed in "crds". */
    void useChords (const std::vector<int>& starts)
    {
        // Chord 0 always heads the id list; ids 1, 2 ... follow in the order of the starts given.
        juce::StringArray ids { "0" };
        int id = 1;
        for (int start : starts)
        {
            // Each stored text carries twelve zero weights, a sum of 1 and the start tick:
            // noChordWeights plus a start.
            setProperty ("chord." + juce::String (id), "0|0|0|0|0|0|0|0|0|0|0|0|1|" + juce::String (start));
            ids.add (juce::String (id++));
        }
        setProperty ("crds", ids.joinIntoString (","));
        settle();
    }

    DraggableChord& marker (int id)
    {
        auto* m = track->findMarker (id);
        EXPECT_NE (m, nullptr) << "chord " << id;
        // A missing marker fails the test but still returns marker 0, so the rest of the test
        // never dereferences null.
        return m != nullptr ? *m : *track->getMarker (0);
    }

    /** (id, start) of the chords the generator reads, in its list order. */
    std::vector<std::pair<int, int>> generatorChords()
    {
        std::vector<std::pair<int, int>> chords;
        for (auto& c : notes().getChords().getChords())
            chords.push_back ({ c.id, c.start });
        return chords;
    }

    /** The chord list keeps chord 0 first and never holds a start the list cannot use. */
    void expectUsableStarts (const char* when)
    {
        // A failed insert into the set means two chords share a start; only chord 0 may start at
        // tick 0.
        std::set<int> starts;
        for (auto [id, start] : generatorChords())
        {
            if (id != 0)
            {
                EXPECT_GT (start, 0) << when << ": chord " << id << " starts at 0 beside chord 0";
            }
            EXPECT_TRUE (starts.insert (start).second) << when << ": two chords start at " << start;
        }
    }

    juce::Point<int> centreOf (int beat)
    {
        // Gives frame coordinates of a beat line at the track's vertical middle, floored like
        // markerX but without the half-marker offset. Beat 2 of 4 is (312, 51).
        return { track->getX() + (int) std::floor (beat * (double) width / track->getNumBeats()), track->getY() + height / 2 };
    }

    void drag (int id, juce::Point<int> to)
    {
        auto& m = marker (id);
        // Marker bounds are relative to the track, so the track's position is added to press the
        // marker's centre in frame coordinates.
        vx::test::MouseGesture gesture (m, frame, m.getBounds().getCentre() + track->getPosition());
        gesture.press();
        gesture.dragTo (to);
        gesture.release();
    }

    /** Replaces the menus with a record of their items and the callbacks that would receive the choice. */
    struct MenuRecorder
    {
        // items and callbacks grow together, one entry per opened menu, so index i of both belongs
        // to the same menu. A callback can be called later, after state changes or after the track
        // is gone, as a delayed choice.
        std::vector<juce::StringArray> items;
        std::vector<std::function<void (int)>> callbacks;

        void attach (ChordPositioner& t)
        {
            // Replacing the showMenu hook captures each menu's item texts and its callback instead
            // of opening the menu.
            t.showMenu = [this] (juce::PopupMenu menu, std::function<void (int)> callback)
            {
                juce::StringArray texts;
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                    texts.add (it.getItem().text);
                items.push_back (texts);
                callbacks.push_back (std::move (callback));
            };
        }
    };

    void rightPress (juce::Component& c, juce::Point<int> inFrame, bool shift = false)
    {
        // The right-button flag, with shift added on request; shift is what adds Reload Chords to
        // the track menu.
        const auto flags = juce::ModifierKeys::rightButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
        vx::test::MouseGesture (c, frame, inFrame, juce::ModifierKeys (flags)).press();
    }

    // Declared before track, so it is destroyed after the track, one of its children.
    juce::Component frame;
    // Built from the processor, which the PlaybackFixture base has made before any member. It is
    // held in a unique_ptr so a test can destroy the track midway.
    std::unique_ptr<ChordPositioner> track = std::make_unique<ChordPositioner> (processor.getParameterState());
    juce::SharedResourcePointer<vx::ToastBoard> board;
};

// Prefix of every stored chord text in these tests, twelve zero weights and a sum of 1; the start
// tick is appended.
const juce::String noChordWeights = "0|0|0|0|0|0|0|0|0|0|0|0|1|";
} // namespace

TEST_F (ChordTrackTest, AStateWithoutAChordListGetsChordZero)
{
    // Without "crds", and with a selection naming a missing chord, a reload writes back the list
    // "0" and selects chord 0 without posting a toast.
    tree().removeProperty ("crds", nullptr);
    tree().setProperty ("selC", 4, nullptr);
    track->reloadChords();

    EXPECT_EQ (tree()["crds"].toString(), "0");
    EXPECT_EQ ((int) tree()["selC"], 0);
    ASSERT_EQ (track->getNumMarkers(), 1);
    EXPECT_EQ (track->getMarker (0)->getBounds(), juce::Rectangle<int> (-10, 0, 20, height)) << "centred on the left edge";
    EXPECT_TRUE (track->getMarker (0)->isSelected());
    EXPECT_EQ (track->getNextId(), 1);
    EXPECT_TRUE (board->getEntries().empty());
}

TEST_F (ChordTrackTest, AChordListWithoutChordZeroIsToldAndChordZeroStillShown)
{
    // Each list leaves out chord 0, whether it is empty, names only another id or does not parse
    // at all.
    for (auto* ids : { "", "5", "abc,-1" })
    {
        // A preset with that list replaces the state.
        board->dismissAll();
        auto loaded = tree().createCopy();
        loaded.setProperty ("chord.5", noChordWeights + "1920", nullptr);
        loaded.setProperty ("crds", ids, nullptr);
        // replaceState swaps the whole tree, as loading a preset does, so the track must react to
        // a new tree rather than to a property change.
        processor.getParameterState().replaceState (loaded);
        settle();

        const auto entries = board->getEntries();
        // Exactly one toast per replaced state, while marker 0 stays on the left edge.
        ASSERT_EQ (entries.size(), 1u) << "\"" << ids << "\"";
        EXPECT_EQ (entries[0].message, "ERROR: No chords loaded! This will cause serious problems. Please contact support.");
        ASSERT_GE (track->getNumMarkers(), 1);
        EXPECT_TRUE (track->getMarker (0)->isChordZero()) << "\"" << ids << "\"";
        EXPECT_EQ (track->getMarker (0)->getX(), -10);
    }
}

TEST_F (ChordTrackTest, AddChordStoresTheBeatWhereTheMarkerLands)
{
    struct Case
    {
        const char* name;
        int numerator, denominator;
        float beats;
        std::vector<int> existing;           // start ticks of chords 1, 2 ...
        float clickFraction;                 // of the track's width
        int start, beat;                     // start -1: refused
    };

    // Clicks become beats through beatOfClick before addChordAt. 0.05 x 624 = 31.2 px is beat 0,
    // which moves to beat 1 (960). 0.3 x 624 = 187.2 px is beat 1, held by a start of 1000, so
    // beat 2 (1920) is stored. With 128 beats, 312 px is beat 64, held by 61440, so beat 65
    // (62400) is stored. In 7/8, 312 px is 3.5 beats of about 89 px, so beat 3, which is 1440
    // ticks at 480 ticks per beat.
    const Case cases[] = {
        { "4/4, 4 beats, 60 %", 4, 4, 4.0f, {}, 0.6f, 1920, 2 },
        { "6/8, 6 beats, 60 %", 6, 8, 6.0f, {}, 0.6f, 1440, 3 },
        { "2/2, 4 beats, 60 %", 2, 2, 4.0f, {}, 0.6f, 3840, 2 },
        { "an occupied beat: the right neighbour is stored", 4, 4, 4.0f, { 1920 }, 0.6f, 2880, 3 },
        { "the last beat occupied: the left neighbour", 4, 4, 4.0f, { 2880 }, 0.9f, 1920, 2 },
        { "the left end: chord 0's beat gives beat 1", 4, 4, 4.0f, {}, 0.05f, 960, 1 },
        { "the left end with beat 1 taken: never tick 0", 4, 4, 4.0f, { 960 }, 0.05f, 1920, 2 },
        { "the right end", 4, 4, 4.0f, {}, 1.0f, 2880, 3 },
        { "only the last beat free", 4, 4, 4.0f, { 960, 1920 }, 0.3f, 2880, 3 },
        { "a stored start off the beat lines still takes its beat", 4, 4, 4.0f, { 1000 }, 0.3f, 1920, 2 },
        { "a full loop refuses", 4, 4, 4.0f, { 960, 1920, 2880 }, 0.5f, -1, -1 },
        { "128 beats", 4, 4, 128.0f, { 61440 }, 0.5f, 62400, 65 },
        { "7/8, 7 beats", 7, 8, 7.0f, {}, 0.5f, 1440, 3 },
    };

    for (const auto& c : cases)
    {
        useSignature (c.numerator, c.denominator, c.beats);
        useChords (c.existing);
        const auto crdsBefore = tree()["crds"].toString();
        // The snapshots are taken before the add so a refusal can be checked to leave the whole
        // tree untouched.
        const auto before = tree().createCopy();
        // The returned id may be larger than getNextId, but it must not name a chord already
        // stored in the tree.
        const auto expectedId = track->getNextId();

        const auto id = track->addChordAt (vx::chordtrack::beatOfClick (c.clickFraction * width, width, track->getNumBeats()));

        if (c.start < 0)
        {
            EXPECT_EQ (id, -1) << c.name;
            EXPECT_EQ (tree()["crds"].toString(), crdsBefore) << c.name;
            EXPECT_TRUE (tree().isEquivalentTo (before)) << c.name;
            continue;
        }

        ASSERT_GE (id, expectedId) << c.name;
        EXPECT_FALSE (before.hasProperty ("chord." + juce::String (id))) << c.name << ": a new id has no stored chord";
        EXPECT_EQ (tree()["chord." + juce::String (id)].toString(), noChordWeights + juce::String (c.start)) << c.name;
        // A new id is appended to the end of the list, not sorted in.
        EXPECT_EQ (tree()["crds"].toString(), crdsBefore + "," + juce::String (id)) << c.name;
        EXPECT_EQ ((int) tree()["selC"], id) << c.name << ": the new chord is selected";
        EXPECT_EQ (marker (id).getBeat(), c.beat) << c.name;
        EXPECT_EQ (marker (id).getX(), vx::chordtrack::markerX (c.beat, width, (int) c.beats)) << c.name;
        EXPECT_TRUE (marker (id).isSelected()) << c.name;
        expectUsableStarts (c.name);

        const auto chords = generatorChords();
        // The generator's list must hold the new (id, start) pair, not only the tree.
        EXPECT_NE (std::find (chords.begin(), chords.end(), std::pair { id, c.start }), chords.end()) << c.name;
    }
}

TEST_F (ChordTrackTest, TheTrackMenuOffersWhatTheLoopAllows)
{
    MenuRecorder menus;
    menus.attach (*track);
    useSignature (4, 4, 4.0f);
    // Chord 1 on beat 1 leaves beats 2 and 3 free in a 4-beat loop.
    useChords ({ 960 });

    // Presses at y 50 lie inside the track, which spans y 40 to 62 in the frame.
    rightPress (*track, { 10, 50 });
    rightPress (*track, { 10, 50 }, true);
    ASSERT_EQ (menus.items.size(), 2u);
    EXPECT_EQ (menus.items[0], juce::StringArray ({ "Add Chord", "Clear All Chords" }));
    EXPECT_EQ (menus.items[1], juce::StringArray ({ "Add Chord", "Clear All Chords", "Reload Chords" })) << "Shift held";

    // A press at 60 % of the width adds on beat 2 when Add Chord is chosen.
    rightPress (*track, { (int) (0.6 * width), 50 });
    menus.callbacks.back() (ChordPositioner::addChordId);
    EXPECT_EQ (tree()["chord.2"].toString(), noChordWeights + "1920");

    // 400 px is beat 2 (400 / 156 = 2.56), now taken, so the right neighbour 3 gets 2880 ticks.
    rightPress (*track, { 400, 50 });
    menus.callbacks.back() (ChordPositioner::addChordId);
    EXPECT_EQ (tree()["chord.3"].toString(), noChordWeights + "2880");

    // With beats 1 to 3 taken the menu drops Add Chord. The callback is still given that id, so
    // the refusal is checked at the time of the choice.
    rightPress (*track, { 400, 50 });
    EXPECT_EQ (menus.items.back(), juce::StringArray ({ "Clear All Chords" })) << "as many chords as beats";
    menus.callbacks.back() (ChordPositioner::addChordId);
    EXPECT_FALSE (tree().hasProperty ("chord.4")) << "a full loop takes no chord, even from an old menu";

    // 0 is the result a dismissed menu delivers.
    menus.callbacks.back() (0);
    EXPECT_EQ (tree()["crds"].toString(), "0,1,2,3") << "a dismissed menu changes nothing";

    // The press lands on chord 0's marker, and the recorded count stays at five, one per earlier
    // press.
    rightPress (marker (0), { 0, 50 });
    EXPECT_EQ (menus.items.size(), 5u) << "chord 0 has no menu";
}

TEST_F (ChordTrackTest, ClearAllLeavesChordZeroAndReloadSelectsIt)
{
    useSignature (4, 4, 8.0f);
    useChords ({ 960, 2880, 4800 });
    setProperty ("selC", 2);
    settle();

    // Clearing removes each chord's stored text, not only its id, and leaves chord 0 selected with
    // a single marker.
    track->handleTrackMenuResult (ChordPositioner::clearAllId, 0);
    EXPECT_EQ (tree()["crds"].toString(), "0");
    for (auto* property : { "chord.1", "chord.2", "chord.3" })
        EXPECT_FALSE (tree().hasProperty (property)) << property;
    EXPECT_EQ ((int) tree()["selC"], 0);
    EXPECT_EQ (track->getNumMarkers(), 1);
    EXPECT_EQ (generatorChords(), (std::vector<std::pair<int, int>> { { 0, 0 } }));

    // Beat 3 is free after the clear; the new chord takes id 4 although ids 1 to 3 were removed.
    track->addChordAt (3);
    EXPECT_EQ ((int) tree()["selC"], 4) << "ids go on after the largest one";
    // Reloading rebuilds the markers from the state, so chord 4 stays on beat 3 while the
    // selection returns to chord 0.
    track->handleTrackMenuResult (ChordPositioner::reloadId, 0);
    EXPECT_EQ ((int) tree()["selC"], 0);
    EXPECT_EQ (track->getNumMarkers(), 2);
    EXPECT_EQ (marker (4).getBeat(), 3);
}

TEST_F (ChordTrackTest, DraggingMovesAChordOnReleaseToTheFreeBeatUnderIt)
{
    useSignature (4, 4, 4.0f);
    useChords ({ 960, 2880 });

    // While dragged the marker snaps; the chord moves when the mouse is released.
    auto& m = marker (1);
    vx::test::MouseGesture gesture (m, frame, m.getBounds().getCentre() + track->getPosition());
    gesture.press();
    EXPECT_EQ ((int) tree()["selC"], 1) << "pressing selects";
    gesture.dragTo (centreOf (2));
    EXPECT_EQ (m.getBeat(), 2);
    EXPECT_EQ (m.getX(), vx::chordtrack::markerX (2, width, 4));
    EXPECT_EQ (tree()["chord.1"].toString(), noChordWeights + "960") << "not yet released";
    gesture.release();
    EXPECT_EQ (tree()["chord.1"].toString(), noChordWeights + "1920");
    EXPECT_EQ (generatorChords(), (std::vector<std::pair<int, int>> { { 0, 0 }, { 1, 1920 }, { 2, 2880 } }));

    struct Case
    {
        const char* name;
        juce::Point<int> to;
        int start;
    };
    // Each case starts where the previous one left chord 1, so the order matters: it sits on beat
    // 2 until the move to beat 1.
    const Case cases[] = {
        { "onto another chord's beat: stays", centreOf (3), 1920 },
        { "onto chord 0's beat: stays", centreOf (0), 1920 },
        { "left of the track: stays", { -40, 50 }, 1920 },
        { "to beat 1", centreOf (1), 960 },
        { "right of the track, last beat taken: stays", { 900, 50 }, 960 },
    };

    for (const auto& c : cases)
    {
        drag (1, c.to);
        EXPECT_EQ (tree()["chord.1"].toString(), noChordWeights + juce::String (c.start)) << c.name;
        // The marker returns to the beat of whatever start is stored, so a refused drag leaves no
        // marker off its line.
        EXPECT_EQ (marker (1).getX(), vx::chordtrack::markerX (vx::chordtrack::beatOfStart (c.start, 4), width, 4)) << c.name;
        expectUsableStarts (c.name);
    }

    // Chord 0 is selected but never moves.
    drag (0, centreOf (2));
    EXPECT_EQ ((int) tree()["selC"], 0);
    EXPECT_EQ (marker (0).getX(), -10);
    // moveChord returns false and stores nothing for chord 0, an unknown id, a beat at or past the
    // loop's length, or beat 0.
    EXPECT_FALSE (track->moveChord (0, 2));
    EXPECT_FALSE (track->moveChord (9, 2)) << "no such chord";
    EXPECT_FALSE (track->moveChord (1, 4)) << "beyond the loop";
    EXPECT_FALSE (track->moveChord (1, 0));
    EXPECT_EQ (tree()["chord.1"].toString(), noChordWeights + "960");
}

TEST_F (ChordTrackTest, TheMarkerMenuDeletesItsChord)
{
    MenuRecorder menus;
    menus.attach (*track);
    useSignature (4, 4, 4.0f);
    useChords ({ 960, 2880 });
    setProperty ("selC", 2);
    settle();

    // A right press on chord 2's marker records the one-item marker menu; its callback is then
    // called twice.
    rightPress (marker (2), centreOf (3));
    ASSERT_EQ (menus.items.size(), 1u);
    EXPECT_EQ (menus.items[0], juce::StringArray ({ "Delete Chord" }));
    menus.callbacks[0] (0);
    EXPECT_EQ (tree()["crds"].toString(), "0,1,2") << "dismissed";

    // Deleting the selected chord moves the selection to chord 0 and removes its marker and stored
    // text.
    menus.callbacks[0] (DraggableChord::deleteChordId);
    EXPECT_EQ (tree()["crds"].toString(), "0,1");
    EXPECT_FALSE (tree().hasProperty ("chord.2"));
    EXPECT_EQ ((int) tree()["selC"], 0) << "the selected chord went";
    EXPECT_EQ (track->findMarker (2), nullptr);
    EXPECT_EQ (generatorChords(), (std::vector<std::pair<int, int>> { { 0, 0 }, { 1, 960 } }));
    EXPECT_FALSE (track->deleteChord (0));
    EXPECT_EQ (track->getNumMarkers(), 2);
}

TEST_F (ChordTrackTest, AMarkerMenuActsOnItsChordByIdAfterARebuild)
{
    MenuRecorder menus;
    menus.attach (*track);
    useSignature (4, 4, 8.0f);
    useChords ({ 960, 2880, 4800 });

    // Open: the loop length changes and every marker is made again before the choice.
    rightPress (marker (2), centreOf (3));
    // The SafePointer turns null when the marker it watched is deleted, showing that the rebuild
    // made new components.
    const juce::Component::SafePointer<DraggableChord> pressed (&marker (2));
    set ("looplength", 6.0f);
    settle();
    ASSERT_EQ (pressed.getComponent(), nullptr) << "the marker was rebuilt";
    ASSERT_NE (track->findMarker (2), nullptr);
    // The callback was made for the old marker and still deletes chord 2, by id.
    menus.callbacks.back() (DraggableChord::deleteChordId);
    EXPECT_EQ (tree()["crds"].toString(), "0,1,3");
    EXPECT_FALSE (tree().hasProperty ("chord.2"));
    EXPECT_EQ (track->findMarker (2), nullptr);

    // Open: a preset without that chord replaces the state before the choice.
    rightPress (marker (3), centreOf (5));
    // The replacement drops chord 3 from both the list and the tree, so the later delete finds
    // nothing and chord 1 stays as it was.
    auto replaced = tree().createCopy();
    replaced.setProperty ("crds", "0,1", nullptr);
    replaced.removeProperty ("chord.3", nullptr);
    processor.getParameterState().replaceState (replaced);
    settle();
    menus.callbacks.back() (DraggableChord::deleteChordId);
    EXPECT_EQ (tree()["crds"].toString(), "0,1") << "the chord is gone: nothing happens";
    EXPECT_EQ (tree()["chord.1"].toString(), noChordWeights + "960");
    EXPECT_EQ (track->getNumMarkers(), 2);

    // Open: the track itself goes (the editor closes) before the choice.
    rightPress (marker (1), centreOf (1));
    // The callback is copied out before the track is destroyed; calling it afterwards leaves the
    // id list unchanged.
    auto callback = menus.callbacks.back();
    track.reset();
    callback (DraggableChord::deleteChordId);
    EXPECT_EQ (tree()["crds"].toString(), "0,1");
}

TEST_F (ChordTrackTest, TheTrackFollowsTheStateAndTheLoopLength)
{
    useSignature (4, 4, 8.0f);
    // 1920 and 5760 ticks are beats 2 and 6 of 4/4.
    useChords ({ 1920, 5760 });
    EXPECT_EQ (marker (1).getX(), vx::chordtrack::markerX (2, width, 8));
    EXPECT_EQ (marker (2).getX(), vx::chordtrack::markerX (6, width, 8));

    // At 4 beats the 624 px are spread over 4 beats, and beat 6 no longer fits.
    set ("looplength", 4.0f);
    settle();
    EXPECT_EQ (marker (1).getX(), vx::chordtrack::markerX (2, width, 4)) << "the markers are spread over the new loop";
    EXPECT_FALSE (marker (2).isVisible()) << "a chord beyond the loop is not shown";
    EXPECT_EQ (tree()["chord.2"].toString(), noChordWeights + "5760") << "nor changed";

    set ("looplength", 8.0f);
    settle();
    EXPECT_TRUE (marker (2).isVisible());

    // Two stored chords on one beat are shown side by side, their starts left alone.
    useChords ({ 1920, 1920 });
    EXPECT_EQ (marker (1).getBeat(), 2);
    EXPECT_EQ (marker (2).getBeat(), 3);
    EXPECT_EQ (tree()["chord.2"].toString(), noChordWeights + "1920");

    // Chord 2 still starts on beat 2 when chord 1 has left it: no new chord starts there too.
    EXPECT_TRUE (track->moveChord (1, 5));
    // The new chord wanted beat 2, still held by chord 2's start, and lands on beat 1 (960 ticks).
    EXPECT_EQ (track->addChordAt (2), 3);
    EXPECT_EQ (tree()["chord.3"].toString(), noChordWeights + "960");
    expectUsableStarts ("beside a shared beat");

    // Selection made elsewhere shows on the markers.
    setProperty ("selC", 2);
    settle();
    EXPECT_TRUE (marker (2).isSelected());
    EXPECT_FALSE (marker (0).isSelected());

    // A new denominator moves the markers to the beats their starts now lie on.
    useSignature (4, 8, 8.0f);
    // At 480 ticks per beat, 960 is beat 2 and 1920 is beat 4. Chord 1, moved to beat 5 of 4/4
    // (4800), would be beat 10.
    EXPECT_EQ (marker (3).getBeat(), 2);
    EXPECT_EQ (marker (2).getBeat(), 4);
    EXPECT_FALSE (marker (1).isVisible()) << "4800 ticks lie beyond 8 beats of 4/8";
}

TEST_F (ChordTrackTest, ATrackWithoutWidthKeepsItsChordsOnTheirBeats)
{
    useSignature (4, 4, 4.0f);
    useChords ({ 1920 });
    // The track loses its width, and the loop then grows to 8 beats while it has none.
    track->setBounds (0, 40, 0, height);
    set ("looplength", 8.0f);
    settle();

    drag (1, { 300, 50 });
    EXPECT_EQ (tree()["chord.1"].toString(), noChordWeights + "1920") << "a drag on a track without width moves nothing";
    // addChordAt works on beats, not pixels, so beat 5 of 4/4 is stored as 4800 ticks even without
    // width.
    EXPECT_EQ (track->addChordAt (5), 2);
    EXPECT_EQ (tree()["chord.2"].toString(), noChordWeights + "4800");

    // Once width returns, both markers sit on their beat lines for 8 beats.
    track->setBounds (0, 40, width, height);
    EXPECT_EQ (marker (1).getX(), vx::chordtrack::markerX (2, width, 8));
    EXPECT_EQ (marker (2).getX(), vx::chordtrack::markerX (5, width, 8));
}

TEST_F (ChordTrackTest, HoveringShowsTheBeatInABubble)
{
    useSignature (4, 4, 8.0f);
    useChords ({ 4800 });

    auto& m = marker (1);
    // mouseEnter is called directly with an event at beat 5's line. 4800 ticks in 4/4 are beat 5,
    // which is bar 2, beat 2.
    m.mouseEnter (vx::test::MouseGesture (m, frame, centreOf (5)).eventAt (centreOf (5)));
    ASSERT_NE (m.getBubble(), nullptr);
    EXPECT_EQ (m.positionText(), "2 . 2");
    EXPECT_EQ (m.getBubble()->getParentComponent(), &frame) << "the bubble stands in the window";
    EXPECT_EQ (marker (0).positionText(), "1 . 1");

    // In 6/8 the start is beat 10, so bar 10 / 6 + 1 = 2 and beat 10 % 6 + 1 = 5.
    useSignature (6, 8, 12.0f);
    EXPECT_EQ (marker (1).positionText(), "2 . 5") << "4800 ticks are beat 10 of 6/8";
}

//==============================================================================
TEST_F (ChordTrackTest, AGeneratedLoopFollowsATwoChordTrack)
{
    set ("l.q", 127.0f);
    set ("l.leg.high", 95.0f);
    set ("l.leg.low", 95.0f);
    set ("o.4", 127.0f);
    set ("n.c", 127.0f);
    useSignature (4, 4, 4.0f);

    // The note selector works on the same state, so its selected chord follows the one the track
    // adds.
    NoteSelector notesPanel (processor.getParameterState());
    notesPanel.setSize (464, 211);

    // A chord on beat 2, given its weight (G) in the note selector.
    const auto id = track->addChordAt (2);
    settle();
    ASSERT_EQ (notesPanel.getSelectedChord(), id);
    // Slider 7 puts weight on pitch class 7 for the selected chord; the note checks below expect
    // that class once the chord has started.
    notesPanel.getChordSlider (7).setValue (127.0, juce::sendNotificationSync);
    EXPECT_EQ (generatorChords(), (std::vector<std::pair<int, int>> { { 0, 0 }, { id, 1920 } }));

    // Turns generate on until the sequence history holds the expected count of loops, then off
    // again, so each call must ask for one more than the last.
    const auto generateAndPlay = [this] (int expectedLoops)
    {
        set ("generate", 1.0f);
        EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return (int) processor.getSequenceHistory().size() == expectedLoops; }, 5000));
        set ("generate", 0.0f);

        // Earlier events are cleared, then four quarters are played from position 0 and one more
        // block is processed while stopped.
        host.clearEvents();
        const auto startSample = host.getSamplesProcessed();
        host.transport.setPpqPosition (0.0);
        host.transport.play();
        host.processQuarters (4.0);
        host.transport.stop();
        host.processBlock();

        std::vector<std::pair<long, int>> played; // tick, pitch class of the first pass
        for (auto& e : host.getEvents())
        {
            // Sample offsets become ticks at 960 per quarter and two quarters per second. Only
            // note-ons within the first 3840 ticks count, one pass of the 4-beat loop.
            const auto tick = std::lround ((double) (e.sample - startSample) / rate * 2.0 * 960.0);
            if (e.message.isNoteOn() && tick < 3840)
                played.push_back ({ tick, e.message.getNoteNumber() % 12 });
        }
        return played;
    };

    auto played = generateAndPlay (1);
    ASSERT_EQ (played.size(), 8u);
    for (auto [tick, pitchClass] : played)
        EXPECT_EQ (pitchClass, tick < 1920 ? 0 : 7) << "at tick " << tick;

    // Moved to beat 3, the change of chord follows.
    drag (id, centreOf (3));
    EXPECT_EQ (generatorChords(), (std::vector<std::pair<int, int>> { { 0, 0 }, { id, 2880 } }));
    played = generateAndPlay (2);
    ASSERT_EQ (played.size(), 8u);
    for (auto [tick, pitchClass] : played)
        EXPECT_EQ (pitchClass, tick < 2880 ? 0 : 7) << "after the move, at tick " << tick;

    // Deleted, the loop is chord 0's again.
    track->handleMarkerMenuResult (DraggableChord::deleteChordId, id);
    EXPECT_EQ (generatorChords(), (std::vector<std::pair<int, int>> { { 0, 0 } }));
    played = generateAndPlay (3);
    ASSERT_EQ (played.size(), 8u);
    for (auto [tick, pitchClass] : played)
        EXPECT_EQ (pitchClass, 0) << "after the delete, at tick " << tick;
}
