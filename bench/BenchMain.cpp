// Runs the benchmarks, then sums them up per rate and host block: the real-time factors of
// both modes and of the oversamplers, each ratio beside the speed it aims at.
#include "bench/BenchSupport.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <map>
#include <string>

namespace
{
// Keeps each run's real-time factor by name while the console shows the usual table. With
// repetitions the median is kept, which a busy machine disturbs least.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // The library calls this with each batch of results. Factors are recorded first, then the
    // batch goes to the console table unchanged. Runs without the real-time counter, such as the
    // state benchmarks that report only byte counts, are skipped.
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            const auto counter = run.counters.find (kwepbench::realTimeFactor);

            if (counter == run.counters.end())
                continue;

            // A single run's result is stored as it is. With repetitions, only the median
            // aggregate is stored, so the separate repetitions and the other aggregates never
            // overwrite it.
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                factors[run.run_name.str()] = counter->second.value;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                factors[run.run_name.str()] = counter->second.value;
        }

        // The base class prints the same runs, so the console table stays as usual.
        ConsoleReporter::ReportRuns (runs);
    }

    // Every ratio is of real-time factors from this one run, so the machine's speed cancels;
    // the reference is JUCE's bare oversampler, up and down, with the path's settings.
    void printRatios() const
    {
        // This reads only what ReportRuns has stored, so it must be called after every benchmark
        // has run. The calls fix the order of the four tables.
        printOversamplers();
        printTopDown();
        printBottomUp();
        printMono();
    }

private:
    static constexpr double ownOversamplerAim = 4.0;   // times JUCE's speed, each direction
    static constexpr double topDownAim = 2.0;          // times the bare oversampler, up to 48 kHz
    static constexpr double topDownAimAt96k = 1.2;     // at 96 kHz, where it oversamples 2x
    static constexpr double bottomUpAim = 5.5;         // times the bare oversampler, 512 blocks
    static constexpr double smallBlockSlowdownAim = 0.10; // 64 against 512 samples, at most
    static constexpr double monoAim = 1.0;             // mono's speed against stereo's, at least

    static const char* verdict (bool met) { return met ? "met" : "NOT MET"; }

    // This matches the name suffix that ArgNames gives, in the same order: suffixFor (48000, 64)
    // gives "/rate:48000/block:64".
    static std::string suffixFor (int rate, int block)
    {
        return "/rate:" + std::to_string (rate) + "/block:" + std::to_string (block);
    }

    void printOversamplers() const
    {
        std::printf ("\nOwn oversampler against JUCE's: real-time factors and ratio (aim >= %.2f)\n", ownOversamplerAim);
        std::printf ("%8s %6s %6s %12s %12s %8s %8s\n", "rate", "block", "way", "JUCE", "own", "ratio", "aim");

        // Each pair is a label and a name part. JUCE's runs are "bareOversampler",
        // "bareOversamplerUp" and "bareOversamplerDown", while the own runs end in "Both", "Up"
        // and "Down".
        const std::pair<const char*, const char*> ways[] = { { "both", "" }, { "up", "Up" }, { "down", "Down" } };

        for (const auto rate : { 44100, 48000, 96000 })
            for (const auto block : { 64, 512 })
                for (const auto& [way, name] : ways)
                {
                    const auto juce = find ("bareOversampler" + std::string (name) + suffixFor (rate, block));
                    // *name == 0 picks out the empty part, which becomes "Both" only in the own
                    // oversampler's name.
                    const auto own = find (std::string ("ownOversampler") + (*name == 0 ? "Both" : name) + suffixFor (rate, block));

                    // find gives 0 for a name that did not run, for example one excluded by a
                    // filter, so a row appears only when both sides ran. An own factor of 20000
                    // against JUCE's 4000 prints 5.00, which is met.
                    if (juce > 0.0 && own > 0.0)
                        std::printf ("%8d %6d %6s %12.0f %12.0f %8.2f %8s\n", rate, block, way, juce, own, own / juce,
                                     verdict (own / juce >= ownOversamplerAim));
                }
    }

    void printTopDown() const
    {
        std::printf ("\nTop Down real-time factor against the bare oversampler (aim at Weight 40: >= %.2f up to 48 kHz, "
                     ">= %.2f at 96 kHz)\n", topDownAim, topDownAimAt96k);
        std::printf ("%8s %6s %12s %12s %8s %8s %12s %8s\n", "rate", "block", "oversampler", "w40", "ratio", "aim",
                     "w0", "ratio");

        for (const auto rate : { 44100, 48000, 96000 })
            for (const auto block : { 64, 512 })
            {
                const auto bare = find ("bareOversampler" + suffixFor (rate, block));
                const auto w40 = find ("topDownPath" + suffixFor (rate, block) + "/weight:40");
                const auto w0 = find ("topDownPath" + suffixFor (rate, block) + "/weight:0");

                // If any of the three names is missing, the whole row is skipped.
                if (bare <= 0.0 || w40 <= 0.0 || w0 <= 0.0)
                    continue;

                // Of the three rates, only 96000 exceeds 60000, so 44.1 and 48 kHz take the 2.0
                // aim.
                const auto aim = rate > 60000 ? topDownAimAt96k : topDownAim;
                std::printf ("%8d %6d %12.0f %12.0f %8.2f %8s %12.0f %8.2f\n", rate, block, bare, w40, w40 / bare,
                             verdict (w40 / bare >= aim), w0, w0 / bare);
            }
    }

    void printBottomUp() const
    {
        std::printf ("\nBottom Up real-time factor per Character, and against the bare oversampler (aim >= %.2f at 48 kHz, "
                     "512 blocks; 64 blocks at most %.0f %% slower)\n", bottomUpAim, 100.0 * smallBlockSlowdownAim);
        std::printf ("%8s %6s %10s %10s %10s %8s %8s %10s %8s\n", "rate", "block", "Warm", "Neutral", "Bite", "ratio",
                     "aim", "slowdown", "aim");

        for (const auto rate : { 44100, 48000, 96000 })
            for (const auto block : { 64, 512 })
            {
                // The lambda captures the row's rate, so the slowdown check below can read the
                // 512-sample factor at the same rate.
                auto factorOf = [&] (int b, int colour)
                {
                    return find ("bottomUpRealTimeFactor" + suffixFor (rate, b) + "/colour:" + std::to_string (colour));
                };

                const double byColour[] = { factorOf (block, 0), factorOf (block, 1), factorOf (block, 2) };
                // The slowest Character sets the ratio. Because a missing Character reads 0, the
                // row is skipped when any of them is absent.
                const auto slowest = std::min ({ byColour[0], byColour[1], byColour[2] });

                if (slowest <= 0.0)
                    continue;

                std::printf ("%8d %6d %10.0f %10.0f %10.0f", rate, block, byColour[0], byColour[1], byColour[2]);
                // The reference is the bare oversampler at 512-sample blocks, even on 64-sample
                // rows, though only the 48 kHz, 512 row uses it.
                const auto bare = find ("bareOversampler" + suffixFor (rate, 512));

                // Rows without an aim print blank cells so the later columns stay aligned.
                if (rate == 48000 && block == 512 && bare > 0.0)
                    std::printf (" %8.2f %8s", slowest / bare, verdict (slowest / bare >= bottomUpAim));
                else
                    std::printf (" %8s %8s", "", "");

                // Only 64-sample rows have a slowdown column; 512-sample rows end after the ratio
                // cells.
                if (block == 64)
                {
                    // The worst Character's loss against its own speed at 512-sample blocks.
                    auto worst = 0.0;

                    // If Warm runs at 100 with 512 blocks and 92 with 64, the loss is 0.08,
                    // printed as 8.0 % and met. A Character with no 512 factor is skipped.
                    // Starting at 0 keeps a speed-up from showing as a negative loss.
                    for (int colour = 0; colour < 3; ++colour)
                        if (factorOf (512, colour) > 0.0)
                            worst = std::max (worst, 1.0 - byColour[colour] / factorOf (512, colour));

                    std::printf (" %9.1f%% %8s", 100.0 * worst, verdict (worst <= smallBlockSlowdownAim));
                }

                std::printf ("\n");
            }
    }

    void printMono() const
    {
        std::printf ("\nMono against stereo at 48 kHz, 512 blocks: real-time factors and ratio (aim >= %.2f)\n", monoAim);
        std::printf ("%22s %12s %12s %8s %8s\n", "", "stereo", "mono", "ratio", "aim");

        // The full names are written out because each mono benchmark is registered with one
        // argument set only.
        const std::tuple<const char*, std::string, std::string> pairs[] = {
            { "Top Down, Weight 40", "topDownPath/rate:48000/block:512/weight:40", "topDownMono/rate:48000/block:512/weight:40" },
            { "Bottom Up, Neutral", "bottomUpRealTimeFactor/rate:48000/block:512/colour:1",
              "bottomUpMono/rate:48000/block:512/colour:1" },
        };

        for (const auto& [label, stereoName, monoName] : pairs)
        {
            // A missing name reads 0, and the row is then skipped.
            const auto stereo = find (stereoName), mono = find (monoName);

            if (stereo > 0.0 && mono > 0.0)
                std::printf ("%22s %12.0f %12.0f %8.2f %8s\n", label, stereo, mono, mono / stereo,
                             verdict (mono / stereo >= monoAim));
        }
    }

    // A result of 0.0 means the run was not found. Real factors are positive, so every caller
    // tests for > 0.
    double find (const std::string& name) const
    {
        const auto it = factors.find (name);
        return it == factors.end() ? 0.0 : it->second;
    }

    // Keyed by the full run name; a later run with the same name replaces the earlier value.
    std::map<std::string, double> factors;
};
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameters and fonts expect JUCE to be initialised.
    const juce::ScopedJuceInitialiser_GUI juce;

    // Initialize removes the library's own flags from argc and argv. Anything left over is an
    // argument it did not recognise.
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    // Every result passes through reporter, so its table of factors is complete once this returns.
    benchmark::RunSpecifiedBenchmarks (&reporter);
    // The summary comes after all runs and before Shutdown releases the library.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
