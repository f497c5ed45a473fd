/*
 * Keeps Qt's X11 connection and libxcb's error test in two atomics, filled once by
 * FindX11Connection, so that X11ConnectionError can ask from another thread. Without xcb in Qt,
 * both functions are stubs.
 */
#include "forms/display/X11Connection.h"

#include "forms/display/LoadedXcb.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <atomic>

#if QT_CONFIG(xcb)
namespace {

using ConnectionTest = int (*)(xcb_connection_t*);
std::atomic<xcb_connection_t*> X11Connection;
std::atomic<ConnectionTest> X11ConnectionBroke;

} // namespace

void FindX11Connection() {
    const auto* X11 =
        qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (X11 == nullptr)
        return;
    X11ConnectionBroke = LoadedXcb<ConnectionTest>("xcb_connection_has_error");
    X11Connection = X11->connection();
}

int X11ConnectionError() {
    const ConnectionTest Test = X11ConnectionBroke;
    xcb_connection_t* const Connection = X11Connection;
    // Either pointer may still be null, for instance when libxcb's symbol was not found.
    return Test != nullptr && Connection != nullptr ? Test(Connection) : 0;
}
#else
void FindX11Connection() {}

int X11ConnectionError() {
    return 0;
}
#endif
