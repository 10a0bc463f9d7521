/*
 * Reads the render tool's command line into Options and holds its usage text. parseOptions walks
 * the arguments left to right: each must be --help/-h, --list-parameters, or an option from
 * knownOptions, which takes the next argument as its value and checks it at once. The first
 * mistake stops parsing with a one-line error. Checks that need the whole command line come after
 * the loop: --output is required unless parameters are only listed, and --mode must agree with
 * every --set loopMode. File values are resolved against the current working directory.
 */
#include "RenderOptions.h"

namespace vx::render
{
namespace
{
bool isWholeNumber (const juce::String& text)
{
    // Digits only, so a sign or a decimal point fails: "007" passes, "-1" and "2.0" do not.
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

bool isNumber (const juce::String& text)
{
    // The character filter admits exponents such as "1e3"; the finiteness check then rejects text
    // that reads as infinity, such as "1e999".
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE") && std::isfinite (text.getDoubleValue());
}

/** The options that take a value. */
const juce::StringArray& knownOptions()
{
    // Only options that take a value belong here; --help and --list-parameters take none and are
    // handled before this list is consulted, and "-o" is the short form of --output.
    static const juce::StringArray names { "--set", "--tempo", "--time-signature", "--bars", "--sample-rate",
                                           "--block-size", "--mode", "--seed", "--preset", "--root", "--input",
                                           "--instrument", "--audio", "--output", "-o" };
    return names;
}
} // namespace

juce::String usage()
{
    // The ranges stated here are the ones parseOptions enforces; change both together.
    return "usage: vorlix3-render [options] --output FILE.mid\n"
           "       vorlix3-render --list-parameters\n"
           "  --set ID=VALUE          set a parameter to a value in its own range (repeatable;\n"
           "                          --list-parameters shows every ID with its range)\n"
           "  --tempo BPM             tempo, 1 ... 999 (default 120)\n"
           "  --time-signature N/D    N 1 ... 1000, D a power of two 1 ... 64 (default: the preset's,\n"
           "                          or 4/4)\n"
           "  --bars N                bars to render, 1 ... 10000 (default 8)\n"
           "  --sample-rate HZ        8000 ... 384000 (default 48000)\n"
           "  --block-size N          samples a block, 1 ... 8192 (default 512)\n"
           "  --mode MODE             loop, freestyle, trigger or off (default: --set loopMode, or the\n"
           "                          preset's mode, or loop)\n"
           "  --seed N                seed of the generated loop (default: the clock)\n"
           "  --preset FILE.vx3pre    start from a preset; in loop mode its own loop plays unless\n"
           "                          --seed asks for a new one (default: what a new instance has)\n"
           "  --root DIR              keep the log, settings and presets below DIR instead of the\n"
           "                          user's folders (a render that depends on nothing installed)\n"
           "  --input FILE.mid        notes played into the instrument (all tracks, merged)\n"
           "  --output FILE.mid       where to write the standard MIDI file\n"
           "  --instrument NAME       host an instrument (its name, an LV2 URI or a VST3 path), found\n"
           "                          by a scan when it is not known yet (default: the preset's own)\n"
           "  --audio FILE.wav        write what the hosted instrument plays, after its gain (24-bit)\n"
           "  --list-parameters       print every parameter: ID, name, range and default\n"
           "  --help                  print this and exit\n";
}

std::optional<Options> parseOptions (const juce::StringArray& args, juce::String& error)
{
    Options options;
    const juce::StringArray modes { "loop", "freestyle", "trigger", "off" };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& name = args[i];

        // Returns a fresh Options at once, so earlier options are dropped and later arguments are
        // never checked; a mistake before it has already returned an error.
        if (name == "--help" || name == "-h")
        {
            Options help;
            help.help = true;
            return help;
        }

        if (name == "--list-parameters")
        {
            // Parsing goes on, so later options are still validated even though nothing will be
            // rendered.
            options.listParameters = true;
            continue;
        }

        if (! knownOptions().contains (name))
        {
            // An argument without a leading dash is a stray word, since the tool takes no
            // positional arguments.
            error = name.startsWith ("-") ? "unknown option " + name : "unexpected argument " + name;
            return std::nullopt;
        }

        if (i + 1 >= args.size())
        {
            // An option that is the last argument has no value to take.
            error = name + " needs a value";
            return std::nullopt;
        }

        // The value is taken whatever it looks like: in "--output --tempo" the output file is
        // named "--tempo".
        const auto value = args[++i];

        if (name == "--set")
        {
            // The split is at the first "=" and both sides are trimmed, so "a=b=c" leaves "b=c" as
            // the number, which fails.
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto number = value.fromFirstOccurrenceOf ("=", false, false).trim();
            if (id.isEmpty() || ! value.containsChar ('=') || ! isNumber (number))
            {
                error = "--set takes ID=VALUE with a number, not \"" + value + "\"";
                return std::nullopt;
            }
            // Only the form is checked here; renderToFiles checks the ID and the parameter's own
            // range once the processor exists. Repeats are kept, in order.
            options.parameters.emplace_back (id, number.getFloatValue());
        }
        else if (name == "--tempo")
        {
            if (! isNumber (value) || value.getDoubleValue() < 1.0 || value.getDoubleValue() > 999.0)
            {
                error = "--tempo takes a number of beats a minute from 1 to 999";
                return std::nullopt;
            }
            options.tempo = value.getDoubleValue();
        }
        else if (name == "--time-signature")
        {
            const auto n = value.upToFirstOccurrenceOf ("/", false, false);
            const auto d = value.fromFirstOccurrenceOf ("/", false, false);
            // Both parts must be plain digits: "7/8" passes, "4/6" fails as 6 is not a power of
            // two, and "4" alone fails as the denominator is empty.
            if (! isWholeNumber (n) || ! isWholeNumber (d) || n.getIntValue() < 1 || n.getIntValue() > 1000
                || ! juce::isPowerOfTwo (d.getIntValue()) || d.getIntValue() > 64)
            {
                error = "--time-signature takes N/D with N from 1 to 1000 and D a power of two up to 64";
                return std::nullopt;
            }
            options.timeSignature = std::make_pair (n.getIntValue(), d.getIntValue());
        }
        else if (name == "--bars")
        {
            if (! isWholeNumber (value) || value.getIntValue() < 1 || value.getIntValue() > 10000)
            {
                error = "--bars takes a whole number from 1 to 10000";
                return std::nullopt;
            }
            options.bars = value.getIntValue();
        }
        else if (name == "--sample-rate")
        {
            if (! isNumber (value) || value.getDoubleValue() < 8000.0 || value.getDoubleValue() > 384000.0)
            {
                error = "--sample-rate takes a rate from 8000 to 384000";
                return std::nullopt;
            }
            options.sampleRate = value.getDoubleValue();
        }
        else if (name == "--block-size")
        {
            if (! isWholeNumber (value) || value.getIntValue() < 1 || value.getIntValue() > 8192)
            {
                error = "--block-size takes a whole number from 1 to 8192";
                return std::nullopt;
            }
            options.blockSize = value.getIntValue();
        }
        else if (name == "--mode")
        {
            // Matched case-insensitively; the index follows the order of modes (loop 0, freestyle
            // 1, trigger 2, off 3) and is the value later set on loopMode.
            options.mode = modes.indexOf (value.toLowerCase());
            if (*options.mode < 0)
            {
                error = "--mode takes loop, freestyle, trigger or off";
                return std::nullopt;
            }
        }
        else if (name == "--seed")
        {
            // The ten-digit limit keeps getLargeIntValue from overflowing before the comparison;
            // "4294967296" has ten digits but exceeds the largest 32-bit unsigned value, so it is
            // rejected.
            if (! isWholeNumber (value) || value.length() > 10 || value.getLargeIntValue() > 0xffffffffLL)
            {
                error = "--seed takes a whole number from 0 to 4294967295";
                return std::nullopt;
            }
            options.seed = (uint32_t) value.getLargeIntValue();
        }
        else if (name == "--preset")
        {
            // A relative path is resolved against the working directory; an absolute one is used
            // as given.
            options.preset = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (name == "--root")
        {
            options.root = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (name == "--input")
        {
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (name == "--instrument")
        {
            // Trimmed first, so a value of only spaces is rejected as empty.
            options.instrument = value.trim();
            if (options.instrument.isEmpty())
            {
                error = "--instrument needs a name, an LV2 URI or a VST3 path";
                return std::nullopt;
            }
        }
        else if (name == "--audio")
        {
            options.audio = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (name == "--output" || name == "-o")
        {
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
    }

    // Listing parameters needs neither an output file nor the loopMode check.
    if (options.listParameters)
        return options;

    // A default-constructed File means --output was never given.
    if (options.output == juce::File())
    {
        error = "--output is missing";
        return std::nullopt;
    }

    for (const auto& [id, value] : options.parameters)
    {
        // The set value is rounded before comparing: --mode trigger (2) agrees with loopMode=2.4
        // but not with loopMode=3.
        if (id == "loopMode" && options.mode.has_value() && (int) std::round (value) != *options.mode)
        {
            error = "--mode " + modes[*options.mode] + " and --set loopMode=" + juce::String (value) + " disagree";
            return std::nullopt;
        }
    }

    return options;
}
} // namespace vx::render
