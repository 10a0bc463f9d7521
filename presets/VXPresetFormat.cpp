/*
 * Converts between a preset state tree and its XML file, and brings states read from older files
 * up to date. Writing goes through toXml, which adds the name, author, description and version
 * attributes, then toFileText and a size check. Reading goes through read or readHeader, then
 * toState. toState drops duplicate parameters and unusable values, fills in defaults and passes
 * the result to upgrade. Version strings are compared part by part as whole numbers through
 * versionParts, compareNumbers and isOlder.
 */
#include "presets/VXPresetFormat.h"
#include "engine/VXSongKeys.h"
#include "presets/VXSafeFiles.h"
#include "presets/VXXmlText.h"

#include <cmath>
#include <set>

namespace vx
{
namespace
{
/** The parts of a version "major.minor.patch" as digit strings without leading zeros, or an empty
    array when the text is not three numbers. */
juce::StringArray versionParts (const juce::String& version)
{
    auto parts = juce::StringArray::fromTokens (version, ".", {});

    if (parts.size() != 3)
        return {};

    for (auto& part : parts)
    {
        // A sign, space or letter in any part makes the whole version unreadable.
        if (part.isEmpty() || ! part.containsOnly ("0123456789"))
            return {};

        // Leading zeros are removed so that length orders the parts; a part "0" becomes empty,
        // which still orders below every nonzero part.
        part = part.trimCharactersAtStart ("0");
    }

    return parts;
}

/** Compares two digit strings without leading zeros as numbers of any size. */
int compareNumbers (const juce::String& a, const juce::String& b)
{
    // Without leading zeros, the longer digit string is the larger number: "10" beats "9" on
    // length alone.
    if (a.length() != b.length())
        return a.length() < b.length() ? -1 : 1;

    // At equal length, the character order of digits is their numeric order.
    return a.compare (b);
}

void translateSongKey (juce::ValueTree& state)
{
    auto key = state.getChildWithProperty ("id", "key");

    if (! key.isValid())
        return;

    const auto value = key.getProperty ("value").toString().getDoubleValue();

    // The guard keeps the value within what the int conversion below can hold; other values are
    // left as they are.
    if (! std::isfinite (value) || std::abs (value) > 1.0e6)
        return;

    const auto index = SongKeys::indexOfLegacyCode ((int) std::nearbyint (value));

    // A negative index means the legacy code has no match, and the value stays untouched.
    if (index >= 0)
        key.setProperty ("value", juce::String (index), nullptr);
}

/** Gives every parameter a PARAM child with a value, its default where the state has none, so the
    state holds the value a parameter takes from it and a later save writes it. (The framework
    writes a value into the tree only when the parameter changes.) */
void addMissingValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* p : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);

        // Parameters that are not ranged have no id or default to use here, so they are skipped.
        if (parameter == nullptr)
            continue;

        auto child = state.getChildWithProperty ("id", parameter->paramID);

        if (! child.isValid())
        {
            child = juce::ValueTree ("PARAM");
            child.setProperty ("id", parameter->paramID, nullptr);
            state.appendChild (child, nullptr);
        }

        if (! child.hasProperty ("value"))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}
} // namespace

std::unique_ptr<juce::XmlElement> PresetFormat::toXml (const juce::ValueTree& state, const juce::String& name,
                                                       const juce::String& author, const juce::String& description)
{
    auto xml = state.createXml();

    // createXml gives null for an invalid tree, and the null is passed on.
    if (xml == nullptr)
        return nullptr;

    xml->setAttribute ("presetname", name);
    xml->setAttribute ("author", author);
    xml->setAttribute ("description", description);
    xml->setAttribute ("version", currentVersion);
    return xml;
}

juce::String PresetFormat::toFileText (const juce::XmlElement& xml)
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.newLineChars = "\r\n";
    // Lines end in CRLF and wrap at 60 characters, and the text declares UTF-8.
    format.lineWrapLength = 60;
    return xml.toString (format);
}

bool PresetFormat::write (const juce::ValueTree& state, const juce::File& file, const juce::String& name,
                          const juce::String& author, const juce::String& description)
{
    const auto xml = toXml (state, name, author, description);

    if (xml == nullptr)
        return false;

    // What the listing would refuse to read is not written either.
    const auto text = toFileText (*xml);
    // The limit counts UTF-8 bytes, the size the file has on disk; oversized text returns false
    // without touching the file.
    return (juce::int64) text.getNumBytesAsUTF8() <= maxFileBytes && SafeFiles::replaceWithText (file, text);
}

std::unique_ptr<juce::XmlElement> PresetFormat::read (const juce::File& file)
{
    const auto text = SafeFiles::readText (file, maxFileBytes);

    if (! text.has_value())
        return nullptr;

    auto xml = XmlText::parse (*text);
    // A root element with another tag is not a preset and gives null.
    return xml != nullptr && xml->hasTagName (rootTag) ? std::move (xml) : nullptr;
}

std::unique_ptr<juce::XmlElement> PresetFormat::readHeader (const juce::File& file)
{
    const auto bytes = SafeFiles::readBytes (file, maxFileBytes);

    if (! bytes.has_value())
        return nullptr;

    static const juce::StringArray listed { "presetname", "author", "description", "plugin" };
    // The raw bytes go to XmlText together with these four attribute names; the root tag is then
    // checked as in read.
    auto xml = XmlText::parseOuterElement (static_cast<const char*> (bytes->getData()), bytes->getSize(), listed);
    return xml != nullptr && xml->hasTagName (rootTag) ? std::move (xml) : nullptr;
}

juce::ValueTree PresetFormat::toState (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& parameters)
{
    auto state = juce::ValueTree::fromXml (xml);
    std::set<juce::String> seenIds;

    for (int i = 0; i < state.getNumChildren(); ++i)
    {
        auto child = state.getChild (i);

        if (! child.hasType ("PARAM"))
            continue;

        // A parameter listed twice: the first entry counts, and the state does not keep the other.
        const auto id = child["id"].toString();

        // insert fails for an id already seen. Removing child i shifts the later children down, so
        // i-- makes the loop look at index i again.
        if (! seenIds.insert (id).second)
        {
            state.removeChild (i--, nullptr);
            continue;
        }

        if (! child.hasProperty ("value"))
            continue;

        const auto text = child["value"].toString().trim();
        const auto value = text.getDoubleValue();

        // getDoubleValue reads "abc" as 0, so text without a digit counts as no value; "1e999"
        // fails isfinite. Either way the value is removed and filled with the default below.
        if (! text.containsAnyOf ("0123456789") || ! std::isfinite (value))
            child.removeProperty ("value", nullptr);
    }

    // Runs after the clean-up, so removed values and absent parameters both take their defaults
    // before upgrade sees the state.
    addMissingValues (state, parameters);
    return upgrade (state);
}

juce::ValueTree PresetFormat::upgrade (juce::ValueTree state)
{
    // A state without a version reads as "nover", which versionParts rejects, so isOlder is false
    // and no translation runs.
    const auto version = state.getProperty ("version", "nover").toString();

    if (version == currentVersion)
        return state;

    juce::Logger::writeToLog ("Need to upgrade preset from " + version + " to " + currentVersion);

    // "3.0.0" against "3.0.4" compares "" with "4" in the last part and is older; "3.0.10" is not,
    // because "10" is longer than "4".
    if (isOlder (version, "3.0.4"))
        translateSongKey (state);

    return state;
}

bool PresetFormat::isOlder (const juce::String& a, const juce::String& b)
{
    const auto partsA = versionParts (a);
    const auto partsB = versionParts (b);

    // If either version is unreadable, it counts as not older, so no upgrade step applies.
    if (partsA.isEmpty() || partsB.isEmpty())
        return false;

    for (int i = 0; i < 3; ++i)
        if (const auto order = compareNumbers (partsA[i], partsB[i]); order != 0)
            return order < 0;

    // Equal versions are not older.
    return false;
}
} // namespace vx
