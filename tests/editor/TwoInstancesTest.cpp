// Two plug-in instances in one host, both editors open: whichever instance the host closes first, the
// other's editor keeps drawing with our look-and-feel, and once the last has gone JUCE's own default is
// back with nothing of ours left behind (also run under valgrind, see CMakeLists.txt).
#include "PostedMessages.h"
#include "TemporaryHome.h"
#include "TovraAudioProcessor.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
bool defaultIsOurs() { return dynamic_cast<tovra_lookandfeel*> (&LookAndFeel::getDefaultLookAndFeel()) != nullptr; }

struct Instance
{
    Instance()
        : processor (std::make_unique<TovraAudioProcessor>()),
          editor (processor->createEditorIfNeeded())
    {
    }

    // As a host closes a plug-in: the editor first.
    void close()
    {
        editor.reset();
        processor.reset();
    }

    std::unique_ptr<TovraAudioProcessor> processor;
    std::unique_ptr<AudioProcessorEditor> editor;
};
} // namespace

TEST (TwoInstances, TheEditorLeftOpenKeepsOurLookWhicheverClosesFirst)
{
    ScopedJuceInitialiser_GUI gui;
    tovra_test::TemporaryHome home;
    auto* const stock = &LookAndFeel::getDefaultLookAndFeel();
    ASSERT_FALSE (defaultIsOurs());

    for (const int closedFirst : { 0, 1 })
    {
        SCOPED_TRACE ("instance " + std::to_string (closedFirst) + " closed first");
        Instance instances[2];
        deliverPostedMessages();
        const int other = 1 - closedFirst;
        auto& editor = *instances[other].editor;
        const auto before = uitest::painted (editor);

        instances[closedFirst].close();
        deliverPostedMessages();
        EXPECT_TRUE (defaultIsOurs());
        EXPECT_EQ (&editor.getLookAndFeel(), &LookAndFeel::getDefaultLookAndFeel());
        const auto after = uitest::painted (editor);
        EXPECT_TRUE (uitest::sameImage (after, before)) << "the editor left open draws differently";
        uitest::saveReference (after, "editor-open-after-instance-" + String (closedFirst) + "-closed");

        instances[other].close();
        EXPECT_EQ (&LookAndFeel::getDefaultLookAndFeel(), stock);
    }

    // Whatever draws now finds JUCE's own look, and nothing of ours.
    Slider knob (Slider::RotaryVerticalDrag, Slider::TextBoxBelow);
    TextButton button ("Play");
    for (Component* c : std::initializer_list<Component*> { &knob, &button })
    {
        c->setBounds (0, 0, 80, 80);
        EXPECT_EQ (&c->getLookAndFeel(), stock);
        uitest::painted (*c);
    }
}

// A host may open the second instance after the first has gone, or only one at a time: each processor
// installs our look while it lives.
TEST (TwoInstances, EachNewInstanceInstallsOurLookAgain)
{
    ScopedJuceInitialiser_GUI gui;
    tovra_test::TemporaryHome home;
    auto* const stock = &LookAndFeel::getDefaultLookAndFeel();

    for (int round = 0; round < 2; ++round)
    {
        Instance instance;
        EXPECT_TRUE (defaultIsOurs());
        instance.close();
        EXPECT_EQ (&LookAndFeel::getDefaultLookAndFeel(), stock);
    }

    // Something else made the default meanwhile: a new instance installs ours again, and the last one
    // to go leaves that other default alone.
    LookAndFeel_V2 hostLook;
    Instance first;
    LookAndFeel::setDefaultLookAndFeel (&hostLook);
    Instance second;
    EXPECT_TRUE (defaultIsOurs());
    LookAndFeel::setDefaultLookAndFeel (&hostLook);
    first.close();
    second.close();
    EXPECT_EQ (&LookAndFeel::getDefaultLookAndFeel(), &hostLook);
    LookAndFeel::setDefaultLookAndFeel (nullptr);
}
