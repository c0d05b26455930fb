// Runs the standalone tests with JUCE's message thread and GUI set up, as in the program.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowManagerAtoms.h"

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Run JUCE as the program runs it: as a standalone application, which makes JUCE set Xlib up for
    // threads and ignore X errors about windows of other processes that vanish (tests share a display).
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    primeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
