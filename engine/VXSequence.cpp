#include "engine/VXSequence.h"
#include "engine/VXSeqLock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <cstdint>
#include <vector>

namespace vx
{
namespace
{
using Holder = juce::MidiMessageSequence::MidiEventHolder;

int noteKey (const juce::MidiMessage& m) noexcept
{
    return (m.getChannel() - 1) * 128 + m.getNoteNumber();
}
} // namespace

Sequence copySequence (const Sequence& source)
{
    const int numEvents = source.getNumEvents();
    Sequence copy;
    std::vector<Holder*> copies ((size_t) numEvents);
    int numNoteOffs = 0;

    for (int i = 0; i < numEvents; ++i)
    {
        const auto* holder = source.getEventPointer (i);
        copies[(size_t) i] = copy.addEvent (holder->message);
        numNoteOffs += holder->noteOffObject != nullptr ? 1 : 0;
    }

    if (numNoteOffs == 0)
        return copy;

    // The note-offs that note-ons point to, by address, in a table with open addressing sized for
    // them alone (a map would allocate once per entry); one pass over the source then finds where
    // each lies.
    size_t capacity = 16;
    while (capacity < (size_t) numNoteOffs * 2)
        capacity <<= 1;

    const auto mask = capacity - 1;
    const auto slotOf = [mask] (const Holder* holder)
    {
        return (size_t) ((reinterpret_cast<std::uintptr_t> (holder) >> 4) * 0x9e3779b97f4a7c15ull >> 24) & mask;
    };

    std::vector<std::pair<const Holder*, int>> noteOnOf (capacity, { nullptr, -1 });

    for (int i = 0; i < numEvents; ++i)
    {
        if (const auto* noteOff = source.getEventPointer (i)->noteOffObject)
        {
            auto slot = slotOf (noteOff);
            while (noteOnOf[slot].first != nullptr)
                slot = (slot + 1) & mask;
            noteOnOf[slot] = { noteOff, i };
        }
    }

    for (int j = 0; j < numEvents; ++j)
    {
        const auto* holder = source.getEventPointer (j);

        for (auto slot = slotOf (holder); noteOnOf[slot].first != nullptr; slot = (slot + 1) & mask)
            if (noteOnOf[slot].first == holder)
                copies[(size_t) noteOnOf[slot].second]->noteOffObject = copies[(size_t) j];
    }

    return copy;
}

void matchNotePairs (Sequence& sequence)
{
    // open[key] = index of the note-on of that channel and note still waiting for its note-off.
    std::array<int, 16 * 128> open;
    open.fill (-1);

    // First pass: where would rule 3 insert note-offs (before which note-on)?
    std::vector<int> insertBefore;

    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto& m = sequence.getEventPointer (i)->message;

        if (m.isNoteOn())
        {
            auto& waiting = open[(size_t) noteKey (m)];
            if (waiting >= 0)
                insertBefore.push_back (i);
            waiting = i;
        }
        else if (m.isNoteOff())
        {
            open[(size_t) noteKey (m)] = -1;
        }
    }

    if (! insertBefore.empty())
    {
        Sequence rebuilt;
        size_t next = 0;

        for (int i = 0; i < sequence.getNumEvents(); ++i)
        {
            const auto& m = sequence.getEventPointer (i)->message;

            if (next < insertBefore.size() && insertBefore[next] == i)
            {
                auto off = juce::MidiMessage::noteOff (m.getChannel(), m.getNoteNumber());
                off.setTimeStamp (m.getTimeStamp());
                rebuilt.addEvent (off);
                ++next;
            }

            rebuilt.addEvent (m);
        }

        sequence.swapWith (rebuilt);
    }

    // Second pass: link every note-on to its note-off.
    std::array<Holder*, 16 * 128> waitingOn;
    waitingOn.fill (nullptr);

    for (auto* holder : sequence)
    {
        const auto& m = holder->message;

        if (m.isNoteOn())
        {
            holder->noteOffObject = nullptr;
            waitingOn[(size_t) noteKey (m)] = holder;
        }
        else if (m.isNoteOff())
        {
            if (auto*& on = waitingOn[(size_t) noteKey (m)]; on != nullptr)
            {
                on->noteOffObject = holder;
                on = nullptr;
            }
        }
    }
}

void SequenceBuilder::add (const juce::MidiMessage& message, double time)
{
    if (! events.empty() && time < events.back().time)
        inOrder = false;

    events.push_back ({ time, message });
}

namespace
{
void sortStably (std::vector<TimedEvent>& batch)
{
    const auto earlier = [] (const TimedEvent& a, const TimedEvent& b) { return a.time < b.time; };

    // A step's batch is a handful of runs already in order: insertion sort, which needs no buffer.
    if (batch.size() <= 64)
    {
        for (size_t i = 1; i < batch.size(); ++i)
        {
            if (! earlier (batch[i], batch[i - 1]))
                continue;

            auto moving = std::move (batch[i]);
            size_t j = i;
            for (; j > 0 && earlier (moving, batch[j - 1]); --j)
                batch[j] = std::move (batch[j - 1]);
            batch[j] = std::move (moving);
        }
        return;
    }

    std::stable_sort (batch.begin(), batch.end(), earlier);
}
} // namespace

void appendBatch (Sequence& sequence, std::vector<TimedEvent>& batch)
{
    sortStably (batch);

    for (auto& e : batch)
    {
        jassert (sequence.getNumEvents() == 0 || e.time >= sequence.getEndTime());
        e.message.setTimeStamp (e.time);
        sequence.addEvent (std::move (e.message)); // no earlier than the last event: lands at the end at once
    }

    batch.clear();
}

void SequenceBuilder::addBatch (std::vector<TimedEvent>& batch)
{
    sortStably (batch);

    for (auto& e : batch)
        add (e.message, e.time);

    batch.clear();
}

Sequence SequenceBuilder::build()
{
    if (! inOrder)
        std::stable_sort (events.begin(), events.end(),
                          [] (const TimedEvent& a, const TimedEvent& b) { return a.time < b.time; });

    Sequence sequence;
    while (! events.empty())
    {
        auto& e = events.front();
        e.message.setTimeStamp (e.time);
        sequence.addEvent (std::move (e.message)); // in time order: each add lands at the end at once
        events.pop_front();
    }

    inOrder = true;
    matchNotePairs (sequence);
    return sequence;
}

Sequence loopAsPlayed (const Sequence& sequence, double loopTicks)
{
    SequenceBuilder builder;

    // By rule 3 a note sounds once at most: a second note-on ends the first.
    std::array<bool, 16 * 128> sounding {};

    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        const auto time = m.getTimeStamp();

        if (m.isMetaEvent() || ! (time < loopTicks))
            continue;

        builder.add (m, time);

        if (m.isNoteOnOrOff())
            sounding[(size_t) noteKey (m)] = m.isNoteOn();
    }

    for (size_t key = 0; key < sounding.size(); ++key)
        if (sounding[key])
            builder.add (juce::MidiMessage::noteOff ((int) key / 128 + 1, (int) key % 128), loopTicks);

    return builder.build();
}

//==============================================================================
juce::String sequenceToText (const Sequence& sequence)
{
    // Built in a plain byte string: appending to a juce::String measures the whole text every time,
    // which grows with the square of a long loop.
    std::string text;
    text.reserve ((size_t) sequence.getNumEvents() * 16);

    const auto append = [&text] (auto number)
    {
        char digits[24];
        const auto end = std::to_chars (digits, digits + sizeof (digits), number).ptr;
        text.append (digits, end);
    };

    const int numEvents = sequence.getNumEvents();

    for (int i = 0; i < numEvents; ++i)
    {
        const auto& m = sequence.getEventPointer (i)->message;
        const auto* data = m.getRawData();
        const int status = m.getRawDataSize() > 0 ? data[0] : 0;
        const auto tick = (juce::int64) m.getTimeStamp();

        if (status >= 0x80 && status <= 0x9f)
        {
            if ((status & 0xf0) == 0x90 && m.getVelocity() != 0)
            {
                text += "NOn:";
                append (m.getNoteNumber());
                text += ':';
                append ((int) m.getVelocity());
            }
            else
            {
                text += "NOff:";
                append (m.getNoteNumber());
            }
            text += ':';
            append (tick);
        }
        else if ((status & 0xf0) == 0xb0)
        {
            text += "CC:";
            append (m.getControllerNumber());
            text += ':';
            append (m.getControllerValue());
            text += ':';
            append (tick);
        }
        else if ((status & 0xf0) == 0xe0)
        {
            text += "P:";
            append (m.getPitchWheelValue());
            text += ':';
            append (tick);
        }

        if (i < numEvents - 1)
            text += '|';
    }

    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

namespace
{
constexpr double maxTick = 1.0e9;
constexpr size_t maxEventsMatchedAsRead = 4096;

/** Ticks are kept within a billion either way (some 17 minutes of quarter notes at 960 a quarter),
    so every later conversion to an integer is defined. */
bool endsField (juce::juce_wchar c) noexcept { return c == 0 || c == ':' || c == '|'; }

double readTick (juce::CharPointer_UTF8 field)
{
    // Ticks are written as whole numbers, which are read here directly: the general reader costs
    // most of the time a long loop takes to read. Anything else (a fraction, an exponent, blanks)
    // goes to it.
    const auto* p = field.getAddress();
    const bool negative = *p == '-';
    p += negative ? 1 : 0;

    juce::int64 whole = 0;
    int digits = 0;

    for (; *p >= '0' && *p <= '9' && digits < 15; ++p, ++digits)
        whole = whole * 10 + (*p - '0');

    if (digits > 0 && endsField ((juce::juce_wchar) (unsigned char) *p))
        return juce::jlimit (-maxTick, maxTick, (double) (negative ? -whole : whole));

    const auto value = juce::CharacterFunctions::getDoubleValue (field);
    return std::isfinite (value) ? juce::jlimit (-maxTick, maxTick, value) : 0.0;
}

struct Token
{
    juce::MidiMessage message;
    bool isNoteOff = false;
};

/** Reads the token that starts at p, in place: its name and up to three fields, each read as a
    leading number where it starts (a missing field reads as an empty one). */
bool parseToken (juce::CharPointer_UTF8 p, Token& result)
{
    const auto nameStart = p;
    while (! endsField (*p))
        ++p;

    const auto nameLength = (int) (p.getAddress() - nameStart.getAddress());
    const auto isName = [&] (const char* name)
    {
        return (int) std::strlen (name) == nameLength && std::memcmp (nameStart.getAddress(), name, (size_t) nameLength) == 0;
    };

    static const char empty[] = "";
    juce::CharPointer_UTF8 fields[4] { nameStart, juce::CharPointer_UTF8 (empty), juce::CharPointer_UTF8 (empty), juce::CharPointer_UTF8 (empty) };

    for (int f = 1; f < 4 && *p == ':'; ++f)
    {
        fields[f] = ++p;
        while (! endsField (*p))
            ++p;
    }

    if (isName ("NOn"))
    {
        const auto velocity = juce::jmin (readLeadingInt (fields[2]) & 255, 127);
        result.message = juce::MidiMessage::noteOn (1, readLeadingInt (fields[1]) & 127, (juce::uint8) velocity);
        result.message.setTimeStamp (readTick (fields[3]));
        return true;
    }

    if (isName ("NOff"))
    {
        result.message = juce::MidiMessage::noteOff (1, readLeadingInt (fields[1]) & 127, (juce::uint8) 0);
        result.message.setTimeStamp (readTick (fields[2]));
        result.isNoteOff = true;
        return true;
    }

    if (isName ("CC"))
    {
        result.message = juce::MidiMessage::controllerEvent (1, readLeadingInt (fields[1]) & 127, readLeadingInt (fields[2]) & 127);
        result.message.setTimeStamp (readTick (fields[3]));
        return true;
    }

    if (isName ("P"))
    {
        const auto w = readLeadingInt (fields[1]);
        result.message = juce::MidiMessage::pitchWheel (1, ((w >> 7) & 127) * 128 + (w & 127));
        result.message.setTimeStamp (readTick (fields[2]));
        return true;
    }

    return false;
}
} // namespace

Sequence textToSequence (const juce::String& text)
{
    Sequence sequence;

    if (text.isEmpty())
        return sequence;

    // Read in place, token by token: no string is made for a token or a field.
    std::vector<Token> parsed;
    parsed.reserve (std::strlen (text.toRawUTF8()) / 12);
    bool sorted = true;

    for (auto p = text.getCharPointer();;)
    {
        Token t;
        if (parseToken (p, t))
        {
            if (! parsed.empty() && t.message.getTimeStamp() < parsed.back().message.getTimeStamp())
                sorted = false;

            parsed.push_back (std::move (t));
        }

        // '|' is never part of a longer UTF-8 sequence, so the next token is found byte-wise.
        const auto* bar = std::strchr (p.getAddress(), '|');

        if (bar == nullptr)
            break;

        p = juce::CharPointer_UTF8 (bar + 1);
    }

    if (sorted)
    {
        // In time order each event lands at the end, and matching once at the end gives what matching
        // after every note-off would: each of those passes sees a prefix of the final sequence.
        for (auto& t : parsed)
            sequence.addEvent (std::move (t.message));

        matchNotePairs (sequence);
        return sequence;
    }

    // Out of order, pairs are matched after every note-off as the events arrive. That costs a pass
    // over the sequence each time, so very long unordered texts are matched once at the end.
    const bool matchAsRead = parsed.size() <= maxEventsMatchedAsRead;

    for (auto& t : parsed)
    {
        sequence.addEvent (t.message);
        if (t.isNoteOff && matchAsRead)
            matchNotePairs (sequence);
    }

    matchNotePairs (sequence);
    return sequence;
}
} // namespace vx
