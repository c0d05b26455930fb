// The port box lists the MIDI stage's devices and replaces its open device through the stage's hand-over.
#include "MidiPanelFixture.h"

using namespace juce;

namespace
{
// Lists devices that never open (unplugged since the list was taken, or held by another program).
class UnopenableDevices final : public MidiOutputPortFactory
{
public:
    // A single name, so the box holds only that device at id 2 after No Output.
    StringArray listDeviceNames() override { return { "Gone" }; }
    // Every open fails, whatever index is asked for.
    std::unique_ptr<MidiOutputPort> openPort (int) override { return nullptr; }
};

// Flattens a box into "id=text" entries so a whole item list can be compared as one string.
StringArray itemsOf (ComboBox& b)
{
    StringArray items;
    for (int i = 0; i < b.getNumItems(); ++i)
        items.add (String (b.getItemId (i)) + "=" + b.getItemText (i));
    return items;
}
} // namespace

TEST_F (MidiPanelTest, PortBoxListsNoOutputThenTheDevicesAndStartsWithNothingSelected)
{
    openPanel();
    auto& ports = box ("midiPortBox");
    // No Output is id 1 and device index i is id i + 2; for example, Port B at index 1 is id 3.
    EXPECT_EQ (itemsOf (ports).joinIntoString (" "), "1=No Output 2=Port A 3=Port B");
    EXPECT_EQ (ports.getSelectedId(), 0);
    EXPECT_EQ (ports.getTextWhenNothingSelected(), "Select port..");
    EXPECT_FALSE (processor->midiBackend->hasOpenMidiOutput());
}

TEST_F (MidiPanelTest, PortBoxHoldsOnlyNoOutputWithoutDevices)
{
    useDevices ({});
    openPanel();
    EXPECT_EQ (itemsOf (box ("midiPortBox")).joinIntoString (" "), "1=No Output");
}

TEST_F (MidiPanelTest, ChoosingAPortOpensThatDeviceAndNoOutputClosesIt)
{
    // Each row gives an id and the device index it must open, with -1 for none; ids repeat, so a
    // reopen after a close and a second close are covered.
    const struct { int id; int device; } choices[] = {
        { 3, 1 }, { 2, 0 }, { 1, -1 }, { 3, 1 }, { 1, -1 },
    };
    openPanel();
    auto& ports = box ("midiPortBox");

    // A fresh note number each pass lets the last sent message be told apart from earlier ones.
    int note = 40;
    for (const auto& choice : choices)
    {
        SCOPED_TRACE ("id " + String (choice.id));
        ports.setSelectedId (choice.id);   // as a menu choice: notified asynchronously
        deliverEchoes();

        EXPECT_EQ (processor->midiBackend->hasOpenMidiOutput(), choice.device >= 0);
        // openPorts never reaching 2 when moving straight from id 3 to id 2 shows that the old
        // device is gone before the new one counts.
        EXPECT_EQ (devices->openPorts.load(), choice.device >= 0 ? 1 : 0);   // the previous device was closed

        const auto sentBefore = devices->sent().size();
        playNote (++note);
        const auto sent = devices->sent();
        // With no device open, the note still passes through the stage, but nothing reaches a
        // device.
        if (choice.device < 0)
        {
            EXPECT_EQ (sent.size(), sentBefore);
        }
        else
        {
            ASSERT_EQ (sent.size(), sentBefore + 1);
            EXPECT_EQ (sent.back().deviceIndex, choice.device);
            EXPECT_EQ (sent.back().message.getNoteNumber(), note);
        }
        EXPECT_EQ (ports.getSelectedId(), choice.id);
    }
    // sendsToDeadPort counts sends to a closed device; none may occur across all the switches.
    EXPECT_EQ (devices->sendsToDeadPort.load(), 0);
}

TEST_F (MidiPanelTest, ANewPanelShowsNothingSelectedAndLeavesTheOpenDeviceAlone)
{
    openPanel();
    box ("midiPortBox").setSelectedId (2);
    deliverEchoes();
    ASSERT_TRUE (processor->midiBackend->hasOpenMidiOutput());

    panel.reset();   // the editor closes: the device stays open
    EXPECT_TRUE (processor->midiBackend->hasOpenMidiOutput());

    openPanel();
    // A new panel does not show the device that is already open: nothing is selected and the text
    // is empty while device 0 stays open.
    EXPECT_EQ (box ("midiPortBox").getSelectedId(), 0);
    EXPECT_EQ (box ("midiPortBox").getText(), "");
    EXPECT_TRUE (processor->midiBackend->hasOpenMidiOutput());
    EXPECT_EQ (devices->openPorts.load(), 1);
}

TEST_F (MidiPanelTest, ADeviceThatWillNotOpenShowsNoOutput)
{
    // The stage is replaced before the panel opens, so the box lists Gone at id 2.
    processor->midiBackend = std::make_unique<MIDI_Backend> (std::make_unique<UnopenableDevices>());
    openPanel();
    auto& ports = box ("midiPortBox");

    ports.setSelectedId (2);
    deliverEchoes();

    EXPECT_FALSE (processor->midiBackend->hasOpenMidiOutput());
    // When the open fails, the box falls back to id 1 rather than keeping the failed choice.
    EXPECT_EQ (ports.getSelectedId(), 1);
    EXPECT_EQ (ports.getText(), "No Output");
}
