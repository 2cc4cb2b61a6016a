// The whole processing chain, one instance, stereo noise, at host blocks of 32, 64 and 512 samples.
//
// "Chain/<setting>/block:N": an instance prepared for blocks of N, as multiples of real time.
//
// "ChainBlockRatio/<setting>": one instance per block size, taking turns on segments of two seconds of audio; the
// fastest of seven segments of each counts. per_sample_32 and per_sample_64 are the CPU time per sample at blocks
// of 32 and 64 over that at 512 (1.0: small blocks cost no more per sample than large ones).
//
// "ChainInstructions/<setting>/block:N": one pass over half a second of audio after a warm-up, with callgrind
// collecting only inside it (bench/instructions-per-sample.sh runs these and prints instructions per sample);
// outside valgrind it is a single, noisy timing.
//
// "ChainOutput/<setting>/block:N": a hash of the output of the same pass (label), to compare two builds' output
// bit for bit where the render host has no neural models to load.
//
// "full_eq_automated" moves every band's gain and both filters' corners on both channels every 512 samples, as a
// host plays automation lanes; the designs happen outside the timing (they are the message thread's work), so the
// line shows what following them costs the audio thread.
#include "bench/BlockRatio.h"
#include "bench/ChainBenchSetup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace
{
using namespace chainbench;
using Clock = std::chrono::steady_clock;

constexpr int kPiece = 512; ///< automation steps and timings fall between pieces of this many samples

/** One instance fed consecutive host blocks of one size from a noise source, piece by piece. */
class BlockFeed
{
public:
    BlockFeed (const ChainConfig& chainConfig, int hostBlock, int noiseSamples)
        : config (chainConfig)
        , blockSize (hostBlock)
        , processor (makeChainProcessor (chainConfig, hostBlock))
        , source (chainNoise (noiseSamples))
        , buffer (2, hostBlock)
    {
    }

    /** Moves the automated settings to where the next piece plays them (message-thread work). */
    void automate() { stepEqualiserAutomation (*processor, config, pieces++); }

    /** Processes the next kPiece samples in host blocks; returns the seconds spent in the plug-in. */
    double processPiece()
    {
        const auto start = Clock::now();
        for (int done = 0; done < kPiece; done += blockSize)
        {
            if (position + blockSize > source.getNumSamples())
                position = 0;
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, source, ch, position, blockSize);
            position += blockSize;

            processor->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));

            if (outputHash != nullptr)
                for (int ch = 0; ch < 2; ++ch)
                    *outputHash = hashBytes (*outputHash, buffer.getReadPointer (ch), blockSize);
        }
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    /** Processes numSamples (whole pieces); returns the seconds spent in the plug-in. */
    double process (int numSamples)
    {
        double seconds = 0.0;
        for (int done = 0; done < numSamples; done += kPiece)
        {
            automate();
            seconds += processPiece();
        }
        return seconds;
    }

    const ChainConfig& config;
    const int blockSize;
    std::uint64_t* outputHash = nullptr; ///< when set, every block's output is folded into it

    /** FNV-1a over the samples' bytes. */
    static std::uint64_t hashBytes (std::uint64_t hash, const float* samples, int count)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (samples);
        for (size_t i = 0; i < sizeof (float) * (size_t) count; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        return hash;
    }

private:
    std::unique_ptr<klv2850::VantrelProcessor> processor;
    juce::AudioBuffer<float> source, buffer;
    juce::MidiBuffer midi;
    int position = 0, pieces = 0;
};

void chainAtBlockSize (benchmark::State& state, const ChainConfig& config, int blockSize)
{
    BlockFeed feed (config, blockSize, 48 * kPiece);
    feed.process (8 * kPiece); // warm-up: the first blocks touch every buffer for the first time

    // Iterations are pieces; their time is what the plug-in spent, without the automation's designs.
    double seconds = 0.0;
    for (auto _ : state)
    {
        feed.automate();
        const double piece = feed.processPiece();
        state.SetIterationTime (piece);
        seconds += piece;
    }

    state.counters["x_realtime"] = (double) state.iterations() * kPiece / config.rate / seconds;
}

void blockSizeRatio (benchmark::State& state, const ChainConfig& config)
{
    using namespace blockratio;
    static_assert (kSizes == 3 && kSegmentSamples % kPiece == 0);
    BlockFeed feeds[] = { { config, kBlockSizes[0], kSegmentSamples },
                          { config, kBlockSizes[1], kSegmentSamples },
                          { config, kBlockSizes[2], kSegmentSamples } };

    measure (state, kSegmentSamples / config.rate, [&] (std::size_t i) { return feeds[i].process (kSegmentSamples); });
}

void chainInstructions (benchmark::State& state, const ChainConfig& config, int blockSize, const std::string& name)
{
    constexpr int counted = 48 * kPiece; // half a second at 48 kHz
    BlockFeed feed (config, blockSize, counted);
    feed.process (8 * kPiece);

    double seconds = 0.0;
    for (auto _ : state)
    {
        for (int done = 0; done < counted; done += kPiece)
        {
            feed.automate();
            CALLGRIND_TOGGLE_COLLECT;
            seconds += feed.processPiece();
            CALLGRIND_TOGGLE_COLLECT;
        }
        CALLGRIND_DUMP_STATS_AT (name.c_str());
        state.SetIterationTime (seconds);
    }

    state.counters["samples"] = counted;
    state.counters["x_realtime"] = (double) state.iterations() * counted / config.rate / seconds;
}

void chainOutput (benchmark::State& state, const ChainConfig& config, int blockSize)
{
    constexpr int counted = 48 * kPiece;
    BlockFeed feed (config, blockSize, counted);
    std::uint64_t hash = 14695981039346656037ull;
    feed.outputHash = &hash;

    for (auto _ : state)
        state.SetIterationTime (feed.process (counted));

    char text[17];
    std::snprintf (text, sizeof (text), "%016llx", (unsigned long long) hash);
    state.SetLabel (text);
}

const bool registered = []
{
    for (const auto& config : chainConfigs())
    {
        const std::string setting = config.name;

        for (const int block : blockratio::kBlockSizes)
            benchmark::RegisterBenchmark (("Chain/" + setting + "/block:" + std::to_string (block)).c_str(),
                                          chainAtBlockSize, config, block)
                ->UseManualTime();

        benchmark::RegisterBenchmark (("ChainBlockRatio/" + setting).c_str(), blockSizeRatio, config)
            ->Iterations (blockratio::kSegments);

        for (const int block : blockratio::kBlockSizes)
        {
            const auto name = "ChainInstructions/" + setting + "/block:" + std::to_string (block);
            benchmark::RegisterBenchmark (name.c_str(), chainInstructions, config, block, name)
                ->UseManualTime()
                ->Iterations (1);
        }

        for (const int block : blockratio::kBlockSizes)
            benchmark::RegisterBenchmark (("ChainOutput/" + setting + "/block:" + std::to_string (block)).c_str(),
                                          chainOutput, config, block)
                ->UseManualTime()
                ->Iterations (1);
    }
    return true;
}();
} // namespace
