/*
 * Keeps a row of chord markers in step with the chords stored in the state tree and writes the
 * user's edits back to it. The add, move, delete and clear edits change the tree, then update the
 * markers directly. Changes heard from the tree, the loop length parameter, a redirect or the
 * one-shot timer only set a flag and trigger an async update. That update either rebuilds every
 * marker through reloadChords or just reapplies the selection and layout. occupiedBeats, derived
 * from the current markers, is the one source of taken beats for placement, moves and the
 * constrainers.
 */
#include "ui/sequence/ChordPositioner.h"
#include "core/VXUndoHistory.h"
#include "engine/VXChords.h"
#include "ui/sequence/ChordPlacement.h"

#include <algorithm>


namespace
{
// "crds" holds the comma-separated chord ids and "selC" the selected id; each chord's text is
// stored under "chord." plus its id.
const juce::Identifier chordListProperty ("crds"), chordSelectionProperty ("selC");

juce::Identifier storedChordProperty (int id) { return "chord." + juce::String (id); }

/** The ids "crds" lists, each once, in their order; tokens that are not plain non-negative decimal
    numbers are skipped. */
std::vector<int> listedChordIds (const juce::String& text)
{
    std::vector<int> ids;
    for (auto& token : juce::StringArray::fromTokens (text, ",", {}))
    {
        const auto id = token.getIntValue();
        // The round trip through juce::String rejects tokens such as "07" or "2x", whose text
        // differs from the number read. "0,3,3,5" gives 0, 3, 5.
        if (id >= 0 && juce::String (id) == token && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    }
    return ids;
}
} // namespace

ChordPositioner::ChordPositioner (juce::AudioProcessorValueTreeState& state) : parameters (state)
{
    showMenu = [this] (juce::PopupMenu menu, std::function<void (int)> callback)
    {
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(), std::move (callback));
    };

    // beats must be known before reloadChords, which uses it to place and hide the markers.
    beats = readBeats();
    // Both listeners only flag or trigger an async update, so they can be registered before the
    // first load.
    parameters.addParameterListener ("looplength", this);
    parameters.state.addListener (this);
    reloadChords();
    // One-shot: timerCallback stops the timer and forces one full rebuild a second after
    // construction.
    startTimer (rebuildDelayMs);
}

ChordPositioner::~ChordPositioner()
{
    // Timer, listeners and any pending async update are all stopped while the object is still
    // whole, before its members go.
    stopTimer();
    parameters.state.removeListener (this);
    parameters.removeParameterListener ("looplength", this);
    cancelPendingUpdate();
}

int ChordPositioner::readBeats() const
{
    // The parameter is truncated and clamped to 1 ... 128 beats, so 200.7 gives 128 and 0 gives 1.
    return juce::jlimit (1, 128, (int) parameters.getRawParameterValue ("looplength")->load());
}

int ChordPositioner::denominator() const
{
    // The time signature's denominator, 4 when the tree has no "deno".
    return (int) parameters.state.getProperty ("deno", 4);
}

DraggableChord* ChordPositioner::findMarker (int id) const noexcept
{
    // Linear search by chord id; nullptr when no marker has it, for example after a delete or a
    // rebuild.
    for (auto* marker : markers)
        if (marker->getId() == id)
            return marker;
    return nullptr;
}

std::vector<int> ChordPositioner::occupiedBeats (const DraggableChord* except) const
{
    // Beat 0 is always taken, reserved for chord 0, whose marker is skipped below.
    std::vector<int> taken { 0 };
    const auto deno = denominator();

    for (auto* marker : markers)
    {
        if (marker == except || marker->isChordZero())
            continue;

        taken.push_back (marker->getPlacedBeat());

        // A chord shown beside a beat it shares with another still starts there.
        const auto stored = vx::chordtrack::beatOfStart (marker->getStart(), deno);
        // Only a start exactly on a beat line reserves that beat. If beatTicks were 480, start 479
        // maps to beat 1 by beatOfStart, but startOfBeat(1) is 480, so nothing extra is added.
        if (vx::chordtrack::startOfBeat (stored, deno) == marker->getStart())
            taken.push_back (stored);
    }

    return taken;
}

//==============================================================================
int ChordPositioner::addChordAt (int beat)
{
    // The landing beat is found before the transaction opens, so a full loop changes nothing in
    // the tree.
    const auto landing = vx::chordtrack::placeNewChord (beat, occupiedBeats (nullptr), beats);
    if (! landing.has_value())
        return -1;

    const vx::UndoTransaction edit (parameters, "Chord add");
    auto& tree = parameters.state;

    // An id whose text a state left behind unlisted would be overwritten, and the generator would
    // not hear of a text written unchanged.
    while (tree.hasProperty (storedChordProperty (nextId)))
        ++nextId;

    // nextId moves past the id just taken, so the next add starts from a fresh number.
    const auto id = nextId++;
    const auto start = vx::chordtrack::startOfBeat (*landing, denominator());

    // The list is read as raw tokens, defaulting to "0", and the new id is appended only when
    // absent.
    auto ids = juce::StringArray::fromTokens (tree.getProperty (chordListProperty, "0").toString(), ",", {});
    ids.addIfNotAlreadyThere (juce::String (id));

    vx::ChordRecord chord;
    chord.weights.fill (0);
    chord.updateSum();
    chord.start = start;

    // The chord text is written before "crds" lists its id, and "selC" last, so the list never
    // names an id without stored text.
    tree.setProperty (storedChordProperty (id), vx::chordToText (chord), nullptr);
    tree.setProperty (chordListProperty, ids.joinIntoString (","), nullptr);
    tree.setProperty (chordSelectionProperty, id, nullptr);

    // The marker is added here at once, at the end, matching the id appended to the list. The
    // async update these writes trigger therefore finds markers matching the tree and only lays
    // them out.
    addMarker (id, *landing, start);
    applySelection();
    layOut();
    return id;
}

bool ChordPositioner::moveChord (int id, int beat)
{
    auto* marker = findMarker (id);
    if (marker == nullptr || marker->isChordZero())
        return false;

    // This marker is left out, so its own beat counts as free for it.
    const auto occupied = occupiedBeats (marker);
    const auto property = storedChordProperty (id);
    // The same test as the placement helpers: inside 1 ... beats - 1 and not taken.
    const bool onFreeBeat = beat >= 1 && beat < beats && std::find (occupied.begin(), occupied.end(), beat) == occupied.end();

    if (! onFreeBeat || ! parameters.state.hasProperty (property))
    {
        // Placing again on the old beat resets the constrainer's current beat, so the layout snaps
        // the dragged marker back.
        marker->place (marker->getPlacedBeat(), marker->getStart());
        layOut();
        return false;
    }

    const vx::UndoTransaction edit (parameters, "Chord move");
    auto chord = vx::readChordText (parameters.state.getProperty (property).toString());
    chord.start = vx::chordtrack::startOfBeat (beat, denominator());
    // The marker gets the new start before the tree does, so the async update triggered by the
    // write sees matching starts and does not rebuild.
    marker->place (beat, chord.start);
    parameters.state.setProperty (property, vx::chordToText (chord), nullptr);
    layOut();
    return true;
}

bool ChordPositioner::deleteChord (int id)
{
    // Chord 0 is never deleted.
    if (id == 0 || findMarker (id) == nullptr)
        return false;

    const vx::UndoTransaction edit (parameters, "Chord delete");
    removeChord (id);
    layOut();
    return true;
}

void ChordPositioner::clearAllChords()
{
    const vx::UndoTransaction edit (parameters, "Clear all chords");
    // Ids are collected first, because removeChord deletes from markers, which this loop would
    // still be iterating.
    std::vector<int> ids;
    for (auto* marker : markers)
        if (! marker->isChordZero())
            ids.push_back (marker->getId());

    for (auto id : ids)
        removeChord (id);

    layOut();
}

void ChordPositioner::removeChord (int id)
{
    auto& tree = parameters.state;
    // The raw tokens are kept, so only a token whose text equals the id is removed.
    auto ids = juce::StringArray::fromTokens (tree.getProperty (chordListProperty).toString(), ",", {});
    ids.removeString (juce::String (id));
    tree.setProperty (chordListProperty, ids.joinIntoString (","), nullptr);
    tree.removeProperty (storedChordProperty (id), nullptr);

    // Walks backwards so removing index i skips nothing; OwnedArray::remove also deletes the
    // marker.
    for (int i = markers.size(); --i >= 0;)
        if (markers[i]->getId() == id)
            markers.remove (i);

    // A deleted selected chord hands the selection back to chord 0.
    if ((int) tree.getProperty (chordSelectionProperty, 0) == id)
        tree.setProperty (chordSelectionProperty, 0, nullptr);

    // The remaining markers' constrainers see the freed beat at once.
    updateConstrainers();
}

//==============================================================================
void ChordPositioner::reloadChords()
{
    // Every marker is deleted and rebuilt. Chord 0 is always added first, as markers[0], which
    // markersMatchTree relies on.
    markers.clear();
    auto& tree = parameters.state;

    if (! tree.hasProperty (chordListProperty))
    {
        // A tree with no chord list gets one holding only chord 0, which is selected.
        tree.setProperty (chordListProperty, "0", nullptr);
        tree.setProperty (chordSelectionProperty, 0, nullptr);
    }

    auto ids = listedChordIds (tree.getProperty (chordListProperty).toString());

    // Chord 0 always exists (the generator keeps it whatever the list says), so it is shown anyway.
    if (std::find (ids.begin(), ids.end(), 0) == ids.end())
    {
        toasts->showError ("No chords loaded! This will cause serious problems. Please contact support.");
        ids.insert (ids.begin(), 0);
    }

    // ids is never empty here; nextId starts one past the largest listed id, so "0,3,7" gives 8.
    nextId = *std::max_element (ids.begin(), ids.end()) + 1;
    addMarker (0, 0, 0);

    const auto deno = denominator();
    for (auto id : ids)
    {
        if (id == 0)
            continue;

        const auto start = vx::readChordText (tree.getProperty (storedChordProperty (id)).toString()).start;
        const auto wanted = vx::chordtrack::beatOfStart (start, deno);
        // Recomputed for each chord, so every marker placed so far, and its stored beat, counts as
        // taken for the next.
        const auto taken = occupiedBeats (nullptr);
        auto beat = wanted;

        // Stored chords that share a beat are shown side by side; one beyond the loop stays there, hidden.
        if (wanted < beats && std::find (taken.begin(), taken.end(), wanted) != taken.end())
            beat = vx::chordtrack::placeNewChord (wanted, taken, beats).value_or (wanted);

        // The marker keeps its stored start even when shown on a neighbouring beat.
        addMarker (id, beat, start);
    }

    applySelection();
    layOut();
}

DraggableChord& ChordPositioner::addMarker (int id, int beat, int start)
{
    auto* marker = markers.add (new DraggableChord (parameters, id));
    marker->place (beat, start);

    // The callbacks hold a SafePointer, so a call arriving after this track is deleted does
    // nothing.
    const auto safe = juce::Component::SafePointer<ChordPositioner> (this);
    marker->moved = [safe] (int chordId, int newBeat)
    {
        if (safe != nullptr)
            safe->moveChord (chordId, newBeat);
    };
    marker->menuRequested = [safe] (DraggableChord& pressed)
    {
        if (safe == nullptr)
            return;

        // The marker may be rebuilt or deleted while its menu is open: the choice goes by chord id.
        safe->showMenu (DraggableChord::buildMenu(), [safe, chordId = pressed.getId()] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleMarkerMenuResult (result, chordId);
                        });
    };

    addAndMakeVisible (marker);
    return *marker;
}

void ChordPositioner::applySelection()
{
    // Only the marker whose id equals "selC" is selected; an unknown id leaves none selected.
    const auto selected = (int) parameters.state.getProperty (chordSelectionProperty, 0);
    for (auto* marker : markers)
        marker->setSelected (marker->getId() == selected);
}

bool ChordPositioner::markersMatchTree() const
{
    // Compares in order: markers[i + 1] must carry the i-th non-zero listed id and its stored
    // start. Any mismatch, as after an undo or an outside edit, makes the async update rebuild.
    auto ids = listedChordIds (parameters.state.getProperty (chordListProperty).toString());
    ids.erase (std::remove (ids.begin(), ids.end(), 0), ids.end());

    if (markers.size() != (int) ids.size() + 1)
        return false;

    for (size_t i = 0; i < ids.size(); ++i)
    {
        const auto* marker = markers[(int) i + 1];
        const auto stored = vx::readChordText (parameters.state.getProperty (storedChordProperty (ids[i])).toString());
        if (marker->getId() != ids[i] || marker->getStart() != stored.start)
            return false;
    }

    return true;
}

//==============================================================================
void ChordPositioner::updateConstrainers()
{
    // Each constrainer gets the track size and the beats every other chord takes, so a drag cannot
    // land on them.
    for (auto* marker : markers)
        if (! marker->isChordZero())
            marker->getConstrainer().setTrack (getWidth(), getHeight(), beats, occupiedBeats (marker));
}

void ChordPositioner::layOut()
{
    // Nothing is laid out before the track has a width.
    if (getWidth() <= 0 || beats < 1)
        return;

    updateConstrainers();

    for (auto* marker : markers)
    {
        if (marker->isChordZero())
        {
            // Chord 0 is always centred on x 0, half outside the left edge; its constrainer is not
            // used.
            marker->setBounds (-vx::chordtrack::markerWidth / 2, 0, vx::chordtrack::markerWidth, getHeight());
            continue;
        }

        // A layout while the marker is dragged leaves it where the mouse has it.
        if (! marker->isBeingDragged())
            marker->getConstrainer().setCurrentBeat (marker->getPlacedBeat());

        marker->setBounds (marker->getConstrainer().boundsOnBeat());
        // A chord stored beyond the loop keeps its marker but hides it, such as beat 9 in an
        // 8-beat loop.
        marker->setVisible (marker->getPlacedBeat() < beats);
    }
}

void ChordPositioner::resized()
{
    layOut();
}

//==============================================================================
juce::PopupMenu ChordPositioner::buildTrackMenu (bool withReload) const
{
    juce::PopupMenu menu;

    // "Add Chord" appears only when fewer markers than beats exist and placeNewChord finds a free
    // beat, so choosing it never fails.
    if (markers.size() < beats && vx::chordtrack::placeNewChord (1, occupiedBeats (nullptr), beats).has_value())
        menu.addItem (addChordId, "Add Chord");

    menu.addItem (clearAllId, "Clear All Chords");

    if (withReload)
        menu.addItem (reloadId, "Reload Chords");

    return menu;
}

void ChordPositioner::handleTrackMenuResult (int itemId, int beat)
{
    switch (itemId)
    {
        case addChordId: addChordAt (beat); break;
        case clearAllId: clearAllChords(); break;
        case reloadId:
            // The selection is reset after the rebuild; that write triggers an async update that
            // only reapplies it.
            reloadChords();
            parameters.state.setProperty (chordSelectionProperty, 0, nullptr);
            break;
        default: break;
    }
}

void ChordPositioner::handleMarkerMenuResult (int itemId, int chordId)
{
    // Any other id, including 0 from a dismissed menu, does nothing.
    if (itemId == DraggableChord::deleteChordId)
        deleteChord (chordId);
}

void ChordPositioner::mouseDown (const juce::MouseEvent& e)
{
    // Only a popup-menu press on an enabled track opens the menu; other presses on the track do
    // nothing.
    if (! isEnabled() || ! e.mods.isPopupMenu())
        return;

    // The beat is taken at press time and captured, so an added chord lands where the track was
    // pressed.
    const auto beat = vx::chordtrack::beatOfClick (e.position.x, getWidth(), beats);
    showMenu (buildTrackMenu (e.mods.isShiftDown()),
              [safe = juce::Component::SafePointer<ChordPositioner> (this), beat] (int result)
              {
                  if (safe != nullptr)
                      safe->handleTrackMenuResult (result, beat);
              });
}

//==============================================================================
void ChordPositioner::parameterChanged (const juce::String&, float)
{
    // Any thread: the markers are rebuilt on the message thread.
    rebuildRequested = true;
    // The flag is atomic because this may run off the message thread; handleAsyncUpdate reads and
    // clears it.
    triggerAsyncUpdate();
}

void ChordPositioner::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != parameters.state)
        return;

    const auto name = property.toString();
    // A new denominator changes every beat's ticks, so it forces a rebuild. Changes to the list,
    // the selection or a chord only trigger an update, which rebuilds if the markers no longer
    // match. Other properties are ignored.
    if (property == juce::Identifier ("deno"))
        rebuildRequested = true;
    else if (property != chordListProperty && property != chordSelectionProperty && ! name.startsWith ("chord."))
        return;

    triggerAsyncUpdate();
}

void ChordPositioner::valueTreeRedirected (juce::ValueTree&)
{
    // The whole state was replaced, so the markers are rebuilt.
    rebuildRequested = true;
    triggerAsyncUpdate();
}

void ChordPositioner::timerCallback()
{
    // Stopping first keeps this a single forced rebuild.
    stopTimer();
    rebuildRequested = true;
    triggerAsyncUpdate();
}

void ChordPositioner::handleAsyncUpdate()
{
    // beats is refreshed first, because a loop length change only flagged the rebuild.
    beats = readBeats();

    // exchange clears the flag as it reads it, so a request set during the rebuild survives for
    // the next update.
    if (rebuildRequested.exchange (false) || ! markersMatchTree())
    {
        reloadChords();
        return;
    }

    applySelection();
    layOut();
}
