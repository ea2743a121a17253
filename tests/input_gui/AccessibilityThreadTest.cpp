// AT-SPI and D-Bus come first: GLib names members "signals", which Qt's
// keywords would otherwise rewrite.
#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include "platform/accessibility/AccessibilityClient.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

using namespace tollix::platform;

namespace {

using namespace std::chrono_literals;

// Runs job on the accessibility thread and waits, without serving this
// thread's events, until it is done.
template<class T> T onAccessibilityThread(std::function<T()> job)
{
    auto promise = std::make_shared<std::promise<T>>();
    auto result = promise->get_future();
    AccessibilityClient::shared().async([promise, job] { promise->set_value(job()); });
    EXPECT_EQ(result.wait_for(60s), std::future_status::ready);
    return result.get();
}

struct PendingAnswer
{
    std::promise<void> answered;
};

} // namespace

// The accessibility library hands the connections it opens to the default
// GLib context, which the main thread serves. One opened on the
// accessibility thread must be served there alone: here the main thread
// serves nothing while it waits, so an answer only comes if the
// accessibility thread reads it.
TEST(AccessibilityThread, ServesTheConnectionsTheLibraryOpensOnIt)
{
    auto pending = std::make_shared<PendingAnswer>();
    auto answered = pending->answered.get_future();
    DBusConnection *bus = onAccessibilityThread<DBusConnection *>([pending]() -> DBusConnection * {
        DBusError error;
        dbus_error_init(&error);
        DBusConnection *connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        dbus_error_free(&error);
        if (!connection)
            return nullptr;
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
        atspi_dbus_connection_setup_with_g_main(connection, g_main_context_default());
        DBusMessage *call = dbus_message_new_method_call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId");
        DBusPendingCall *reply = nullptr;
        dbus_connection_send_with_reply(connection, call, &reply, 30'000);
        dbus_message_unref(call);
        if (reply) {
            dbus_pending_call_set_notify(
                reply,
                [](DBusPendingCall *call, void *data) {
                    (*static_cast<std::shared_ptr<PendingAnswer> *>(data))->answered.set_value();
                    dbus_pending_call_unref(call);
                },
                new std::shared_ptr<PendingAnswer>(pending),
                [](void *data) { delete static_cast<std::shared_ptr<PendingAnswer> *>(data); });
        }
        return connection;
    });
    ASSERT_NE(bus, nullptr) << "no session bus";

    EXPECT_EQ(answered.wait_for(30s), std::future_status::ready)
        << "the answer was left to the main thread's context";

    onAccessibilityThread<bool>([bus] {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        return true;
    });
}
