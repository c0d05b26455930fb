#include "JackLibraryMessages.h"

#include <dlfcn.h>
#include <initializer_list>

namespace
{
void ignoreMessage (const char*) {}
} // namespace

void silenceJackLibraryMessages()
{
    // JUCE loads the library the same way; it stays loaded, so the handlers stay valid.
    void* library = dlopen ("libjack.so.0", RTLD_LAZY);
    if (library == nullptr)
        return;

    using SetHandler = void (*) (void (*) (const char*));
    for (const char* name : { "jack_set_error_function", "jack_set_info_function" })
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (library, name)))
            setHandler (ignoreMessage);
}
