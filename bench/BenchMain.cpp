// Runs the benchmarks, then sums them up per rate and host block: the real-time factors of
// both modes, and the cost of the Top Down path against the bare oversampler it wraps.
#include "bench/BenchSupport.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
// Keeps each run's real-time factor by name while the console shows the usual table. With
// repetitions the median is kept, which a busy machine disturbs least.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            const auto counter = run.counters.find (kwepbench::realTimeFactor);

            if (counter == run.counters.end())
                continue;

            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                factors[run.run_name.str()] = counter->second.value;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                factors[run.run_name.str()] = counter->second.value;
        }

        ConsoleReporter::ReportRuns (runs);
    }

    void printRatios() const
    {
        std::printf ("\nReal-time factor (seconds of stereo audio per CPU second) and cost against the bare oversampler\n");
        std::printf ("%8s %6s %14s %18s %8s %18s %8s\n", "rate", "block", "oversampler", "Top Down w40", "ratio",
                     "Top Down w0", "ratio");

        for (const auto rate : { 44100, 48000, 96000 })
            for (const auto block : { 64, 512 })
            {
                const auto suffix = "/rate:" + std::to_string (rate) + "/block:" + std::to_string (block);
                const auto bare = find ("bareOversampler" + suffix);
                const auto w40 = find ("topDownPath" + suffix + "/weight:40");
                const auto w0 = find ("topDownPath" + suffix + "/weight:0");

                if (bare <= 0.0 || w40 <= 0.0 || w0 <= 0.0)
                    continue;

                std::printf ("%8d %6d %14.0f %18.0f %8.2f %18.0f %8.2f\n", rate, block, bare, w40, bare / w40, w0, bare / w0);
            }

        std::printf ("\nBottom Up real-time factor per Character\n%8s %6s %10s %10s %10s\n", "rate", "block", "Warm",
                     "Neutral", "Bite");

        for (const auto rate : { 44100, 48000, 96000 })
            for (const auto block : { 64, 512 })
            {
                const auto prefix = "bottomUpRealTimeFactor/rate:" + std::to_string (rate) + "/block:" + std::to_string (block);
                const auto warm = find (prefix + "/colour:0");
                const auto neutral = find (prefix + "/colour:1");
                const auto bite = find (prefix + "/colour:2");

                if (warm > 0.0 || neutral > 0.0 || bite > 0.0)
                    std::printf ("%8d %6d %10.0f %10.0f %10.0f\n", rate, block, warm, neutral, bite);
            }
    }

private:
    double find (const std::string& name) const
    {
        const auto it = factors.find (name);
        return it == factors.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> factors;
};
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameters and fonts expect JUCE to be initialised.
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
