/*
 * Runs tovra-eval in process through runEvalCommand, with argv built as a shell would pass it and
 * string streams standing in for stdout and stderr. Inputs are WAV files of a 220 Hz sine (MIDI
 * note 57) after 50 ms of silence. The tests check the exit status (0 when all went well, 1 when a
 * file failed, 2 for usage errors), the JSON and plain summaries, the notes CSV, and the block
 * records CSV. Output files are read back as their non-empty lines.
 */
#include "EvalCommand.h"
#include "KernelPath.h"
#include "TemporaryHome.h"
#include "TestSignals.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// A fatal assertion in this void helper returns from the helper only, not from the calling test.
void writeSineWav(const juce::File& file, double frequency, int rate, double seconds)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream(file.createOutputStream().release());
    ASSERT_NE(stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), rate, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    stream.release();  // the writer owns it now
    // 0.5 s at 44100 Hz is 22050 samples. The clear leaves the first rate / 20 = 2205 samples (50
    // ms) silent.
    juce::AudioBuffer<float> buffer(1, static_cast<int>(seconds * rate));
    buffer.clear();
    const int start = rate / 20;  // a little silence first
    // The tone runs from sample 2205 to the end, so it still sounds when the audio stops.
    tovra_test::fillSine(buffer.getWritePointer(0, start), buffer.getNumSamples() - start, frequency, 0.3, rate, start);
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples()));
}

int run(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    // The program name goes first, as argv[0]. The char pointers below point into `all`, which
    // lives through the call.
    std::vector<std::string> all { "tovra-eval" };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    std::ostringstream o, e;
    const int status = runEvalCommand(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return status;
}

std::vector<std::string> lines(const juce::File& file)
{
    juce::StringArray text;
    file.readLines(text);
    // Blank lines are dropped, so a trailing newline never counts as a line.
    text.removeEmptyStrings();
    std::vector<std::string> out;
    for (const auto& line : text)
        out.push_back(line.toStdString());
    return out;
}
}  // namespace

TEST(EvalCommand, WritesNotesAndRecordsAndReportsBadFiles)
{
    const tovra_test::TemporaryFolder scratch("tovra-eval-test");
    const auto sine = scratch.path().getChildFile("a sine.wav");
    writeSineWav(sine, 220.0, 44100, 0.5);
    const auto corrupt = scratch.path().getChildFile("corrupt.wav");
    corrupt.replaceWithText("RIFF, but not really a wave file");
    const auto other = scratch.path().getChildFile("other");
    other.createDirectory();
    const auto sameName = other.getChildFile("a sine.flac");
    sine.copyFileTo(sameName);
    // The nested folder is not created here; the command must make it.
    const auto outDir = scratch.path().getChildFile("results/nested");

    std::string out, err;
    const int status = run({ "--out", outDir.getFullPathName().toStdString(), "--records", "--json",
                             sine.getFullPathName().toStdString(), corrupt.getFullPathName().toStdString(),
                             sameName.getFullPathName().toStdString(),
                             scratch.path().getChildFile("missing.wav").getFullPathName().toStdString() },
                           out, err);
    // Status 1 because at least one input failed, while the one good file is still processed. Of
    // the four inputs only the sine decodes and is written.
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("\"files\": 1"), std::string::npos) << out;
    EXPECT_NE(out.find("\"failed_files\": 3"), std::string::npos) << out;
    EXPECT_NE(err.find("corrupt.wav"), std::string::npos) << err;
    EXPECT_NE(err.find("missing.wav"), std::string::npos) << err;
    EXPECT_NE(err.find("a sine.flac"), std::string::npos) << err;

    const auto notes = lines(outDir.getChildFile("a sine.csv"));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "onset_s,offset_s,midi_pitch,velocity");
    // 220 Hz is MIDI 57 (69 + 12 * log2(220 / 440)); the note's row holds it between commas.
    EXPECT_NE(notes[1].find(",57,"), std::string::npos) << notes[1];
    const auto records = lines(outDir.getChildFile("a sine.records.csv"));
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0], "block_index,status,data1,data2");
    int noteOns = 0;
    for (const auto& r : records)
        noteOns += r.find(",144,57,") != std::string::npos;
    EXPECT_EQ(noteOns, 1);  // the tone lasts to the end: one note-on, no note-off for it
    // A file that failed leaves no notes CSV behind.
    EXPECT_FALSE(outDir.getChildFile("corrupt.csv").exists());
}

// The tracker alone, with bends on: the same note, pitch-bend records, and the summary says what was
// timed and on which kernel path.
TEST(EvalCommand, TrackerAloneWithBendsNamesItsKernels)
{
    const tovra_test::TemporaryFolder scratch("tovra-eval-test");
    const auto sine = scratch.path().getChildFile("sine.wav");
    writeSineWav(sine, 220.0, 44100, 0.5);
    const auto outDir = scratch.path().getChildFile("out");
    // The name of the kernel path this process uses, which the command must report alike.
    const std::string kernels = kernelPathName(activeKernelPath());

    std::string out, err;
    ASSERT_EQ(run({ "--out", outDir.getFullPathName().toStdString(), "--records", "--tracker", "--bends",
                    sine.getFullPathName().toStdString() },
                  out, err),
              0)
        << err;
    // Without --json the summary is a plain line naming the tracker's CPU time and the kernels.
    EXPECT_NE(out.find("s CPU in the tracker"), std::string::npos) << out;
    EXPECT_NE(out.find(", kernels " + kernels), std::string::npos) << out;
    int noteOns = 0, bends = 0;
    for (const auto& r : lines(outDir.getChildFile("sine.records.csv")))
    {
        noteOns += r.find(",144,57,") != std::string::npos;
        // 224 is 0xE0, the pitch-bend status; with --bends a sustained sine should give more than
        // five.
        bends += r.find(",224,") != std::string::npos;
    }
    EXPECT_EQ(noteOns, 1);
    EXPECT_GT(bends, 5);

    // Without --tracker the whole processor is timed, and the JSON names both the kernels and that
    // choice.
    ASSERT_EQ(run({ "--out", outDir.getFullPathName().toStdString(), "--json", sine.getFullPathName().toStdString() }, out, err), 0);
    EXPECT_NE(out.find("\"kernels\": \"" + kernels + "\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"timed\": \"processor\""), std::string::npos) << out;
}

TEST(EvalCommand, UsageErrors)
{
    std::string out, err;
    // These runs must exit with 2: --block without --out, --out without a file, a block size of 0,
    // a block size that is not a number, and an unknown option. Only the last run's stderr is
    // checked for the usage text; stdout stays empty.
    EXPECT_EQ(run({ "--block", "128", "x.wav" }, out, err), 2);
    EXPECT_EQ(run({ "--out", "dir" }, out, err), 2);
    EXPECT_EQ(run({ "--out", "dir", "--block", "0", "x.wav" }, out, err), 2);
    EXPECT_EQ(run({ "--out", "dir", "--block", "12x", "x.wav" }, out, err), 2);
    EXPECT_EQ(run({ "--out", "dir", "--frobnicate", "x.wav" }, out, err), 2);
    EXPECT_NE(err.find("usage"), std::string::npos);
    EXPECT_TRUE(out.empty());
}
