#include "ui/panels/FrequencyText.h"

#include <gtest/gtest.h>

using klv2850::parseFrequencyText;

TEST (FrequencyText, KilohertzByLetterOrByRange)
{
    struct Case
    {
        const char* text;
        float minimum, maximum, expected;
    };
    const Case cases[] = {
        { "2.5k", 600.0f, 18000.0f, 2500.0f },   // "k" always means kHz
        { " 1.5 KHz ", 30.0f, 450.0f, 1500.0f }, // either case, white space ignored, even beyond the range
        { "3", 600.0f, 18000.0f, 3000.0f },      // below the range, and its thousandfold inside it
        { "1.2", 50.0f, 2500.0f, 1200.0f },
        { "100", 30.0f, 450.0f, 100.0f }, // inside the range: Hz as typed
        { "9", 50.0f, 2500.0f, 9.0f },    // 9000 lies outside: the caller's bounds decide
        { "22", 3000.0f, 24000.0f, 22000.0f },
        { "20", 0.0f, 350.0f, 20.0f },     // a range from 0 never reads kHz without the letter
        { "abc", 600.0f, 18000.0f, 0.0f }, // no number reads 0
        { "", 600.0f, 18000.0f, 0.0f },
        { "nan", 600.0f, 18000.0f, 0.0f },
        { "5", 3000.0f, 1000.0f, 5.0f }, // an inverted range is taken as start..start
        { "3", 3000.0f, 1000.0f, 3000.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (parseFrequencyText (c.text, c.minimum, c.maximum), c.expected) << c.text;
}
