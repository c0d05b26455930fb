// Creates the window-manager atoms on the X display and exits. On a virtual display started with
// -noreset they stay for every later client.
#include "WindowManagerAtoms.h"

int main()
{
    primeWindowManagerAtoms();
    return 0;
}
