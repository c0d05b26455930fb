#pragma once
// How a request to quit reaches the program. A plug-in scan must not have the message loop stopped under
// it: the scan needs the loop to finish the plug-in it is trying, and would wait for good. A request that
// arrives during a scan stops the scan after that plug-in instead, and the quit follows once the scan has
// returned; when the plug-in never returns, the process ends without it (ScanInterruption.h). Once the
// quit is under way, a quit signal ends the program at once (QuitSignals.h).

/** The close button and the system's request to quit. Message thread. */
void requestQuit();

/** The quit signals. Any thread: a running scan hears of the request at once, even while the message
    thread is held up inside a plug-in; the quit itself is passed to the message thread. */
void requestQuitFromAnyThread();
