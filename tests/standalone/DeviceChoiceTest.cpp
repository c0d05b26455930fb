// The device choice at start, against stub device types named like this platform's.
#include "DeviceChoice.h"
#include "StubAudioDevices.h"

#include <gtest/gtest.h>

using tovra_test::StubDeviceType;

namespace
{
struct TypeSpec { juce::String name; juce::StringArray outputs, inputs; juce::Array<double> rates { 44100.0, 48000.0 }; };

struct Case
{
    const char* what;
    std::vector<TypeSpec> types;
    juce::String expectedType;   // empty: the type opened at start stays
};
}

// Each row registers its stub types in list order, so the first row shows that JACK wins even when
// ALSA comes first, and the second that a JACK type with inputs only loses to ALSA.
TEST (DeviceChoice, PrefersJackThenAlsaEachOnlyWithAnOutputDevice)
{
    const Case cases[] = {
        { "both with outputs, ALSA listed first", { { "ALSA", { "hw:0" }, { "hw:0" } }, { "JACK", { "system" }, { "system" } } }, "JACK" },
        { "JACK with inputs only",                { { "JACK", {}, { "system" } }, { "ALSA", { "hw:0" }, {} } }, "ALSA" },
        { "neither has outputs",                  { { "JACK", {}, { "system" } }, { "ALSA", {}, {} }, { "Other", { "out" }, {} } }, "" },
        { "names compare case-sensitively",       { { "jack", { "system" }, {} }, { "ALSA", { "hw:0" }, {} } }, "ALSA" },
        { "only another type",                    { { "Other", { "out" }, {} } }, "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh manager for each row keeps the types added by one row out of the next.
        juce::AudioDeviceManager manager;
        for (auto& t : c.types)
            manager.addAudioDeviceType (std::make_unique<StubDeviceType> (t.name, t.outputs, t.inputs, t.rates));

        manager.initialise (2, 2, nullptr, true);
        const auto before = manager.getCurrentAudioDeviceType();
        // The setup is taken here so that rows expecting no change can show that no device was
        // reopened either.
        const auto setupBefore = manager.getAudioDeviceSetup();

        selectPreferredDeviceType (manager);

        if (c.expectedType.isEmpty())
        {
            EXPECT_EQ (manager.getCurrentAudioDeviceType(), before);
            EXPECT_EQ (manager.getAudioDeviceSetup(), setupBefore);
        }
        else
        {
            EXPECT_EQ (manager.getCurrentAudioDeviceType(), c.expectedType);
            ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
            // Both values come from the choice: 44100 is in each stub's default rate list, and 128
            // is the buffer size it asks for.
            EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), 44100.0);
            EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 128);
        }
    }
}

// The only rate offered is 48000, so the device stays at 48000 while the buffer size is still set
// to 128.
TEST (DeviceChoice, DeviceWithout44100KeepsTheNearestRate)
{
    juce::AudioDeviceManager manager;
    manager.addAudioDeviceType (std::make_unique<StubDeviceType> ("JACK", juce::StringArray ("system"),
                                                                  juce::StringArray(), juce::Array<double> { 48000.0 }));
    manager.initialise (2, 2, nullptr, true);
    selectPreferredDeviceType (manager);

    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 128);
}

TEST (DeviceChoice, SearchRescansEveryTypeUpToTheOneFound)
{
    // The array owns the stubs, so the raw pointers below stay valid until the test ends.
    juce::OwnedArray<juce::AudioIODeviceType> types;
    auto* a      = new StubDeviceType ("ALSA", { "hw:0" }, {});
    auto* silent = new StubDeviceType ("JACK", {}, { "system" });
    auto* found  = new StubDeviceType ("JACK", { "system" }, {});
    auto* after  = new StubDeviceType ("Other", { "out" }, {});
    for (auto* t : { a, silent, found, after })
        types.add (t);

    // `silent` carries the name JACK but lists no outputs, so the search scans it, moves past it
    // and stops at `found`; `after` is never scanned.
    EXPECT_EQ (findDeviceTypeWithOutputs ("JACK", types), found);
    EXPECT_EQ (a->scans, 1);
    EXPECT_EQ (silent->scans, 1);
    EXPECT_EQ (found->scans, 1);
    EXPECT_EQ (after->scans, 0);

    // With no match the search scans every type, so `after` is scanned once and the result is
    // nullptr.
    EXPECT_EQ (findDeviceTypeWithOutputs ("ASIO", types), nullptr);
    EXPECT_EQ (after->scans, 1);
}
