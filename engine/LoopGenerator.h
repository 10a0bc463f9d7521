#pragma once

#include "engine/CCGenerator.h"
#include "engine/NoteCreator.h"
#include "engine/VXSequence.h"
#include "platform/VXSemaphore.h"

#include <functional>
#include <mutex>
#include <optional>

namespace vx
{
/** What a loop is built from: the loop length and the controller-only switch are read once per
    run. The time signature comes from atomics that the processor keeps in step with the state
    tree, so the generation thread never reads the tree. */
struct LoopSettings
{
    std::atomic<float>* loopLength = nullptr; // `looplength`, real value
    std::atomic<float>* ccOnly = nullptr;     // `ccOnly`, real value 0 ... 1
    const std::atomic<int>* denominator = nullptr;
};

/** Builds whole loops on the "GenerationThread" and regenerates single parts of a loop.

    The thread lives as long as the generator and sleeps between runs; a request wakes it without
    locks or allocation, so generation may be requested from any thread, the audio thread included
    (hosts deliver automation there). A request made while a run is going on is ignored, as is
    starting a thread that is still running. A run checks between steps whether the generator is
    being destroyed, so stopping never waits for a whole loop. */
class LoopGenerator : private juce::Thread
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** On the generation thread, before a run reads any setting. */
        virtual void loopStarting() {}
        /** On the generation thread, about every 100 ms while no loop is asked for. */
        virtual void generatorIdle() {}
        virtual void loopGenerated (Sequence sequence) = 0;
    };

    enum PartCode
    {
        firstLanePart = 0, // 0 ... 7: cc.1 ... cc.8
        modulationPart = 8,
        pitchBendPart = 9,
        noPart = 10,
        notesPart = 11,
        velocityPart = 12
    };

    LoopGenerator (LoopSettings settings, NoteCreator& noteCreator, std::array<CCGenerator*, 8> ccLanes,
                   CCGenerator& modLane, CCGenerator& pitchLane);
    ~LoopGenerator() override;

    /** Waits for a callback of the old listener that is under way: once this returns, the old
        listener is never called again. */
    void setListener (Listener* newListener);

    /** Called on the generation thread right before a finished loop goes to the listener; tests
        hold the thread there to end an instance in the middle of a hand-over. */
    void setHandOverGate (std::function<void()> gate);

    /** Asks for one loop. Returns false when a run is already going on (the request is dropped). */
    bool requestLoop() noexcept;

    bool isGenerating() const noexcept { return busy.load(); }

    /** Builds a loop on the calling thread, seeding the thread's random state from the clock (or
        with seed, to repeat a loop). shouldStop is asked between steps; a stopped run returns at
        once with the part it had built (not a usable loop). */
    Sequence generateLoop (const std::function<bool()>& shouldStop = nullptr, std::optional<uint32_t> seed = {});

    /** A copy of the sequence with one part (see PartCode) generated anew. */
    Sequence regeneratePart (const Sequence& sequence, int partCode);

    /** Stops the thread and waits for it: a run checks between its steps whether to stop, so this
        takes at most one step and a hand-over already begun. The thread is never killed. */
    void shutdown();

private:
    void run() override;
    CCGenerator* laneFor (int partCode) const noexcept;
    void regenerateLane (Sequence& sequence, CCGenerator& lane);
    void regenerateVelocities (Sequence& sequence);
    void regenerateNotes (Sequence& sequence);

    LoopSettings settings;
    NoteCreator& noteCreator;
    std::array<CCGenerator*, 10> lanes;

    template <typename Call>
    void callListener (Call&& call);

    // Held by the thread while it calls the listener, so replacing the listener waits for the call.
    std::mutex listenerLock;
    Listener* listener = nullptr;
    std::function<void()> handOverGate;
    std::atomic<bool> busy { false };
    std::atomic<bool> pending { false };

    // A run cut short leaves its partial loop here rather than freeing it on the way out, so the
    // thread stops at once; it goes with the next run or the generator.
    Sequence discarded;
    Semaphore wake;
};
} // namespace vx
