#include "tests/support/AllocationCounter.h"
#include "tests/support/DesktopLock.h"
#include "tests/ui/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
/** Bytes the heap holds for the program right now (small blocks and mapped large ones). */
long long heapInUse()
{
#if defined(__GLIBC__)
    const auto info = mallinfo2();
    return (long long) info.uordblks + (long long) info.hblkhd;
#else
    return 0;
#endif
}

/** Plays noise through the processor on its own thread, as a host's audio thread does, and checks that it
    never allocates and never produces anything but finite samples. */
class AudioThread
{
public:
    explicit AudioThread (klv2850::VantrelProcessor& p)
        : processor (p)
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
        processor.releaseResources();
    }

    static constexpr int blockSize = 256;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<size_t> allocations { 0 };
    std::atomic<bool> nonFinite { false };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);
        testsupport::ScopedAllocationCounter counter;

        while (! stop)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFinite = true;

            allocations = counter.count();
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    klv2850::VantrelProcessor& processor;
    std::thread thread;
};

/** Opens the editor in a desktop window as a host does, lets its timer run a few ticks, closes it. */
void openAndClose (klv2850::VantrelProcessor& processor, int fold)
{
    // Every editor opens at one size: the host resize below is stored as the window scale, and a window growing
    // from one editor to the next would fill the process-wide knob shadow cache with ever larger images.
    processor.uiSettings.uiScalePercent = 100;
    processor.uiSettings.uiEqCurveExpanded = fold != 2;
    processor.uiSettings.uiEqKnobVisible = fold != 1;
    // Every editor opens at the base size: the resize below stores a larger scale, and ever larger windows would
    // fill the knobs' bounded shadow cache with ever larger entries, growth that is no leak.
    processor.uiSettings.uiScalePercent = 100;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowIsResizable);
    editor->setVisible (true);
    editortest::runMessages (40);
    editor->setSize (editor->getWidth() + 50, editor->getHeight() + 20); // a host resize, with aspect repair
    editortest::runMessages (20);
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    editortest::runMessages (5);
}
} // namespace

// Fifty editors opened and closed in one process while audio plays: the heap returns to its level, and the
// audio thread neither allocates nor sees anything but finite samples.
TEST (EditorLifetime, OpeningAndClosingFiftyTimesLeaksNothing)
{
    const testsupport::ScopedDesktopLock desktop; // windows on the shared display
    klv2850::VantrelProcessor processor;
    AudioThread audio (processor);

    // The first editors decode the process-wide images, load the typefaces and fill the process-wide caches of
    // the framework and the heap, which take a few rounds of each fold mode to settle; that is the level.
    for (int i = 0; i < 12; ++i)
        openAndClose (processor, i % 3);
    const auto level = heapInUse();

    for (int i = 0; i < 50; ++i)
        openAndClose (processor, i % 3);

    const auto after = heapInUse();
    const auto blocksPlayed = audio.blocks.load();

    klv2850::getLastUiSettings().valid = false;
    EXPECT_GT (blocksPlayed, 100) << "audio kept flowing";
    EXPECT_EQ (audio.allocations.load(), 0u);
    EXPECT_FALSE (audio.nonFinite.load());
    // One leaked editor would hold at least its background image (about 5 MB at 1100 x 1152).
    EXPECT_LT (after - level, 1'000'000LL) << "heap grew from " << level << " to " << after << " bytes";
}
