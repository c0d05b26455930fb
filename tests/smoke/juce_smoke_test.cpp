#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

// The shared JUCE copy links and its codecs are registered: a failure here is a build problem.
TEST(JuceBuild, BasicFormatsIncludeOggAndFlac)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    EXPECT_NE(formats.findFormatForFileExtension("ogg"), nullptr);
    EXPECT_NE(formats.findFormatForFileExtension("flac"), nullptr);
    EXPECT_NE(formats.findFormatForFileExtension("wav"), nullptr);
}
