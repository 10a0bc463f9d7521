// A small VST3 plug-in written straight against the VST3 interfaces, built into several bundles
// for the tests of hosting and scanning. The compile definitions choose what a bundle holds:
//   VXTP_ID            a number that makes the class ids of this bundle unique
//   VXTP_SYNTH_NAME    the instrument's name
//   VXTP_EFFECT_NAME   when defined, a second class: a stereo effect that passes its input through
//   VXTP_CRASH_ON_INIT when 1, the instrument crashes as soon as a host initialises it
//
// The instrument plays a decaying sine per note-on (stereo out, one event input) and has three
// parameters (level, decay, octave) whose values are its whole state: a tag, a version and three
// floats, little-endian.

#define INIT_CLASS_IID

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef VXTP_ID
 #define VXTP_ID 1
#endif
#ifndef VXTP_SYNTH_NAME
 #define VXTP_SYNTH_NAME "VX Test Synth"
#endif
#ifndef VXTP_CRASH_ON_INIT
 // With 0 the check in initialize is constant false and the crash never runs; any nonzero value
 // enables it, and only for the instrument class.
 #define VXTP_CRASH_ON_INIT 0
#endif

using namespace Steinberg;

namespace
{
constexpr const char* vendor = "Vorlix Software Tests";
constexpr const char* pluginVersion = "1.0.0";
// getState writes this first and setState checks it first, so a stream that starts with any other
// value is refused.
constexpr uint32 stateTag = 0x53545856; // "VXTS"
// setState refuses a state whose version differs from this, so raising it makes states saved under
// the old value unreadable.
constexpr int32 stateVersion = 1;

enum class Kind { instrument, effect };

// Both ids are built on the first call and returned by reference, so the factory can compare and
// copy them without owning storage.
const TUID& classIdFor (Kind kind)
{
    // The low half of the first word is zero, so VXTP_ID below 0x10000 lands there unchanged and
    // bundles built with different values expose different class ids.
    static const TUID instrumentId = INLINE_UID (0x56580000 | VXTP_ID, 0x54657374, 0x53796e74, 0x68000001);
    // Differs from the instrument id in its last two words, so the two classes of one bundle stay
    // distinct.
    static const TUID effectId     = INLINE_UID (0x56580000 | VXTP_ID, 0x54657374, 0x45666665, 0x63740002);
    return kind == Kind::instrument ? instrumentId : effectId;
}

// Widens each byte to a TChar on its own, so only plain ASCII text keeps its characters.
void copyAscii (Vst::String128 destination, const char* text)
{
    int i = 0;
    // At most 127 characters are copied, so the terminator still fits the 128-element String128; a
    // 200-character name keeps its first 127.
    for (; text[i] != 0 && i < 127; ++i)
        destination[i] = (Vst::TChar) text[i];
    // Written even for empty text, where i stays 0 and the result is an empty string.
    destination[i] = 0;
}

// The parameters: normalised values, their defaults and names.
enum ParamIndex : Vst::ParamID { levelParam = 0, decayParam = 1, octaveParam = 2, numParams = 3 };

// A parameter's position in paramSpecs is its ParamID and also its index in values.
struct ParamSpec
{
    const char* title;
    // Normalised 0..1; the constructor starts from it and getParameterInfo reports it as the
    // default.
    double defaultValue;
    // 0 marks a continuous parameter; Octave's 4 gives five positions, matching the five shifts
    // startVoice gets by rounding value × 4.
    int32 stepCount;
};

constexpr std::array<ParamSpec, numParams> paramSpecs { { { "Level", 0.8, 0 },
                                                          { "Decay", 0.5, 0 },
                                                          { "Octave", 0.5, 4 } } };

// Values outside 0..1 are pinned to the nearer end, e.g. 1.3 → 1.0 and -0.2 → 0.0.
double clamp01 (double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// Succeeds only when the stream exists, the read returns kResultOk and exactly the requested byte
// count arrived, so a truncated state fails here.
bool readExactly (IBStream* stream, void* destination, int32 bytes)
{
    int32 read = 0;
    return stream != nullptr && stream->read (destination, bytes, &read) == kResultOk && read == bytes;
}

/** One class for both kinds: component, processor and edit controller in one object. */
class TestPlugin final : public Vst::IComponent,
                         public Vst::IAudioProcessor,
                         public Vst::IEditController
{
public:
    // Every instance starts from the paramSpecs defaults whatever its kind; the effect keeps them
    // although it reports no parameters.
    explicit TestPlugin (Kind k) : kind (k)
    {
        for (size_t i = 0; i < paramSpecs.size(); ++i)
            values[i] = paramSpecs[i].defaultValue;
    }

    //==============================================================================
    tresult PLUGIN_API queryInterface (const TUID queriedIid, void** obj) override
    {
        // IPluginBase is answered with the IComponent view; this class has one initialize and one
        // terminate, so calls land in the same methods whichever base the host uses.
        if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, IPluginBase::iid)
            || FUnknownPrivate::iidEqual (queriedIid, Vst::IComponent::iid))
            return found (static_cast<Vst::IComponent*> (this), obj);

        if (FUnknownPrivate::iidEqual (queriedIid, Vst::IAudioProcessor::iid))
            return found (static_cast<Vst::IAudioProcessor*> (this), obj);

        // The controller is this same object, which is why getControllerClassId reports no
        // separate class.
        if (FUnknownPrivate::iidEqual (queriedIid, Vst::IEditController::iid))
            return found (static_cast<Vst::IEditController*> (this), obj);

        *obj = nullptr;
        // The out pointer is cleared on failure so the caller never keeps a stale interface.
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return ++refCount; }

    uint32 PLUGIN_API release() override
    {
        const auto remaining = --refCount;
        // The object deletes itself when the last reference goes; the local copy is returned
        // because members must not be read after delete.
        if (remaining == 0)
            delete this;
        return remaining;
    }

    //==============================================================================
    tresult PLUGIN_API initialize (FUnknown*) override
    {
        // When crashing is enabled, initialising the instrument kills the host process; the effect
        // class of the same bundle still initialises normally.
        if (VXTP_CRASH_ON_INIT && kind == Kind::instrument)
        {
            // volatile keeps the store through the null pointer from being removed as having no
            // effect, so the write happens and faults.
            volatile int* nowhere = nullptr;
            *nowhere = 1;
        }

        return kResultOk;
    }

    tresult PLUGIN_API terminate() override { return kResultOk; }

    //==============================================================================
    tresult PLUGIN_API getControllerClassId (TUID) override { return kNotImplemented; }
    // Any IO mode is accepted, and none of them changes behaviour.
    tresult PLUGIN_API setIoMode (Vst::IoMode) override { return kResultOk; }

    // Instrument: one audio output and one event input, no audio input. Effect: one audio input
    // and one audio output, no event bus. Any other media type has no buses.
    int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection dir) override
    {
        if (type == Vst::kAudio)
            return (dir == Vst::kOutput || kind == Kind::effect) ? 1 : 0;

        if (type == Vst::kEvent)
            return (dir == Vst::kInput && kind == Kind::instrument) ? 1 : 0;

        return 0;
    }

    tresult PLUGIN_API getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus) override
    {
        // Only index 0 can exist; the second test also refuses index 0 in a direction without a
        // bus, such as the instrument's audio input.
        if (index != 0 || index >= getBusCount (type, dir))
            return kInvalidArgument;

        bus.mediaType = type;
        bus.direction = dir;
        // Audio buses are stereo; the event bus reports 16 channels.
        bus.channelCount = type == Vst::kAudio ? 2 : 16;
        bus.busType = Vst::kMain;
        bus.flags = Vst::BusInfo::kDefaultActive;
        copyAscii (bus.name, type == Vst::kEvent ? "MIDI In" : (dir == Vst::kInput ? "Input" : "Output"));
        return kResultOk;
    }

    tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo&, Vst::RoutingInfo&) override { return kNotImplemented; }

    tresult PLUGIN_API activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool) override
    {
        // Only the index is checked; the activation flag is ignored, so deactivating a bus changes
        // nothing.
        return index < getBusCount (type, dir) ? kResultOk : kInvalidArgument;
    }

    tresult PLUGIN_API setActive (TBool state) override
    {
        // Activation clears all voices, so notes still ringing at the last deactivation do not
        // sound again when processing restarts.
        if (state)
            voices = {};
        return kResultOk;
    }

    // One state serves the component and the controller (they are the same object here).
    tresult PLUGIN_API setState (IBStream* stream) override
    {
        uint32 tag = 0;
        int32 version = 0;
        std::array<float, numParams> stored {};

        // The layout is a uint32 tag, an int32 version and numParams floats (20 bytes for three
        // parameters), read in that order; any failed read or check returns before values changes.
        if (! readExactly (stream, &tag, sizeof (tag)) || tag != stateTag
            || ! readExactly (stream, &version, sizeof (version)) || version != stateVersion
            || ! readExactly (stream, stored.data(), (int32) sizeof (stored)))
            return kResultFalse;

        // Every float is checked before any is stored, so a NaN or infinity in the last field
        // still leaves all three values as they were.
        for (size_t i = 0; i < stored.size(); ++i)
            if (! std::isfinite (stored[i]))
                return kResultFalse;

        // Finite values outside 0..1 are accepted but clamped, e.g. a stored 2.5 becomes 1.0.
        for (size_t i = 0; i < stored.size(); ++i)
            values[i] = clamp01 (stored[i]);

        return kResultOk;
    }

    tresult PLUGIN_API getState (IBStream* stream) override
    {
        // Unlike setState, a null stream is reported as an invalid argument rather than plain
        // failure.
        if (stream == nullptr)
            return kInvalidArgument;

        std::array<float, numParams> stored {};
        // Narrowed from double to float to match the layout setState reads.
        for (size_t i = 0; i < stored.size(); ++i)
            stored[i] = (float) values[i].load();

        int32 written = 0;
        const auto tag = stateTag;
        const auto version = stateVersion;

        // The fields go out in the order setState reads them; the first call that fails stops the
        // write.
        if (stream->write (const_cast<uint32*> (&tag), sizeof (tag), &written) != kResultOk
            || stream->write (const_cast<int32*> (&version), sizeof (version), &written) != kResultOk
            || stream->write (stored.data(), (int32) sizeof (stored), &written) != kResultOk)
            return kResultFalse;

        return kResultOk;
    }

    //==============================================================================
    tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns,
                                           Vst::SpeakerArrangement* outputs, int32 numOuts) override
    {
        // Inputs must match this kind's audio input bus count (0 for the instrument, 1 for the
        // effect), and any input must be stereo; both kinds need exactly one stereo output.
        const bool insFit = numIns == getBusCount (Vst::kAudio, Vst::kInput)
                            && (numIns == 0 || inputs[0] == Vst::SpeakerArr::kStereo);
        const bool outsFit = numOuts == 1 && outputs[0] == Vst::SpeakerArr::kStereo;
        // On refusal the buses remain stereo, since getBusArrangement always reports stereo.
        return insFit && outsFit ? kResultTrue : kResultFalse;
    }

    tresult PLUGIN_API getBusArrangement (Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arr) override
    {
        // As in getBusInfo, only index 0 of a direction that has an audio bus is valid.
        if (index != 0 || index >= getBusCount (Vst::kAudio, dir))
            return kInvalidArgument;

        arr = Vst::SpeakerArr::kStereo;
        return kResultOk;
    }

    tresult PLUGIN_API canProcessSampleSize (int32 size) override
    {
        // Only 32-bit float is accepted, matching process, which reads only channelBuffers32.
        return size == Vst::kSample32 ? kResultTrue : kResultFalse;
    }

    uint32 PLUGIN_API getLatencySamples() override { return 0; }

    tresult PLUGIN_API setupProcessing (Vst::ProcessSetup& setup) override
    {
        // A zero or negative rate falls back to 44100 Hz, so the divisions by sampleRate in
        // process and startVoice stay finite.
        sampleRate = setup.sampleRate > 0.0 ? setup.sampleRate : 44100.0;
        return kResultOk;
    }

    tresult PLUGIN_API setProcessing (TBool) override { return kResultOk; }

    tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
        // Runs before the output check, so a call with no usable outputs still applies the host's
        // parameter changes.
        readParameterChanges (data.inputParameterChanges);

        // Without a stereo 32-bit output there is nothing to write; the call still succeeds.
        if (data.numOutputs < 1 || data.outputs[0].numChannels < 2 || data.outputs[0].channelBuffers32 == nullptr)
            return kResultOk;

        auto** out = data.outputs[0].channelBuffers32;
        const auto numSamples = data.numSamples;

        if (kind == Kind::effect)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                // Checked per channel: a mono input fills the left channel and leaves the right
                // silent, and with no input both channels are silent.
                const bool hasInput = data.numInputs > 0 && data.inputs[0].numChannels > ch;
                for (int32 i = 0; i < numSamples; ++i)
                    out[ch][i] = hasInput ? data.inputs[0].channelBuffers32[ch][i] : 0.0f;
            }

            return kResultOk;
        }

        std::fill (out[0], out[0] + numSamples, 0.0f);
        std::fill (out[1], out[1] + numSamples, 0.0f);

        // A missing event list counts as zero events.
        const auto numEvents = data.inputEvents != nullptr ? data.inputEvents->getEventCount() : 0;
        int32 nextEvent = 0;
        // Per-sample factor for an exponential decay with a time constant of 0.02 + 2 × decay
        // seconds: at decay 0.5 and 44100 Hz, exp(-1 / 44982) ≈ 0.999978, so a voice falls by a
        // factor e every 1.02 s. It is read once, so a decay change takes effect at the next
        // block.
        const auto decayPerSample = std::exp (-1.0 / ((0.02 + 2.0 * values[decayParam]) * sampleRate));

        for (int32 i = 0; i < numSamples; ++i)
        {
            // Events are consumed in list order until one lies ahead of the current sample, so a
            // note-on starts at its offset, and one whose offset has passed is handled at once.
            while (nextEvent < numEvents)
            {
                Vst::Event e {};
                // An event that cannot be fetched is skipped rather than ending the scan.
                if (data.inputEvents->getEvent (nextEvent, e) != kResultOk)
                {
                    ++nextEvent;
                    continue;
                }

                if (e.sampleOffset > i)
                    break;

                // Only note-ons with positive velocity start voices; note-offs and zero-velocity
                // note-ons are ignored, so each note simply decays.
                if (e.type == Vst::Event::kNoteOnEvent && e.noteOn.velocity > 0.0f)
                    startVoice (e.noteOn.pitch, e.noteOn.velocity);

                ++nextEvent;
            }

            float sample = 0.0f;
            for (auto& v : voices)
            {
                // Below 1e-4 a voice counts as silent and is neither summed nor advanced; velocity
                // 1 at level 0.8 starts at 0.2 and falls under this after ln(2000) ≈ 7.6 time
                // constants, about 7.8 s at default decay.
                if (v.envelope < 1.0e-4)
                    continue;

                sample += (float) (std::sin (v.phase) * v.envelope);
                // Wrapping at 2π keeps the phase small, however long a voice runs.
                v.phase = std::fmod (v.phase + v.increment, 2.0 * M_PI);
                v.envelope *= decayPerSample;
            }

            // The same mono sum goes to both channels.
            out[0][i] = sample;
            out[1][i] = sample;
        }

        // Cleared flags tell the host neither channel is silent, even when every voice has died.
        data.outputs[0].silenceFlags = 0;
        return kResultOk;
    }

    uint32 PLUGIN_API getTailSamples() override { return 0; }

    //==============================================================================
    tresult PLUGIN_API setComponentState (IBStream* stream) override { return setState (stream); }

    // The effect reports no parameters, so getParameterInfo refuses every index for it.
    int32 PLUGIN_API getParameterCount() override { return kind == Kind::instrument ? (int32) numParams : 0; }

    tresult PLUGIN_API getParameterInfo (int32 index, Vst::ParameterInfo& info) override
    {
        if (index < 0 || index >= getParameterCount())
            return kInvalidArgument;

        const auto& spec = paramSpecs[(size_t) index];
        info = {};
        // The ParamID equals the index, the same mapping readParameterChanges and
        // setParamNormalized use.
        info.id = (Vst::ParamID) index;
        copyAscii (info.title, spec.title);
        copyAscii (info.shortTitle, spec.title);
        copyAscii (info.units, "");
        info.stepCount = spec.stepCount;
        info.defaultNormalizedValue = spec.defaultValue;
        info.unitId = Vst::kRootUnitId;
        // Every parameter can be automated.
        info.flags = Vst::ParameterInfo::kCanAutomate;
        return kResultOk;
    }

    // Three decimals, e.g. 0.8 → "0.800"; the id is only range-checked because all parameters
    // share this format.
    tresult PLUGIN_API getParamStringByValue (Vst::ParamID id, Vst::ParamValue value, Vst::String128 text) override
    {
        if (id >= numParams)
            return kInvalidArgument;

        char buffer[32];
        std::snprintf (buffer, sizeof (buffer), "%.3f", value);
        copyAscii (text, buffer);
        return kResultOk;
    }

    tresult PLUGIN_API getParamValueByString (Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& value) override
    {
        if (id >= numParams || text == nullptr)
            return kInvalidArgument;

        char buffer[32] {};
        // Up to 31 characters are narrowed into a zero-filled buffer, so a terminator is always
        // present and any later characters are dropped.
        for (int i = 0; i < 31 && text[i] != 0; ++i)
            buffer[i] = (char) text[i];

        // atof gives 0 for text it cannot parse, and the result is clamped, e.g. "abc" → 0.0 and
        // "1.5" → 1.0.
        value = clamp01 (std::atof (buffer));
        return kResultOk;
    }

    // Plain and normalised values are the same for every parameter.
    Vst::ParamValue PLUGIN_API normalizedParamToPlain (Vst::ParamID, Vst::ParamValue value) override { return value; }
    Vst::ParamValue PLUGIN_API plainParamToNormalized (Vst::ParamID, Vst::ParamValue value) override { return value; }

    Vst::ParamValue PLUGIN_API getParamNormalized (Vst::ParamID id) override
    {
        // Unknown ids read as 0 rather than failing.
        return id < numParams ? values[id].load() : 0.0;
    }

    tresult PLUGIN_API setParamNormalized (Vst::ParamID id, Vst::ParamValue value) override
    {
        if (id >= numParams)
            return kInvalidArgument;

        // Writes the array process reads, so a change made here reaches the audio at the next
        // block.
        values[id] = clamp01 (value);
        return kResultOk;
    }

    tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler*) override { return kResultOk; }
    IPlugView* PLUGIN_API createView (FIDString) override { return nullptr; }

private:
    // One sine oscillator: phase in radians, phase step per sample and current amplitude; an
    // envelope of 0 marks it unused.
    struct Voice
    {
        double phase = 0.0, increment = 0.0, envelope = 0.0;
    };

    // Adds the reference the caller will own before handing out the pointer.
    static tresult found (FUnknown* object, void** obj)
    {
        object->addRef();
        *obj = object;
        return kResultOk;
    }

    // Only the last point of each queue is applied, and to the whole block; earlier points and
    // their sample offsets are not used.
    void readParameterChanges (Vst::IParameterChanges* changes)
    {
        if (changes == nullptr)
            return;

        for (int32 i = 0; i < changes->getParameterCount(); ++i)
        {
            auto* queue = changes->getParameterData (i);
            // Queues without points or for unknown ids are skipped.
            if (queue == nullptr || queue->getParameterId() >= numParams || queue->getPointCount() <= 0)
                continue;

            int32 offset = 0;
            Vst::ParamValue value = 0.0;
            if (queue->getPoint (queue->getPointCount() - 1, offset, value) == kResultOk)
                values[queue->getParameterId()] = clamp01 (value);
        }
    }

    void startVoice (int16 pitch, float velocity)
    {
        // Reuses the voice with the smallest envelope, the first among equals, so with all 16
        // silent voice 0 is taken; when all are busy the quietest note is cut.
        auto* quietest = &voices[0];
        for (auto& v : voices)
            if (v.envelope < quietest->envelope)
                quietest = &v;

        // Octave values 0, 0.25, 0.5, 0.75 and 1 give shifts of -2, -1, 0, +1 and +2 octaves.
        const auto octave = std::round (values[octaveParam] * 4.0) - 2.0;
        // Pitch 69 at shift 0 gives 440 Hz and pitch 60 about 261.6 Hz; each shift doubles or
        // halves that. The start amplitude is 0.25 × velocity × level, so at most 0.25 per voice.
        const auto frequency = 440.0 * std::pow (2.0, (pitch - 69) / 12.0 + octave);
        *quietest = { 0.0, 2.0 * M_PI * frequency / sampleRate, 0.25 * velocity * values[levelParam] };
    }

    const Kind kind;
    // Starts at 1 for the reference held by whoever created the object.
    std::atomic<uint32> refCount { 1 };
    // Normalised parameter values; the controller methods and process both read or write them.
    std::array<std::atomic<double>, numParams> values;
    // Sixteen voices; a seventeenth overlapping note steals one.
    std::array<Voice, 16> voices {};
    // Set by setupProcessing; 44100 until it is called.
    double sampleRate = 44100.0;
};

//==============================================================================
struct ClassEntry
{
    // The TestPlugin kind that createInstance builds for this entry.
    Kind kind;
    const char* name;
    const char* subCategories;
};

// The instrument entry is always present, while the effect entry exists only when VXTP_EFFECT_NAME
// is defined, so the factory lists one or two classes.
constexpr ClassEntry classes[] = {
    { Kind::instrument, VXTP_SYNTH_NAME, "Instrument|Synth" },
#ifdef VXTP_EFFECT_NAME
    { Kind::effect, VXTP_EFFECT_NAME, "Fx" },
#endif
};

constexpr int32 numClasses = (int32) (sizeof (classes) / sizeof (classes[0]));

// Lists the classes table and creates a TestPlugin for any of its class ids.
class Factory final : public IPluginFactory2
{
public:
    tresult PLUGIN_API queryInterface (const TUID queriedIid, void** obj) override
    {
        // One object answers for both factory interfaces, and for no later ones.
        if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, IPluginFactory::iid)
            || FUnknownPrivate::iidEqual (queriedIid, IPluginFactory2::iid))
        {
            addRef();
            *obj = this;
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    // The factory lives as long as the library.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
    {
        if (info == nullptr)
            return kInvalidArgument;

        *info = PFactoryInfo (vendor, "", "", PFactoryInfo::kUnicode);
        return kResultOk;
    }

    int32 PLUGIN_API countClasses() override { return numClasses; }

    // Both kinds are registered in the audio effect category with many instances allowed; only the
    // subcategories of getClassInfo2 tell the instrument apart.
    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        if (info == nullptr || index < 0 || index >= numClasses)
            return kInvalidArgument;

        *info = PClassInfo (classIdFor (classes[index].kind), PClassInfo::kManyInstances, kVstAudioEffectClass,
                            classes[index].name);
        return kResultOk;
    }

    // Adds the subcategories, vendor, plug-in version and SDK version string to the basic info;
    // classFlags is 0.
    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        if (info == nullptr || index < 0 || index >= numClasses)
            return kInvalidArgument;

        *info = PClassInfo2 (classIdFor (classes[index].kind), PClassInfo::kManyInstances, kVstAudioEffectClass,
                             classes[index].name, 0, classes[index].subCategories, vendor, pluginVersion,
                             kVstVersionString);
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString interfaceId, void** obj) override
    {
        *obj = nullptr;

        for (const auto& entry : classes)
        {
            if (! FUnknownPrivate::iidEqual (cid, classIdFor (entry.kind)))
                continue;

            auto* plugin = new TestPlugin (entry.kind);
            // The new object holds one reference; a successful query adds a second and release
            // drops the creator's, leaving 1 for the caller. If the query fails, release reaches 0
            // and deletes the object, and *obj stays null.
            const auto result = plugin->queryInterface (interfaceId, obj);
            plugin->release();
            return result;
        }

        // An unknown class id leaves *obj null.
        return kNoInterface;
    }
};
} // namespace

extern "C"
{
SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // A function-local static, so every call returns the same factory built on the first call; its
    // no-op reference counting means host releases never destroy it.
    static Factory factory;
    return &factory;
}

// These module hooks do nothing but report success.
SMTG_EXPORT_SYMBOL bool ModuleEntry (void*) { return true; }
SMTG_EXPORT_SYMBOL bool ModuleExit() { return true; }
}
