// Test entry: every test process gets a JUCE GUI scope (message manager, timers) and a private
// HOME folder, so nothing a test writes lands in the user's real application-data folder.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("vantrel-test-home-" + juce::String (juce::Time::currentTimeMillis()) + "-"
                                         + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    home.createDirectory();
   #if JUCE_WINDOWS
    _putenv_s ("HOME", home.getFullPathName().toRawUTF8());
   #else
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
   #endif

    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceScope;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
