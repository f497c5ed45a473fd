#include "forms/session/SessionBus.h"

#include <dbus/dbus.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Connects and makes the first call, Hello, as Qt's connection will. The connection is a private one:
// the library's shared session connection, once made, would be the one that Qt is given. The call is
// made here rather than through dbus_bus_register(), which holds a lock of the whole library while it
// waits: a wait left to this thread would then hold back every later connection of the process.
void Ask(const std::string& Address) {
    DBusError Error;
    dbus_error_init(&Error);
    if (DBusConnection* Connection = dbus_connection_open_private(Address.c_str(), &Error)) {
        if (DBusMessage* Hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                              DBUS_INTERFACE_DBUS, "Hello")) {
            if (DBusMessage* Reply = dbus_connection_send_with_reply_and_block(Connection, Hello,
                                                                               DBUS_TIMEOUT_INFINITE, &Error))
                dbus_message_unref(Reply);
            dbus_message_unref(Hello);
        }
        dbus_connection_close(Connection);
        dbus_connection_unref(Connection);
    }
    dbus_error_free(&Error);
}

} // namespace

// What the asking thread shares with the question: the program may have gone on, and the asking thread
// ends later, or never.
struct BusQuestion::Asking {
    std::mutex Lock;
    std::condition_variable Done;
    bool Answered = false;
};

BusQuestion::BusQuestion(const std::string& Address, std::chrono::milliseconds Bound)
    : FDeadline(std::chrono::steady_clock::now() + Bound) {
    auto Shared = std::make_shared<Asking>();
    try {
        std::thread([Shared, Address] {
            Ask(Address);
            const std::lock_guard Hold(Shared->Lock);
            Shared->Answered = true;
            Shared->Done.notify_one();
        }).detach();
        FAsking = std::move(Shared);
    } catch (const std::system_error&) {
    }
}

BusAnswer BusQuestion::Answer() const {
    if (FAsking == nullptr)
        return BusAnswer::NotAsked;
    std::unique_lock Hold(FAsking->Lock);
    return FAsking->Done.wait_until(Hold, FDeadline, [&] { return FAsking->Answered; }) ? BusAnswer::Answered
                                                                                        : BusAnswer::Silent;
}

std::string SessionBusAddress() {
    if (const char* Address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return Address;
    const char* RuntimeFolder = std::getenv("XDG_RUNTIME_DIR");
    if (RuntimeFolder == nullptr)
        return {};
    const std::string Path = std::string(RuntimeFolder) + "/bus";
    struct stat Status {};
    if (lstat(Path.c_str(), &Status) != 0 || Status.st_uid != getuid() || !S_ISSOCK(Status.st_mode))
        return {};
    // Escaped by the library's own rule, so that a ',' or ';' in the folder's name stays in it.
    const std::unique_ptr<char, decltype(&dbus_free)> Escaped(dbus_address_escape_value(Path.c_str()),
                                                              dbus_free);
    if (Escaped == nullptr)
        throw std::bad_alloc();
    return std::string("unix:path=") + Escaped.get();
}
