// tovra-eval as a user runs it on a machine without an ALSA sequencer (or with one): whatever is missing,
// its stderr holds at most one line of ours, never the ALSA library's own complaints per file.
#include "RunningProgram.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
// Half a second (22050 samples) at amplitude 0.3; the test's four files get 110, 220, 330 and 440
// Hz.
void writeSineWav (const juce::File& file, double frequency)
{
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release(); // the writer owns it now
    juce::AudioBuffer<float> buffer (1, 22050);
    for (int n = 0; n < buffer.getNumSamples(); ++n)
        buffer.setSample (0, n, 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * n / 44100.0));
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}
} // namespace

TEST (EvalEnvironment, AtMostOneLineOfOursOnStderrForManyFiles)
{
    const tovra_test::TemporaryFolder folder ("tovra-eval-env");
    const auto& scratch = folder.path();

    // The built program runs as its own process, so everything it writes to stderr, from any
    // library, lands in the file checked below.
    tovra_test::RunningProgram::Options options;
    options.arguments = { "--out", scratch.getChildFile ("notes").getFullPathName().toStdString() };
    for (int i = 0; i < 4; ++i)
    {
        const auto file = scratch.getChildFile ("tone" + juce::String (i) + ".wav");
        writeSineWav (file, 110.0 * (i + 1));
        options.arguments.push_back (file.getFullPathName().toStdString());
    }
    const auto errors = scratch.getChildFile ("stderr.txt");
    options.stderrFile = errors.getFullPathName().toStdString();
    options.stdoutFile = scratch.getChildFile ("stdout.txt").getFullPathName().toStdString();
    // HOME points into the scratch folder, so anything the program reads or writes under it stays
    // there.
    options.environment["HOME"] = scratch.getFullPathName().toStdString();

    tovra_test::RunningProgram eval (TOVRA_EVAL_PROGRAM, options);
    ASSERT_TRUE (eval.started());
    // The 120 s bound makes a stuck run fail rather than hang.
    EXPECT_EQ (eval.waitForExit (std::chrono::seconds (120)), 0);

    juce::StringArray lines;
    errors.readLines (lines);
    lines.removeEmptyStrings();
    // At most one line, and any line must carry the program's own prefix.
    EXPECT_LE (lines.size(), 1) << lines.joinIntoString ("\n");
    for (const auto& line : lines)
        EXPECT_TRUE (line.startsWith ("Tovra Kelm: ")) << line;
    // One notes file for each of the four inputs.
    EXPECT_EQ (scratch.getChildFile ("notes").getNumberOfChildFiles (juce::File::findFiles), 4);
}
