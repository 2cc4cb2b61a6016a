// The Hybrid mode's preamplifier: the neural models' residual added to the dry signal, with the
// impedance morph between the two mic models and the right channel's spread toward the right-side model.
#include "dsp/chain/ChannelStripChain.h"
#include "dsp/neural/WaveNetCPU.h"
#include "dsp/preamp/NeuralInputLimit.h"
#include "dsp/preamp/PreampStageGate.h"

#include <algorithm>
#include <typeinfo>

namespace klv2850
{
namespace
{
enum NeuralScratch
{
    modelALeft = 0,
    modelARight = 1,
    rightEngineOut = 2,
    modelBLeft = 3,
    modelBRight = 4,
    modelBRightEngineOut = 5
};

void resetEngine (WaveNetEngine* engine) noexcept
{
    if (engine != nullptr)
        engine->reset();
}

/** The engine calls of one block; when every engine is the CPU engine they run together (their level
    detectors side by side), otherwise one after another. Either way each output is the same. */
class EngineCalls
{
public:
    void add (WaveNetEngine* engine, const float* in, float* out) noexcept
    {
        add (engine, 1, in, nullptr, out, nullptr);
    }

    void add (WaveNetEngine* engine, const float* inLeft, const float* inRight, float* outLeft,
              float* outRight) noexcept
    {
        add (engine, 2, inLeft, inRight, outLeft, outRight);
    }

    void run (int n) noexcept
    {
        if (together)
        {
            WaveNetCPU::processTogether (calls.data(), count, n);
            return;
        }

        for (int i = 0; i < count; ++i)
        {
            const auto& call = calls[(size_t) i];
            auto* engine = engines[(size_t) i];
            if (call.channels == 2)
                engine->processStereo (call.in[0], call.in[1], call.out[0], call.out[1], n);
            else
                engine->processMono (call.in[0], call.out[0], n);
        }
    }

private:
    void add (WaveNetEngine* engine, int channels, const float* in0, const float* in1, float* out0,
              float* out1) noexcept
    {
        jassert (count < WaveNetCPU::kMaxGroupCalls);
        // The CPU engine class is final: comparing the dynamic type is exact, and far cheaper than a cast.
        auto* cpu = typeid (*engine) == typeid (WaveNetCPU) ? static_cast<WaveNetCPU*> (engine) : nullptr;
        together = together && cpu != nullptr;
        engines[(size_t) count] = engine;
        calls[(size_t) count++] = { cpu, channels, { in0, in1 }, { out0, out1 } };
    }

    std::array<WaveNetCPU::GroupCall, WaveNetCPU::kMaxGroupCalls> calls {};
    std::array<WaveNetEngine*, WaveNetCPU::kMaxGroupCalls> engines {};
    int count = 0;
    bool together = true;
};
} // namespace

void ChannelStripChain::processNeuralStage (juce::dsp::AudioBlock<float>& block, int numSamples,
                                            const StageContext& context, int mode) noexcept
{
    if (mode != 1 || ! preampStageActs (context, driveMuteGain))
    {
        neuralStageActive = false;
        morphWasActive = false;
        spreadEnginesWereActive = false;
        return;
    }

    const int n = std::min (numSamples, (int) driveAmount.size());
    const int k = std::min ({ context.numChannels, (int) block.getNumChannels(), 2 });

    if (n <= 0 || k <= 0)
        return;

    const bool morph = context.morphActive;
    const int model = std::clamp (context.modelIndex, 0, numPreampModels - 1);
    auto engineAt = [this] (int m, int side) { return neuralEngines[(size_t) m][(size_t) side].get(); };
    auto resetPair = [&] (int m)
    {
        resetEngine (engineAt (m, 0));
        resetEngine (engineAt (m, 1));
    };

    // An engine about to run after a pause starts from a cleared history, never from what it held
    // when it last ran.
    const bool wasActive = neuralStageActive;

    if (! wasActive)
    {
        if (morph)
        {
            resetPair (micLowImpedanceModel);
            resetPair (micHighImpedanceModel);
        }
        else
        {
            resetPair (model);
        }
    }

    if (morph)
    {
        // Only one mic model ran before the morph started; the other one has been idle.
        if (! morphWasActive && wasActive)
            resetPair (morphPosition.getCurrentValue() < 0.5 ? micHighImpedanceModel : micLowImpedanceModel);

        morphWasActive = true;
    }
    else
    {
        morphWasActive = false;
    }

    neuralStageActive = true;

    const bool spreadOn = context.spread > 1e-4 && isAudible (spreadMuteGain);
    const bool rightEnginesRun = k == 2 && spreadOn && (morph || engineAt (model, 0) != nullptr);

    // The right-side engines only run while spread is on: after a pause in spread they restart cleared
    // (a start of the stage has just cleared them above).
    if (rightEnginesRun && ! spreadEnginesWereActive && wasActive)
    {
        if (morph)
        {
            resetEngine (engineAt (micLowImpedanceModel, 1));
            resetEngine (engineAt (micHighImpedanceModel, 1));
        }
        else
        {
            resetEngine (engineAt (model, 1));
        }
    }

    spreadEnginesWereActive = rightEnginesRun;

    float* left = block.getChannelPointer (0);
    float* right = k == 2 ? block.getChannelPointer (1) : nullptr;

    auto scratch = [this] (int index) { return neuralScratch[(size_t) index].data(); };

    // The engines see the signal within the limit of what they are handed, low-end cut; the dry part of the sum
    // stays as it came. The limit comes first, so the filter never spreads a huge sample into a long tail.
    auto filterInputs = [&]
    {
        std::array<const float*, 2> inputs { left, right };

        for (int c = 0; c < k; ++c)
        {
            float* destination = neuralInput[(size_t) c].data();
            const float* source = limitNeuralInput (inputs[(size_t) c], destination, n);

            if (context.lecfActive)
            {
                auto& filter = lecfFilters[(size_t) c];

                for (int t = 0; t < n; ++t)
                    destination[t] = (float) filter.process (source[t]);

                source = limitNeuralInput (destination, destination, n);
            }

            inputs[(size_t) c] = source;
        }

        return inputs;
    };

    if (morph)
    {
        for (int t = 0; t < n; ++t)
        {
            driveAmount[(size_t) t] = driveMuteGain.getNextValue() * context.drive;
            spreadAmount[(size_t) t] = spreadMuteGain.getNextValue() * context.spread;
            morphAmount[(size_t) t] = morphPosition.getNextValue();
        }

        const auto in = filterInputs();
        const float* inL = in[0];
        const float* inR = in[1];

        if (k == 2)
        {
            EngineCalls calls;
            for (const int m : { micLowImpedanceModel, micHighImpedanceModel })
            {
                const bool modelA = m == micLowImpedanceModel;
                float* outL = scratch (modelA ? modelALeft : modelBLeft);
                float* outR = scratch (modelA ? modelARight : modelBRight);

                if (auto* engine = engineAt (m, 0))
                {
                    calls.add (engine, inL, inR, outL, outR);
                }
                else
                {
                    std::copy (inL, inL + n, outL);
                    std::copy (inR, inR + n, outR);
                }

                if (auto* rightEngine = engineAt (m, 1); rightEngine != nullptr && spreadOn)
                    calls.add (rightEngine, inR, scratch (modelA ? rightEngineOut : modelBRightEngineOut));
            }
            calls.run (n);

            for (const int m : { micLowImpedanceModel, micHighImpedanceModel })
            {
                if (engineAt (m, 1) == nullptr || ! spreadOn)
                    continue;

                const bool modelA = m == micLowImpedanceModel;
                float* outR = scratch (modelA ? modelARight : modelBRight);
                const float* spreadOut = scratch (modelA ? rightEngineOut : modelBRightEngineOut);
                for (int t = 0; t < n; ++t)
                    outR[t] = (float) (outR[t] + ((double) spreadOut[t] - outR[t]) * spreadAmount[(size_t) t]);
            }

            const float* aL = scratch (modelALeft);
            const float* aR = scratch (modelARight);
            const float* bL = scratch (modelBLeft);
            const float* bR = scratch (modelBRight);

            for (int t = 0; t < n; ++t)
            {
                const double mix = morphAmount[(size_t) t];
                const double drive = driveAmount[(size_t) t];
                const double dryL = inL[t], dryR = inR[t];
                left[t] = (float) (left[t] + (((double) bL[t] - aL[t]) * mix + aL[t] - dryL) * drive);
                right[t] = (float) (right[t] + (((double) bR[t] - aR[t]) * mix + aR[t] - dryR) * drive);
            }
        }
        else
        {
            float* a = scratch (modelALeft);
            float* b = scratch (modelBLeft);

            EngineCalls calls;
            for (const int m : { micLowImpedanceModel, micHighImpedanceModel })
            {
                float* out = m == micLowImpedanceModel ? a : b;

                if (auto* engine = engineAt (m, 0))
                    calls.add (engine, inL, out);
                else
                    std::copy (inL, inL + n, out);
            }
            calls.run (n);

            for (int t = 0; t < n; ++t)
            {
                const double dry = inL[t];
                left[t] = (float) (left[t]
                                   + (((double) b[t] - a[t]) * morphAmount[(size_t) t] + a[t] - dry)
                                         * driveAmount[(size_t) t]);
            }
        }

        return;
    }

    auto* leftEngine = engineAt (model, 0);

    if (k == 2)
    {
        const auto in = filterInputs();

        if (leftEngine == nullptr)
            return;

        const float* inL = in[0];
        const float* inR = in[1];
        float* eL = scratch (modelALeft);
        float* eR = scratch (modelARight);

        if (auto* rightEngine = engineAt (model, 1); rightEngine != nullptr && spreadOn)
        {
            float* eS = scratch (rightEngineOut);
            EngineCalls calls;
            calls.add (leftEngine, inL, inR, eL, eR);
            calls.add (rightEngine, inR, eS);
            calls.run (n);

            for (int t = 0; t < n; ++t)
            {
                driveAmount[(size_t) t] = driveMuteGain.getNextValue() * context.drive;
                spreadAmount[(size_t) t] = spreadMuteGain.getNextValue() * context.spread;
            }

            for (int t = 0; t < n; ++t)
            {
                const double drive = driveAmount[(size_t) t];
                const double dryL = inL[t], dryR = inR[t];
                left[t] = (float) (left[t] + ((double) eL[t] - dryL) * drive);
                right[t] =
                    (float) (right[t] + (((double) eS[t] - eR[t]) * spreadAmount[(size_t) t] + eR[t] - dryR) * drive);
            }
        }
        else
        {
            leftEngine->processStereo (inL, inR, eL, eR, n);

            for (int t = 0; t < n; ++t)
                driveAmount[(size_t) t] = driveMuteGain.getNextValue() * context.drive;

            for (int t = 0; t < n; ++t)
            {
                const double drive = driveAmount[(size_t) t];
                const double dryL = inL[t], dryR = inR[t];
                left[t] = (float) (left[t] + ((double) eL[t] - dryL) * drive);
                right[t] = (float) (right[t] + ((double) eR[t] - dryR) * drive);
            }
        }

        return;
    }

    if (leftEngine == nullptr)
        return;

    const float* inL = filterInputs()[0];
    float* eL = scratch (modelALeft);
    leftEngine->processMono (inL, eL, n);

    for (int t = 0; t < n; ++t)
        driveAmount[(size_t) t] = driveMuteGain.getNextValue() * context.drive;

    for (int t = 0; t < n; ++t)
    {
        const double dry = inL[t];
        left[t] = (float) (left[t] + ((double) eL[t] - dry) * driveAmount[(size_t) t]);
    }
}
} // namespace klv2850
