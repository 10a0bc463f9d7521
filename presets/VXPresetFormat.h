#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** The preset file: the whole state tree as one XML document with a "PluginTree" root, PARAM
    children and every other property as a root attribute, plus name, author, description and the
    format version. The host state chunk carries the same XML. */
struct PresetFormat
{
    static constexpr const char* extension = ".vx3pre";
    static constexpr const char* rootTag = "PluginTree";
    static constexpr const char* currentVersion = "3.0.5";

    /** Larger files are not presets; reading stops before loading them into memory. */
    static constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

    /** The tree as preset XML, with the four descriptive attributes set (in place when the tree
        already had them, appended otherwise). */
    static std::unique_ptr<juce::XmlElement> toXml (const juce::ValueTree& state, const juce::String& name,
                                                    const juce::String& author, const juce::String& description);

    /** The file's text: UTF-8 declaration, a blank line, the element wrapped at 60 characters with
        CR LF line ends. */
    static juce::String toFileText (const juce::XmlElement& xml);

    /** Writes the preset to file through a temporary file beside it; on failure the file that was
        there stays whole and false is returned. A preset larger than maxFileBytes, which no reader
        would take, is not written. */
    static bool write (const juce::ValueTree& state, const juce::File& file, const juce::String& name,
                       const juce::String& author, const juce::String& description);

    /** The file's XML, or nullptr when it is too large, unreadable, not well-formed, unsafe to parse
        or its root is not "PluginTree". */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    /** Only the root element and the attributes a listing shows ("presetname", "author",
        "description", "plugin"), without children. */
    static std::unique_ptr<juce::XmlElement> readHeader (const juce::File& file);

    /** The state a preset or host chunk describes, ready to replace the live state of parameters:
        the element as a tree, repeated PARAM ids dropped after the first, every parameter that has
        no PARAM child or no finite value in it given its default value, then upgraded. */
    static juce::ValueTree toState (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& parameters);

    /** Brings a tree read from a file or a host chunk up to the current version, logging when it
        had to. */
    static juce::ValueTree upgrade (juce::ValueTree state);

    /** Whether version a comes before b. Versions that are not three numbers are never older. */
    static bool isOlder (const juce::String& a, const juce::String& b);
};
} // namespace vx
