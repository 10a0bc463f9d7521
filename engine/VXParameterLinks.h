#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace vx
{
/** Listens to a fixed list of parameters and reports every change by the parameter's place in that
    list. Hosts deliver automation on the audio thread, so a change is handed on without comparing
    or building any text. */
class ParameterLinks
{
public:
    using Callback = std::function<void (int index, float value)>;

    ParameterLinks (juce::AudioProcessorValueTreeState& state, Callback onChange)
        : parameters (state), callback (std::move (onChange))
    {
    }

    ~ParameterLinks()
    {
        for (auto& link : links)
            parameters.removeParameterListener (link->id, link.get());
    }

    /** Listens to each parameter in turn and reports its current value right after registering. */
    void attach (const juce::StringArray& ids)
    {
        for (auto& id : ids)
        {
            auto* value = parameters.getRawParameterValue (id);
            jassert (value != nullptr);

            links.push_back (std::make_unique<Link> (*this, (int) links.size(), id));
            parameters.addParameterListener (id, links.back().get());

            if (value != nullptr)
                callback (links.back()->index, value->load());
        }
    }

private:
    struct Link : juce::AudioProcessorValueTreeState::Listener
    {
        Link (ParameterLinks& o, int i, const juce::String& parameterId) : owner (o), index (i), id (parameterId) {}

        void parameterChanged (const juce::String&, float value) override { owner.callback (index, value); }

        ParameterLinks& owner;
        const int index;
        const juce::String id;
    };

    juce::AudioProcessorValueTreeState& parameters;
    const Callback callback;
    std::vector<std::unique_ptr<Link>> links;

    JUCE_DECLARE_NON_COPYABLE (ParameterLinks)
};
} // namespace vx
