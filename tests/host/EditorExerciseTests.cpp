#include "core/parameters/ParameterTable.h"
#include "tests/support/HostRunner.h"

#include <gtest/gtest.h>

using testsupport::runHostOnLargeScreen;

// The project's host plays audio through the instance, opens the editor, automates every parameter while it is
// shown, drags the window from the smallest to the largest width and closes it, round after round: no parameter
// is lost, every width is kept with the plug-in's height, the audio stays finite and the heap stays level.
TEST (HostEditorExercise, AutomationResizingAndClosingLeaveNothingBehind)
{
    struct Case
    {
        const char* name;
        juce::StringArray uiSettings;
        bool curveShown;
    };

    const Case cases[] = {
        { "curve hidden", {}, false },
        { "curve shown, help on, Japanese",
          { "--ui", "uiEqCurveExpanded=1", "--ui", "uiHelpMode=1", "--ui", "uiLanguageJa=1" },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto args = c.uiSettings;
        args.addArray ({ "--rounds", "3" });
        const auto run = runHostOnLargeScreen ("editor-exercise", args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto report = run.json();
        ASSERT_TRUE (report.is_object()) << run.output;
        EXPECT_EQ (report.value ("parameters", 0), klv2850::numParameters);
        EXPECT_TRUE (report.value ("audioFinite", false));
        EXPECT_GT (report.value ("audioBlocks", 0), 100) << "audio kept flowing";
        EXPECT_LT (report.value ("heapGrowthBytes", 0LL), 1'000'000LL) << "one leaked editor holds megabytes";
        ASSERT_EQ (report["rounds"].size(), 3u);

        for (const auto& round : report["rounds"])
        {
            EXPECT_EQ (round.value ("valuesSent", 0), klv2850::numParameters * 5);
            EXPECT_TRUE (round["mismatches"].empty()) << round["mismatches"].dump();

            for (const auto& size : round["sizes"])
            {
                const auto width = size.value ("width", 0);
                const auto height = size.value ("height", 0);
                EXPECT_EQ (width, size.value ("requested", -1));

                if (c.curveShown)
                    EXPECT_GE (height, juce::roundToInt (width * 946.0 / 1100.0) - 1) << width;
                else
                    EXPECT_NEAR (height, width * 794.0 / 1100.0, 1.0) << width;
            }
        }
    }
}
