#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include "platform/accessibility/ThreadConnections.h"

#include <dlfcn.h>

namespace tollix::platform {

namespace {

thread_local GMainContext *t_ownContext = nullptr;

using SetUpConnection = void (*)(DBusConnection *, GMainContext *);

SetUpConnection librarySetUp()
{
    static const auto setUp = reinterpret_cast<SetUpConnection>(
        dlsym(RTLD_NEXT, "atspi_dbus_connection_setup_with_g_main"));
    return setUp;
}

} // namespace

void serveOwnConnectionsOn(GMainContext *context)
{
    t_ownContext = context;
}

} // namespace tollix::platform

// Stands in for the library's own function, which the library itself calls
// through the dynamic linker: a connection set up on a thread that serves
// its own context goes to that context rather than the default one, then
// the library's function does the rest.
extern "C" void atspi_dbus_connection_setup_with_g_main(DBusConnection *connection,
                                                        GMainContext *context)
{
    using namespace tollix::platform;
    if (t_ownContext && (!context || context == g_main_context_default()))
        context = t_ownContext;
    if (const SetUpConnection setUp = librarySetUp())
        setUp(connection, context);
}
