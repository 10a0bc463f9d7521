/*
 * Builds the host-visible float parameters, in the order hosts see them. They cover generation and
 * loop mode, weights for lengths, pitch classes, note counts and octaves, four controls per
 * controller lane, loop and gain settings, and macros. A group tagged with version hint 2 comes
 * last. The helper add wraps each one with its label, meta flag and optional text function. The
 * layout adds up to 116 parameters, the figure that Parameters::numParameters holds.
 */
#include "core/VXParameters.h"
#include "engine/VXSongKeys.h"

namespace vx
{
namespace
{
using juce::String;
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using TextFunction = std::function<String (float, int)>;

// Parameters present in the oldest presets carry version hint 1; those added later carry 2.
constexpr int originalVersion = 1;
constexpr int laterVersion = 2;

// A step of 0 leaves the range continuous. versionHint becomes part of the ParameterID.
void add (Layout& layout, const String& id, const String& name, float start, float end, float step,
          float defaultValue, int versionHint = originalVersion, const String& label = {},
          TextFunction toText = nullptr, bool isMeta = false)
{
    auto attributes = juce::AudioParameterFloatAttributes().withLabel (label).withMeta (isMeta);

    // Without a text function, the attributes keep JUCE's default text for the value.
    if (toText != nullptr)
        attributes = attributes.withStringFromValueFunction (std::move (toText));

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, versionHint }, name,
                                                             juce::NormalisableRange<float> (start, end, step),
                                                             defaultValue, attributes));
}

void addWeight (Layout& layout, const String& id, const String& name, float defaultValue = 0.0f,
                int versionHint = originalVersion)
{
    // Every weight runs from 0 to 127 with no step. A default of 127 marks the choice that is
    // weighted at first.
    add (layout, id, name, 0.0f, 127.0f, 0.0f, defaultValue, versionHint);
}

TextFunction onOffText()
{
    // The value is rounded with roundParameter first, so 0.4 reads Off and 0.6 reads On.
    return [] (float v, int) { return roundParameter (v) == 0 ? String ("Off") : String ("On"); };
}
} // namespace

juce::NormalisableRange<float> Parameters::loopLengthRange()
{
    return { 1.0f, 128.0f, 1.0f };
}

const juce::StringArray& Parameters::modeNames()
{
    // Built once, on the first call. Its order matches loopMode's values 0 to 3, so a value of 2
    // reads Trigger.
    static const juce::StringArray names { "Loop", "Freestyle", "Trigger", "Off" };
    return names;
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createLayout()
{
    Layout layout;

    add (layout, "generate", "Generate", 0.0f, 1.0f, 0.0f, 0.0f);
    // The value is rounded by roundParameter before it indexes modeNames.
    add (layout, "loopMode", "Loop Mode", 0.0f, 3.0f, 0.0f, 0.0f, originalVersion, {},
         [] (float v, int) { return modeNames()[roundParameter (v)]; });

    const char* lengthIds[] = { "l.dsq", "l.dsqd", "l.sq3", "l.sq", "l.sqd", "l.q3", "l.q", "l.qd",
                                "l.c3", "l.c", "l.cd", "l.m3", "l.m", "l.md", "l.b3", "l.b" };
    const char* lengthNames[] = { "Demisemiquaver", "Demisemiquaver.", "Semiquaver3", "Semiquaver",
                                  "Semiquaver.", "Quaver3", "Quaver", "Quaver.", "Crotchet3", "Crotchet",
                                  "Crotchet.", "Minim3", "Minim", "Minim.", "Breve3", "Breve" };
    // The id and name arrays are read in step. Index 6 gives id l.q and name Quaver, the only
    // length weighted 127 at first.
    for (int i = 0; i < 16; ++i)
        addWeight (layout, lengthIds[i], lengthNames[i], String (lengthIds[i]) == "l.q" ? 127.0f : 0.0f);

    addWeight (layout, "l.rest", "Rest");
    // Both legato bounds are flagged as meta parameters.
    add (layout, "l.leg.low", "Legato Min", 0.0f, 127.0f, 0.0f, 100.0f, originalVersion, {}, nullptr, true);
    add (layout, "l.leg.high", "Legato Max", 0.0f, 127.0f, 0.0f, 100.0f, originalVersion, {}, nullptr, true);

    const char* noteIds[] = { "n.c", "n.cs", "n.d", "n.ds", "n.e", "n.f", "n.fs", "n.g", "n.gs", "n.a", "n.as", "n.b" };
    const char* noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G.", "G#", "A", "A#", "B" };
    // C is the only pitch class weighted 127 at first.
    for (int i = 0; i < 12; ++i)
        addWeight (layout, noteIds[i], noteNames[i], i == 0 ? 127.0f : 0.0f);

    for (int n = 1; n <= 5; ++n)
        addWeight (layout, "p." + String (n), String (n) + (n == 1 ? " Note" : " Notes"), n == 1 ? 127.0f : 0.0f);

    // Octaves 0 to 9 are created, and only octave 4 starts at 127.
    for (int n = 0; n <= 9; ++n)
        addWeight (layout, "o." + String (n), "Octave " + String (n), n == 4 ? 127.0f : 0.0f);

    // Each lane adds three weights and a 0 to 1 glide-defaults control. Eight CC lanes plus Mod
    // and Pitch make ten lanes, which add 40 parameters.
    auto addLane = [&layout] (const String& idPrefix, const String& namePrefix)
    {
        addWeight (layout, idPrefix + ".c", namePrefix + " Chance");
        addWeight (layout, idPrefix + ".g", namePrefix + " Glide Chance");
        addWeight (layout, idPrefix + ".d", namePrefix + " Default Value");
        add (layout, idPrefix + ".de", namePrefix + " Glide Defaults", 0.0f, 1.0f, 0.0f, 0.0f);
    };

    for (int n = 1; n <= 8; ++n)
        addLane ("cc." + String (n), "CC" + String (n));

    addLane ("mod", "Mod");
    addLane ("pitch", "Pitch");

    const auto lengthRange = loopLengthRange();
    // Takes its bounds and step from loopLengthRange, so it runs from 1 to 128 in whole beats.
    add (layout, "looplength", "Loop Length", lengthRange.start, lengthRange.end, lengthRange.interval, 1.0f,
         originalVersion, "Beats");
    add (layout, "snaplooplength", "Snap Loop Length", 0.0f, 1.0f, 0.0f, 1.0f);
    add (layout, "internalupdater", "internalupdater", 1.0f, 100.0f, 1.0f, 1.0f);
    add (layout, "synthgain", "Synth Gain", -40.0f, 0.0f, 0.0f, 0.0f, originalVersion, "dB");

    for (int n = 1; n <= 8; ++n)
        add (layout, "macro" + String (n), "Macro " + String (n), 0.0f, 1.0f, 0.0f, 0.0f);

    // From here on, every parameter carries laterVersion and is added after all the original ones.
    add (layout, "swingamount", "Swing Amount", 0.5f, 0.75f, 0.0f, 0.5f, laterVersion);
    add (layout, "swingdivision", "Swing Division", 0.0f, 1.0f, 0.0f, 0.0f, laterVersion, {},
         [] (float v, int) { return roundParameter (v) == 0 ? String ("16th") : String ("8th"); });
    add (layout, "ccOnly", "CC Only", 0.0f, 1.0f, 0.0f, 0.0f, laterVersion, {}, onOffText());
    add (layout, "thru", "MIDI Thru", 0.0f, 1.0f, 0.0f, 1.0f, laterVersion, {}, onOffText());
    // Key values 0 to 33 are rounded and then named by SongKeys::nameOf.
    add (layout, "key", "Song Key", 0.0f, 33.0f, 0.0f, 0.0f, laterVersion, {},
         [] (float v, int) { return SongKeys::nameOf (roundParameter (v)); });

    // Note counts 6 to 16 come last, apart from p.1 to p.5, at host indices 105 to 115.
    for (int n = 6; n <= 16; ++n)
        addWeight (layout, "p." + String (n), String (n) + " Notes", 0.0f, laterVersion);

    return layout;
}
} // namespace vx
