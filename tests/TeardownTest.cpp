#include "SynthFixture.h"

#include <gtest/gtest.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
/** A message thread of its own, as JUCE's LV2 client runs one beside the host's threads; the test's
    thread plays the host. The test's thread is the message thread again afterwards. */
class OwnMessageThread : private juce::Thread
{
public:
    OwnMessageThread() : juce::Thread ("Test message thread")
    {
        startThread();
        started.wait (5000);
    }

    ~OwnMessageThread() override
    {
        signalThreadShouldExit();
        stopThread (-1);
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    /** Runs function on the message thread and waits for it. */
    void call (std::function<void()> function)
    {
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&]
        {
            function();
            done.signal();
        });
        done.wait (10000);
    }

private:
    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();

        while (! threadShouldExit())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    juce::WaitableEvent started;
};

/** Holds the first thread that reaches it until released. */
struct Latch
{
    juce::WaitableEvent reached, released;
    std::atomic<bool> armed { false };

    void hold()
    {
        if (armed.exchange (false))
        {
            reached.signal();
            released.wait (10000);
        }
    }
};

/** Holds the message thread in the first tree callback that matches while armed. */
struct TreeLatch : juce::ValueTree::Listener
{
    explicit TreeLatch (Latch& l) : latch (l) {}

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property.toString() == propertyToHold)
            latch.hold();
    }

    void valueTreeRedirected (juce::ValueTree&) override
    {
        if (holdRedirect)
            latch.hold();
    }

    Latch& latch;
    juce::String propertyToHold;
    bool holdRedirect = false;
};

struct ChangeLatch : juce::ChangeListener
{
    explicit ChangeLatch (Latch& l) : latch (l) {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override { latch.hold(); }
    Latch& latch;
};

/** One host: its own message thread, the instance made on the host's thread, and the latches that
    outlive the instance. */
struct Rig
{
    OwnMessageThread messageThread;
    Latch latch;
    TreeLatch treeLatch { latch };
    ChangeLatch changeLatch { latch };
    std::unique_ptr<Vorlix3AudioProcessor> processor = std::make_unique<Vorlix3AudioProcessor>();

    ~Rig()
    {
        vx::test::TestInstrument::prepareHook = nullptr;
    }

    void listenToTree()
    {
        messageThread.call ([this] { processor->getParameterState().state.addListener (&treeLatch); });
    }
};

struct TeardownCase
{
    const char* name;
    std::function<void (Rig&)> arm;     // before the trigger: what the latch waits in
    std::function<void (Rig&)> trigger; // on the host's thread
};

void moveParameter (Vorlix3AudioProcessor& p, const char* id, float normalised)
{
    p.getParameterState().getParameter (id)->setValueNotifyingHost (normalised);
}

const std::vector<TeardownCase>& teardownCases()
{
    static const std::vector<TeardownCase> cases {
        { "a restore, held in valueTreeRedirected",
          [] (Rig& r)
          {
              r.treeLatch.holdRedirect = true;
              r.listenToTree();
          },
          [] (Rig& r)
          {
              juce::MemoryBlock state;
              r.processor->getStateInformation (state);
              r.processor->setStateInformation (state.getData(), (int) state.getSize());
          } },

        { "a program change, held in the tree's replacement",
          [] (Rig& r)
          {
              r.treeLatch.holdRedirect = true;
              r.listenToTree();
          },
          [] (Rig& r) { r.processor->setCurrentProgram (0); } },

        { "a pitch-class write to chord.0, held in the tree's property change",
          [] (Rig& r)
          {
              r.treeLatch.propertyToHold = "chord.0";
              r.listenToTree();
          },
          [] (Rig& r) { moveParameter (*r.processor, "n.d", 0.37f); } },

        { "a parameter write, held in the parameter state's flush",
          [] (Rig& r)
          {
              r.treeLatch.propertyToHold = "value";
              r.listenToTree();
          },
          [] (Rig& r) { moveParameter (*r.processor, "swingamount", 0.61f); } },

        { "a preset-manager change message, held in its delivery",
          [] (Rig& r)
          {
              r.messageThread.call ([&r] { r.processor->getPresetManager().addChangeListener (&r.changeLatch); });
          },
          [] (Rig& r) { r.processor->setCurrentProgram (0); } },

        { "the synth slot's preparation, held in the instrument's prepareToPlay",
          [] (Rig& r)
          {
              r.messageThread.call ([&r]
              {
                  vx::test::SynthFixture::addTestFormat (*r.processor);
                  r.processor->loadSynthByName ("VX Test Instrument");
              });
              ASSERT_NE (r.processor->getSynthSlot().getInstance(), nullptr);
              vx::test::TestInstrument::prepareHook = [&r]
              {
                  if (! juce::MessageManager::existsAndIsCurrentThread())
                      return;
                  r.latch.hold();
              };
          },
          [] (Rig& r) { r.processor->prepareToPlay (48000.0, 256); } },

        { "the generation thread, held before its hand-over",
          [] (Rig& r) { r.processor->getLoopGenerator().setHandOverGate ([&r] { r.latch.hold(); }); },
          [] (Rig& r) { moveParameter (*r.processor, "generate", 1.0f); } },
    };
    return cases;
}

bool waitFor (const std::atomic<bool>& flag, int timeoutMs)
{
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; ! flag.load();)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}
} // namespace

// Each row holds a thread inside a callback of the instance, deletes the instance on the host's
// thread, then lets the callback go on. The instance must wait for the callback, however long.
TEST (TeardownTest, AnInstanceDeletedOnAHostThreadWaitsForTheCallbackItIsIn)
{
    for (const auto& row : teardownCases())
    {
        SCOPED_TRACE (row.name);
        Rig rig;

        rig.latch.armed = true;
        row.arm (rig);
        row.trigger (rig);
        const bool reached = rig.latch.reached.wait (10000);
        EXPECT_TRUE (reached) << "the callback was never reached";
        if (! reached)
        {
            // Nothing may stop in the latch once the rig is gone.
            rig.latch.armed = false;
            rig.latch.released.signal();
            continue;
        }

        std::atomic<bool> deleted { false };
        std::thread host ([&]
        {
            rig.processor.reset();
            deleted = true;
        });

        const bool deletedWhileHeld = waitFor (deleted, 300);
        rig.latch.released.signal();
        host.join();

        EXPECT_FALSE (deletedWhileHeld) << "the instance went while a callback of it was running";
    }
}
