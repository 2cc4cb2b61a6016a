/*
 * Checks the help-text table and the map that links controls to its texts. getHelpTexts returns
 * one shared table of 59 ids in a fixed order, and each text is an English part, one blank line,
 * then a Japanese part. selectHelpLanguage (wrapped here as part) picks one of those parts, and
 * parseHelpSegments splits a part at its {warn}…{/warn} span, which only the ids in warningIds may
 * carry. Further tests quote some texts exactly, check that every character has a glyph in its
 * language's embedded typeface, and check that registerHelpText and findHelpText tie components to
 * table entries without copying them.
 */
#include "tests/support/EmbeddedTypefaces.h"
#include "ui/help/HelpOverlay.h"
#include "ui/help/HelpTexts.h"
#include "ui/text/EmbeddedTypeface.h"

#include <gtest/gtest.h>

#include <set>

using namespace klv2850;

namespace
{
// The literals in this file hold UTF-8 bytes, and wrapping them in CharPointer_UTF8 makes each
// multi-byte sequence come through as one character, so they compare equal to the table's strings.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// The ids in the exact order getIds must return them: eight rows of seven plus three, 59 in all,
// matching the size check below.
const juce::StringArray tableOrder {
    "bypass",       "polarity",    "mode",       "presetAB",   "msStereoMode",    "helpToggle", "copyLR",
    "inputTrim",    "outputTrim",  "unityGain",  "eqOn",       "stereoLink",      "eqChannel",  "hpfStep",
    "lpfStep",      "lfStep",      "lfGain",     "lmfFreq",    "lmfDiv3",         "lmfGain",    "lmfQ",
    "hmfFreq",      "hmfX3",       "hmfGain",    "hmfQ",       "hfStep",          "hfGain",     "eqVersion",
    "shelfBell",    "input",       "drive",      "impedance",  "analogExpansion", "clipper",    "oversample",
    "clipperDrive", "unityToClip", "autoInput",  "autoOutput", "analogMode",      "digitalF",   "digitalQ",
    "digitalG",     "preset",      "presetSave", "presetLoad", "copyAB",          "meterMode",  "undo",
    "redo",         "settings",    "home",       "fftToggle",  "cpuMeter",        "grMeter",    "fftScale",
    "fftSize",      "octCorr",     "lecf",
};

// Only these ids may hold a {warn} span, and each of them must hold exactly one in both languages;
// every other text must contain no brace at all.
const std::set<juce::String> warningIds { "input", "drive", "impedance", "analogExpansion", "lecf" };

// False selects the English part and true selects the Japanese part of a table text.
juce::String part (const juce::String& text, bool japanese) { return selectHelpLanguage (text, japanese); }
} // namespace

// Checks the count, the order, that every expected id resolves, and that lookups which are close
// but not exact find nothing.
TEST (HelpTexts, TableHoldsTheFiftyNineIdsInOrder)
{
    const auto& table = getHelpTexts();
    EXPECT_EQ (table.size(), 59);
    EXPECT_EQ (table.getIds(), tableOrder);

    for (const auto& id : tableOrder)
        EXPECT_NE (table.find (id), nullptr) << id;

    // Lookup is exact: a change of case, an id that only begins with a known one ("lecf"), and the
    // empty string all return null.
    EXPECT_EQ (table.find ("Bypass"), nullptr) << "ids are case-sensitive";
    EXPECT_EQ (table.find ("lecfFreq"), nullptr);
    EXPECT_EQ (table.find (""), nullptr);
}

TEST (HelpTexts, EveryTextIsEnglishBlankLineJapaneseOnSingleLines)
{
    const auto& table = getHelpTexts();

    for (const auto& id : table.getIds())
    {
        const auto& text = *table.find (id);
        // The first blank line divides the two languages, and its index must be above zero so the
        // English part is not empty.
        const auto blank = text.indexOf ("\n\n");
        ASSERT_GT (blank, 0) << id;
        // Searching again from blank + 1 also catches three newlines in a row, because "\n\n"
        // would then be found at blank + 1.
        EXPECT_EQ (text.indexOf (blank + 1, "\n\n"), -1) << id << ": more than one blank line";

        const auto english = part (text, false);
        const auto japanese = part (text, true);
        // Joining the parts back with the blank line must give the original text, so
        // selectHelpLanguage splits at that blank line and drops or adds nothing.
        EXPECT_EQ (english + "\n\n" + japanese, text) << id;

        for (const auto& p : { english, japanese })
        {
            EXPECT_TRUE (p.isNotEmpty()) << id;
            // Any carriage return, newline or tab inside a part fails, so each language is a
            // single line.
            EXPECT_FALSE (p.containsAnyOf ("\r\n\t")) << id << ": a line break or tab inside a part";
            EXPECT_EQ (p, p.trim()) << id << ": leading or trailing space";
        }

        // The Japanese part is Japanese, the English part is not.
        EXPECT_TRUE (japanese.containsAnyOf (utf8 ("。のをはがにでとしま"))) << id;
        // The English part may hold none of the full-width punctuation or kana, so an English part
        // that is really Japanese, or still holds Japanese, fails.
        EXPECT_FALSE (english.containsAnyOf (utf8 ("。、（）のを"))) << id;
    }
}

// For every id and both languages, either no warning markup appears at all, or exactly one opening
// tag is followed later by exactly one closing tag.
TEST (HelpTexts, WarningTextsCarryOneBalancedSpanPerLanguage)
{
    const auto& table = getHelpTexts();

    for (const auto& id : table.getIds())
    {
        for (const bool japanese : { false, true })
        {
            const auto shown = part (*table.find (id), japanese);
            const auto open = shown.indexOf ("{warn}");
            const auto close = shown.indexOf ("{/warn}");

            // For an id outside warningIds, the test also rejects a lone '{', so no other markup
            // can slip into such a text.
            if (warningIds.count (id) == 0)
            {
                EXPECT_EQ (open, -1) << id;
                EXPECT_EQ (close, -1) << id;
                EXPECT_FALSE (shown.containsChar ('{')) << id;
                continue;
            }

            // ASSERT ends this test at the first part that lacks its opening tag, so the index
            // checks below never run with open at -1.
            ASSERT_GE (open, 0) << id << (japanese ? " (ja)" : " (en)");
            EXPECT_GT (close, open) << id;
            // Searching past the first tag of each kind makes sure there is exactly one opening
            // and one closing tag.
            EXPECT_EQ (shown.indexOf (open + 1, "{warn}"), -1) << id;
            EXPECT_EQ (shown.indexOf (close + 1, "{/warn}"), -1) << id;

            // Exactly two segments, plain then warning, means the part must start with plain text
            // and the span must run to its end, as in the quoted lecf texts.
            const auto segments = parseHelpSegments (shown);
            ASSERT_EQ (segments.size(), 2u) << id << ": plain lead-in, then the warning to the end";
            EXPECT_FALSE (segments[0].warning);
            EXPECT_TRUE (segments[1].warning);
        }
    }
}

TEST (HelpTexts, GivenTextsAreQuotedExactly)
{
    // One expected part: the id, which language is quoted, and the exact text that part must
    // equal.
    struct Given
    {
        const char* id;
        bool japanese;
        const char* text;
    };

    // clang-format off
    const Given given[] {
        { "helpToggle", false, "Toggles the help overlay. When enabled, hovering over any control shows a description." },
        { "eqOn", false, "Engages or bypasses the EQ section. Mirrors the hardware EQ IN switch." },
        { "stereoLink", false, "Links the L/R (or M/S) EQ channels so both share the same settings. When off, each channel can be adjusted independently. Not available on mono tracks." },
        { "eqChannel", false, "Selects which channel's EQ is displayed and edited (L/R, or M/S in M/S mode). Available when Stereo Link is off. Not available on mono tracks." },
        { "copyLR", false, "Copies EQ settings from the selected channel to the opposite channel. L>R when L is selected, R>L when R is selected (M>S or S>M in M/S mode). Available only when Stereo Link is off." },
        { "hpfStep", false, "High-pass filter frequency. Turn the knob fully down to its Off detent to disable the filter. Right-click / Ctrl+click to temporarily bypass this filter without moving the knob." },
        { "lpfStep", false, "Low-pass filter frequency. Turn the knob fully up to its Off detent to disable the filter. Right-click / Ctrl+click to temporarily bypass this filter without moving the knob." },
        { "lfGain", false, "Low Frequency shelf gain. The range follows the selected EQ style. Right-click / Ctrl+click to bypass this band's gain." },
        { "lmfDiv3", false, "Divide-by-3 range switch (G Style). Extends the LMF knob range from 200 Hz\xe2\x80\x93" "2.5 kHz down to 50 Hz." },
        { "hmfX3", false, "Times-3 range switch (G Style). Extends the HMF knob range from 600 Hz\xe2\x80\x93" "7 kHz up to 18 kHz." },
        { "eqVersion", false, "Selects the EQ style: Pink (G Style) or Brown / Orange / Black (E versions). Each style has its own modeled response and panel ranges." },
        { "shelfBell", false, "Switches this band between Shelf and Bell (E styles only)." },
        { "analogMode", false, "Analog EQ Mode. The EQ follows the modeled analog behaviour, and Analog Expansion applies the measured L/R channel differences. In Digital EQ Mode every value matches the displayed numbers exactly and no L/R difference is applied." },
        { "digitalF", false, "Digital EQ Mode (Frequency). Frequency matches the displayed value exactly instead of the modeled analog response. The master buttons switch Freq/Q/Gain together." },
        { "digitalQ", false, "Digital EQ Mode (Q). The LMF / HMF Q matches the knob value exactly instead of the modeled analog value. LF and HF are shelves with no Q control (as on the hardware), so their Q always follows the measured model." },
        { "digitalG", false, "Digital EQ Mode (Gain). Gain matches the displayed dB value exactly instead of the modeled analog response." },
        { "fftSize", false, "Selects the FFT window size: 2k (2048), 4k (4096), 8k (8192). Left-click cycles forward; right-click cycles backward. Larger windows give better frequency resolution but slower response." },
        { "octCorr", false, "Octave display correction: applies a slope (dB/oct) to the FFT spectrum so that pink noise appears flat. +3 dB/oct = pink-noise reference. Left-click cycles forward; right-click cycles backward." },
        { "lecf", false, "Low End Clean Filter: tames low-end harmonic mud. {warn}Especially at high Drive settings, the analog modeling produces strong low-frequency distortion just like the real hardware. This can make the low end sound like it does not match modern music. If the low-frequency distortion feels too strong, increase this value until the low-end harmonic character is no longer bothersome.{/warn}" },
        { "stereoLink", true, "L/R（または M/S）の EQ チャンネルをリンクし、両チャンネルで同じ設定を共有します。オフ時は各チャンネルを個別に調整できます。モノラル処理時は有効にできません。" },
        { "lmfDiv3", true, "÷3 レンジスイッチ（G Style）。LMF ノブの可動レンジを 200 Hz–2.5 kHz から 50 Hz まで拡張します。" },
        { "shelfBell", true, "このバンドをシェルフ⇄ベルで切り替えます（E スタイルのみ）。" },
        { "lecf", true, "Low End Clean Filter: 低域の歪みの濁りを抑えます。{warn}特に Drive の設定が強い場合、実際のアナログのように強く歪み、低域のディティールが現代的な音楽にマッチしない可能性が高いです。低域の強い歪みを低減させたい場合、このパラメータを低域由来の歪み作用が強く感じられなくなるまで数値を増やして下さい。{/warn}" },
    };
    // clang-format on

    for (const auto& g : given)
    {
        // A null result would mean the quoted id is not in the table, so ASSERT stops before that
        // pointer is dereferenced.
        const auto* text = getHelpTexts().find (g.id);
        ASSERT_NE (text, nullptr) << g.id;
        // The expected literal passes through utf8 so that its multi-byte characters compare as
        // characters.
        EXPECT_EQ (part (*text, g.japanese), utf8 (g.text)) << g.id << (g.japanese ? " (ja)" : " (en)");
    }

    // The exact characters: an en dash (not a hyphen), the division sign and the two-way arrow.
    EXPECT_TRUE (getHelpTexts().find ("lmfDiv3")->contains (utf8 ("200 Hz\xe2\x80\x93"
                                                                  "2.5 kHz")));
    // The division sign must come right before the 3, as one character, not as a slash or letter
    // spelled out.
    EXPECT_TRUE (getHelpTexts().find ("lmfDiv3")->contains (juce::String::charToString (0x00f7) + "3"));
    EXPECT_TRUE (getHelpTexts().find ("shelfBell")->containsChar (0x21c4));
}

// Both languages must name the settings menu entries in English as written, so the Japanese part
// also has to contain these exact words.
TEST (HelpTexts, SettingsTextNamesTheMenuEntries)
{
    for (const bool japanese : { false, true })
    {
        const auto shown = part (*getHelpTexts().find ("settings"), japanese);

        for (const auto* entry :
             { "About", "Language", "Edit While Bypassed", "Impedance Morph", "Window Size", "Update Available" })
            EXPECT_TRUE (shown.contains (entry)) << entry << (japanese ? " (ja)" : " (en)");
    }
}

// The fixture supplies the play and japanese typefaces used below.
class HelpTextGlyphs : public test::EmbeddedTypefacesTest
{
};

TEST_F (HelpTextGlyphs, EveryCharacterHasAGlyphInItsLanguagesTypeface)
{
    // A character the typeface lacks would draw as nothing; English is set in the Latin face, Japanese in the
    // Japanese face (the overlay's fallback covers more, but the texts should not need it).
    for (const auto& id : getHelpTexts().getIds())
    {
        for (const bool isJapanese : { false, true })
        {
            // English parts are checked against the Latin face play, and Japanese parts against
            // japanese.
            auto& typeface = isJapanese ? *japanese : *play;
            const auto shown = part (*getHelpTexts().find (id), isJapanese);

            // Walks the part one code point at a time, with getAndAdvance moving past each
            // character until the terminator.
            for (auto p = shown.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                // Spaces are skipped, so the test does not require either face to have a glyph for
                // them.
                if (c != ' ')
                {
                    // A failure names the id, the language and the missing code point in hex.
                    EXPECT_TRUE (typefaceHasCharacter (typeface, c))
                        << id << (isJapanese ? " (ja)" : " (en)") << ": U+" << juce::String::toHexString ((int) c);
                }
            }
        }
    }

    // These checks show that typefaceHasCharacter can return false: the Latin face lacks a
    // Japanese character and 0x2192, which the Japanese face does have, so the loop above really
    // tests coverage.
    EXPECT_FALSE (typefaceHasCharacter (*play, 0x65e5)) << "the Latin face has no Japanese";
    EXPECT_FALSE (typefaceHasCharacter (*play, 0x2192));
    EXPECT_TRUE (typefaceHasCharacter (*japanese, 0x2192));
}

// registerHelpText returns true only for an id in the table; an unknown id, a wrong case or a null
// id is refused and leaves the control unregistered, and lookups for it or for a null component
// return null.
TEST (HelpTextMap, RegistersKnownIdsAndNothingElse)
{
    juce::Component knob, button, stray;
    HelpTextMap map;

    EXPECT_TRUE (registerHelpText (map, knob, "lfGain"));
    EXPECT_FALSE (registerHelpText (map, stray, "noSuchId"));
    EXPECT_FALSE (registerHelpText (map, stray, "LFGAIN"));
    EXPECT_FALSE (registerHelpText (map, stray, nullptr));
    EXPECT_EQ (findHelpText (map, &stray), nullptr);
    EXPECT_EQ (findHelpText (map, nullptr), nullptr);
    ASSERT_NE (findHelpText (map, &knob), nullptr);
    // The registered control yields the same text the table holds for its id.
    EXPECT_EQ (*findHelpText (map, &knob), *getHelpTexts().find ("lfGain"));

    // Registering again leaves the map as it was; a new id replaces the control's entry.
    const auto before = map;
    EXPECT_TRUE (registerHelpText (map, knob, "lfGain"));
    EXPECT_EQ (map, before);
    // The map is keyed by component: a second id for the same knob replaces its entry, so the size
    // stays 1 and the lookup now returns the hfGain text.
    EXPECT_TRUE (registerHelpText (map, knob, "hfGain"));
    EXPECT_EQ (map.size(), 1u);
    EXPECT_EQ (*findHelpText (map, &knob), *getHelpTexts().find ("hfGain"));

    // Several controls may carry one text.
    EXPECT_TRUE (registerHelpText (map, button, "hfGain"));
    // Two components registered to one id are two entries.
    EXPECT_EQ (map.size(), 2u);
}

TEST (HelpTextMap, TwoMapsShareOneTableAndStaySeparate)
{
    // getHelpTexts returns the same object on every call, so all maps resolve against one table.
    EXPECT_EQ (&getHelpTexts(), &getHelpTexts());

    juce::Component firstEditorsKnob, secondEditorsKnob;
    HelpTextMap first, second;
    registerHelpText (first, firstEditorsKnob, "drive");
    registerHelpText (second, secondEditorsKnob, "drive");

    // Each map answers only for the components registered in it, even when both use the same id.
    EXPECT_EQ (findHelpText (first, &secondEditorsKnob), nullptr);
    EXPECT_EQ (findHelpText (second, &firstEditorsKnob), nullptr);

    // Both maps hold the table's own text, not copies of it.
    const auto* tableText = getHelpTexts().find ("drive")->getCharPointer().getAddress();
    EXPECT_EQ (findHelpText (first, &firstEditorsKnob)->getCharPointer().getAddress(), tableText);
    EXPECT_EQ (findHelpText (second, &secondEditorsKnob)->getCharPointer().getAddress(), tableText);
}
