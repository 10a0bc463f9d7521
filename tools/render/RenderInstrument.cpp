#include "RenderInstrument.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include "synth/VXKnownPlugins.h"
#include "synth/VXPluginScanner.h"

namespace vx::render
{
namespace
{
bool isVst3Path (const juce::String& wanted)
{
    return juce::File::isAbsolutePath (wanted) && wanted.endsWithIgnoreCase (".vst3");
}

} // namespace

int findInstrument (const juce::KnownPluginList& list, const juce::String& wanted)
{
    const auto types = list.getTypes();
    for (int i = 0; i < types.size(); ++i)
    {
        const auto& type = types.getReference (i);
        const bool samePath = isVst3Path (wanted) && juce::File (type.fileOrIdentifier) == juce::File (wanted);
        if (type.isInstrument && (type.name == wanted || type.fileOrIdentifier == wanted || samePath))
            return i;
    }
    return -1;
}

void scanFor (Vorlix3AudioProcessor& processor, const juce::String& wanted)
{
    auto& formats = processor.getFormatManager();
    auto& list = processor.getKnownPlugins();

    // A VST3 bundle is looked at directly; an LV2 URI needs the LV2 world a scan sets up (without
    // it the plug-in's class, and so whether it is an instrument, is not known).
    if (isVst3Path (wanted))
        for (auto* format : formats.getFormats())
            if (format->getName() == "VST3")
            {
                juce::OwnedArray<juce::PluginDescription> found;
                list.scanAndAddFile (wanted, true, found, *format);
            }

    if (findInstrument (list, wanted) < 0)
    {
        vx::PluginScanner scanner (list, formats);
        if (const auto folder = processor.getSettings().pluginLocation(); folder != vx::SettingsStore::noPluginLocation)
            scanner.setCustomFolder (folder);
        scanner.scanNow();
    }

    // What a plug-in's change message would do, now: filtered and kept for every later instance.
    vx::KnownPlugins::filterAndSave (list, processor.getSettings());
}

juce::String knownInstrumentNames (const juce::KnownPluginList& list)
{
    juce::StringArray names;
    for (const auto& type : list.getTypes())
        if (type.isInstrument)
            names.add (type.name);
    return names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ");
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::TemporaryFile temporary (file);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (! stream->openedOk())
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
        if (writer == nullptr)
            return false;

        stream.release(); // the writer owns it now
        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace vx::render
