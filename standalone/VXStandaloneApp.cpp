// The Standalone app: JUCE's window around the plug-in, with the app's settings kept in the user
// folder and the factory content found from the build tree when it runs from there.
#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "platform/VXAppPaths.h"
#include "presets/VXStandaloneSettings.h"

#include <iostream>

namespace vx
{
class StandaloneApp final : public juce::JUCEApplication
{
public:
    // Set in the constructor, so the folder is known before initialise resolves any path.
    StandaloneApp() { AppPaths::setProgramBuildFolder (juce::File (VX3_BUILD_DIR)); }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    // Each launch runs as its own process, and a second launch is not passed on to this one.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override
    {
        const auto args = getCommandLineParameterArray();

        // Help is handled before the settings are opened, so asking for it neither creates the
        // settings file nor moves the former one.
        if (args.contains ("--help") || args.contains ("-h"))
        {
            std::cout << "usage: vorlix3 [--help]\n"
                         "The Vorlix 3 Standalone app. Its settings (audio device, last state) are kept in\n"
                      << AppPaths::standaloneSettingsFile().getFullPathName() << "\n";
            quit();
            return;
        }

        // Any other argument is refused; args[0] is the first word, and a leading "-" decides
        // whether it is reported as an option or an argument. The process exits with code 2.
        if (! commandLine.trim().isEmpty())
        {
            std::cerr << "vorlix3: " << (args[0].startsWith ("-") ? "unknown option " : "unexpected argument ")
                      << args[0] << " (see vorlix3 --help)" << std::endl;
            setApplicationReturnValue (2);
            quit();
            return;
        }

        // The window gets only a raw pointer to these settings, so they must outlive it; declaring
        // settings before window makes the members' destruction order match.
        settings = StandaloneSettings::open();

       #ifdef JucePlugin_PreferredChannelConfigurations
        juce::StandalonePluginHolder::PluginInOuts channels[] = { JucePlugin_PreferredChannelConfigurations };
        const juce::Array<juce::StandalonePluginHolder::PluginInOuts> channelConfiguration (channels, juce::numElementsInArray (channels));
       #else
        const juce::Array<juce::StandalonePluginHolder::PluginInOuts> channelConfiguration;
       #endif

        // false leaves ownership of the settings here; the empty device name and null setup
        // options leave the audio device choice to the settings.
        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings.get(), false, juce::String(), nullptr, channelConfiguration);
        window->setVisible (true);
    }

    // The plug-in state is saved first, while the window and its holder still exist.
    void shutdown() override
    {
        // Also when the app ends without its window closing (Ctrl-C in the terminal).
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // The window, which points at the settings, goes before the settings are flushed to disk,
        // so the file is written last.
        window = nullptr;
        if (settings != nullptr)
            settings->saveIfNeeded();
    }

    // State is saved at once, because a quit request may come without the window closing.
    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // When modal components had to be cancelled, quitting is retried after 100 ms so their
        // dismissal can finish first; each retry saves the state again.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                // Looked up again on each retry, so nothing happens if the app is already gone.
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace vx

// Creates the program's entry point, which constructs StandaloneApp.
JUCE_CREATE_APPLICATION_DEFINE (vx::StandaloneApp)
