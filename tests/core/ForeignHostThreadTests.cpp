// A host whose threads are none of them the plug-in's message thread. On Linux the framework's plug-in client
// runs a message thread of its own inside the module until the host lends it a loop (a headless render, any
// host before an editor opens): the host creates, restores, prepares, runs and destroys instances on its own
// threads (Ardour deactivates and reactivates an instance on its process thread when an export starts), while
// the work the instances post runs on that other thread. Whatever the interleaving, nothing an instance posted
// may touch it once it is being destroyed.
//
// Nor may a reactivation on one thread (releaseResources, then prepareToPlay) pull the audio path from under a
// block another thread is running: the VST3 rules forbid a host to do so, but nothing enforces them, and a
// process thread that reaches into what prepare freed corrupts the heap. The framework's client runs every
// block under the processor's callback lock; prepare and release rebuild the path only under it.
#include "core/VantrelProcessor.h"
#include "core/update/UpdateCheck.h"
#include "core/update/UpdateCheckFile.h"
#include "tests/support/ParameterSetters.h"
#include "tests/support/ProcessorState.h"
#include "tests/support/UpdateCheckTestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace juce
{
// The framework's Linux message loop step, as its plug-in client's message thread runs it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using klv2850::VantrelProcessor;

/** The plug-in client's message thread: takes the message loop over while it runs, then hands it back to the
    thread that made it. */
class PluginMessageThread final : private juce::Thread
{
public:
    PluginMessageThread()
        : juce::Thread ("plug-in message thread")
    {
        startThread();
        started.wait (10000);
    }

    ~PluginMessageThread() override
    {
        stopThread (10000);
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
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

/** Processes blocks of a sine as the framework's plug-in client does: each under the processor's callback lock. */
void processLikeTheClient (VantrelProcessor& p, juce::AudioBuffer<float>& buffer, int block, float& worst)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.25f * std::sin (0.13f * (float) (block * buffer.getNumSamples() + i)));

    juce::MidiBuffer midi;
    {
        const juce::ScopedLock callback (p.getCallbackLock());
        p.processBlock (buffer, midi);
    }

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float sample = buffer.getSample (ch, i);
            worst = std::isfinite (sample) ? std::max (worst, std::abs (sample)) : INFINITY;
        }
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** A saved state whose equaliser and trims differ from the defaults, so that restoring it changes
    parameters and posts the routing's deferred work. */
juce::MemoryBlock stateWithChangedSound()
{
    VantrelProcessor source;
    for (const auto& [id, value] : { std::pair { "lfGain", 6.0f },
                                     { "hmfGain", -4.0f },
                                     { "hpfStep", 3.0f },
                                     { "eqVersion", 2.0f },
                                     { "inputTrim", 3.0f },
                                     { "digitalQ", 1.0f } })
        testsupport::setRaw (source, id, value);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return testsupport::savedState (source);
}
} // namespace

TEST (ForeignHostThreads, ADestructorOnAHostThreadWaitsForDeferredWorkInProgress)
{
    PluginMessageThread messages;
    auto processor = std::make_unique<VantrelProcessor>();

    std::atomic<bool> running { false }, finished { false }, destroyed { false }, destroyedMeanwhile { false };
    processor->onDeferredChangesApplied = [&running, &finished, &destroyed, &destroyedMeanwhile]
    {
        // Everything this needs is taken out of the processor's callback object first, so it reads nothing of
        // the processor once it may be gone.
        auto* const done = &finished;
        auto* const gone = &destroyed;
        auto* const verdict = &destroyedMeanwhile;
        running.store (true);
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        verdict->store (gone->load());
        done->store (true);
    };

    // Automation from the host's thread defers the band's design to the message thread, which then runs it.
    testsupport::setRaw (*processor, "lfGain", 5.0f);
    for (int i = 0; i < 1000 && ! running.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    ASSERT_TRUE (running.load()) << "the deferred work never ran";

    processor.reset();
    destroyed.store (true);

    for (int i = 0; i < 1000 && ! finished.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    ASSERT_TRUE (finished.load());
    EXPECT_FALSE (destroyedMeanwhile.load()) << "the instance was destroyed while its deferred work still ran";
}

TEST (ForeignHostThreads, InstancesDieOnTheHostsThreadWhileTheirPostedWorkRuns)
{
    const auto changed = stateWithChangedSound();
    const auto bookkeeping = klv2850::UpdateCheckFile::getDefaultLocation();
    // Nothing listens there: each instance's check (the first of each "process") ends at once, refused.
    klv2850::UpdateCheckTestAccess::setServerAddress ("https://127.0.0.1:9");

    PluginMessageThread messages;
    std::mt19937 random (34);

    for (int round = 0; round < 60; ++round)
    {
        klv2850::UpdateCheckTestAccess::resetProcessCheck();
        bookkeeping.deleteFile();

        auto processor = std::make_unique<VantrelProcessor>();
        processor->setStateInformation (changed.getData(), (int) changed.getSize());

        // The host's process thread reactivates the instance and runs it, while the host's main thread
        // automates a band, as at the start of an export.
        std::thread process (
            [&p = *processor]
            {
                p.releaseResources();
                p.prepareToPlay (48000.0, 512);
                juce::AudioBuffer<float> buffer (2, 512);
                juce::MidiBuffer midi;
                for (int block = 0; block < 4; ++block)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 512; ++i)
                            buffer.setSample (ch, i, 0.25f * std::sin (0.13f * (float) (block * 512 + i)));
                    p.processBlock (buffer, midi);
                }
            });
        testsupport::setRaw (*processor, "lmfGain", (float) (round % 7) - 3.0f);
        process.join();

        // Destroyed at once, or after the posted work has had a moment to start.
        if (random() % 2 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 400));
        processor.reset();
    }

    klv2850::UpdateCheckTestAccess::setServerAddress (klv2850::UpdateCheck::kDefaultServerAddress);
    klv2850::UpdateCheck::claimProcessCheck();
    klv2850::UpdateCheckFile::writeLastCheck (bookkeeping, juce::Time::getCurrentTime());
}

TEST (ForeignHostThreads, AReactivationOnAnotherThreadWaitsForTheBlockInProgress)
{
    VantrelProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    // How long a reactivation takes on this machine right now, so that the wait below means the same on a
    // busy one.
    const auto calibration = std::chrono::steady_clock::now();
    processor.releaseResources();
    processor.prepareToPlay (48000.0, 512);
    const double usual = secondsSince (calibration);

    std::atomic<bool> started { false }, finished { false };
    std::thread host;
    {
        // A block in progress: the client holds the callback lock around it.
        const juce::ScopedLock block (processor.getCallbackLock());
        host = std::thread (
            [&]
            {
                started = true;
                processor.releaseResources();
                processor.prepareToPlay (48000.0, 512);
                finished = true;
            });

        while (! started)
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        while (! finished && secondsSince (start) < std::max (1.0, 20.0 * usual))
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        EXPECT_FALSE (finished.load()) << "the audio path was rebuilt while a block was being processed";
    }
    host.join();
    EXPECT_TRUE (finished.load());

    juce::AudioBuffer<float> buffer (2, 512);
    float worst = 0.0f;
    for (int block = 0; block < 8; ++block)
        processLikeTheClient (processor, buffer, block, worst);
    EXPECT_LT (worst, 1.0f);
}

TEST (ForeignHostThreads, ReactivationsWhileTheProcessThreadRunsLeaveTheOutputIntact)
{
    // The audio thread runs blocks without a pause while the host's main thread reactivates the instance
    // again and again, in Standard and Hybrid with oversampling. Under AddressSanitizer a block that reached
    // into what a reactivation freed (histories, oversamplers, workspaces) is reported here.
    for (const float mode : { 0.0f, 1.0f })
    {
        VantrelProcessor processor;
        testsupport::setRaw (processor, "mode", mode);
        testsupport::setRaw (processor, "oversample", 1.0f);
        processor.setPlayConfigDetails (2, 2, 48000.0, 256);
        processor.prepareToPlay (48000.0, 256);

        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        float worst = 0.0f;
        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, 256);
                for (int block = 0; ! stop; ++block)
                {
                    processLikeTheClient (processor, buffer, block, worst);
                    ++blocks;
                }
            });

        for (int round = 0; round < 12; ++round)
        {
            const int before = blocks.load();
            while (blocks.load() < before + 2)
                std::this_thread::yield();
            processor.releaseResources();
            processor.prepareToPlay (48000.0, 256);
        }

        stop = true;
        audio.join();
        EXPECT_TRUE (std::isfinite (worst)) << "mode " << mode;
        EXPECT_LT (worst, 4.0f) << "mode " << mode;
    }
}
