#!/usr/bin/env python3
"""The program as an assistive technology reads it over the accessibility bus (AT-SPI).

Usage:
  accessible-tree.py bus SESSION-ADDRESS
      waits until the session bus offers the accessibility bus, and prints that bus's address
  accessible-tree.py registry A11Y-ADDRESS PID
      waits until process PID holds the registry's name on the accessibility bus
  accessible-tree.py check A11Y-ADDRESS PID
      waits until process PID's application shows its window and drawing area in the registry's
      tree, then requires the window, the application's child named after its title, to be a
      frame, and the drawing area below it to be a canvas
Exit status 0 when it holds, 1 with one line on stderr for each thing that does not, the tree after.
"""

import sys
import time

import dbus

TITLE = "Pellandor - Shapes"
AREA = "Drawing area"
ACCESSIBLE = "org.a11y.atspi.Accessible"
REGISTRY = "org.a11y.atspi.Registry"
ROOT = "/org/a11y/atspi/accessible/root"
# Qt answers from its event loop, so a call may wait behind a paint, never for long.
CALL_TIMEOUT = 5
DEADLINE = 30
# Bounds on the walk, so that a tree that leads back into itself cannot hang the run.
DEPTH, OBJECTS = 12, 2000


def fail(lines):
    for line in lines:
        print(line, file=sys.stderr)
    sys.exit(1)


def until(what, probe):
    """What probe returns once it is not None, polling until the deadline."""
    deadline = time.monotonic() + DEADLINE
    while True:
        try:
            found = probe()
        except dbus.exceptions.DBusException as error:
            found, last = None, error.get_dbus_message()
        else:
            last = None
        if found is not None:
            return found
        if time.monotonic() > deadline:
            fail([f"{what} did not happen within {DEADLINE}s" + (f" (last: {last})" if last else "")])
        time.sleep(0.1)


def owner_pid(bus, name):
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus", introspect=False)
    return int(daemon.GetConnectionUnixProcessID(name, dbus_interface="org.freedesktop.DBus",
                                                 timeout=CALL_TIMEOUT))


class Node:
    def __init__(self, bus, name, path):
        self.name, self.path = str(name), str(path)
        obj = bus.get_object(self.name, self.path, introspect=False)
        self.role = str(obj.GetRoleName(dbus_interface=ACCESSIBLE, timeout=CALL_TIMEOUT))
        self.label = str(obj.Get(ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties",
                                 timeout=CALL_TIMEOUT))
        self.children = obj.GetChildren(dbus_interface=ACCESSIBLE, timeout=CALL_TIMEOUT)

    def __str__(self):
        return f'{self.role} "{self.label}"'


def application_of(bus, pid):
    registry = Node(bus, REGISTRY, ROOT)
    for name, path in registry.children:
        if owner_pid(bus, name) == pid:
            return Node(bus, name, path)
    return None


def below(bus, top):
    """Every object under top, each with its depth, top first."""
    found, todo, seen = [], [(top, 0)], set()
    while todo and len(found) < OBJECTS:
        node, depth = todo.pop()
        if (node.name, node.path) in seen:
            continue
        seen.add((node.name, node.path))
        found.append((node, depth))
        if depth < DEPTH:
            todo.extend((Node(bus, n, p), depth + 1) for n, p in reversed(node.children))
    return found


def check(bus, pid):
    def shown():
        app = application_of(bus, pid)
        if app is None:
            return None
        tree = below(bus, app)
        if not any(n.label == TITLE for n, d in tree if d == 1) or not any(n.label == AREA for n, _ in tree):
            return None
        return app, tree

    app, tree = until(f'the application of process {pid} showing "{TITLE}" and "{AREA}"', shown)
    problems = []
    window = next(n for n, d in tree if d == 1 and n.label == TITLE)
    if window.role != "frame":
        problems.append(f'the window "{TITLE}" has the role {window.role}, not frame')
    areas = [n for n, _ in below(bus, window) if n.label == AREA]
    if not areas:
        problems.append(f'no object named "{AREA}" is below the window "{TITLE}"')
    elif not any(a.role == "canvas" for a in areas):
        problems.append(f'the object named "{AREA}" has the role {", ".join(a.role for a in areas)}, not canvas')
    if problems:
        fail(problems + [f"the tree of {app}:"] + ["  " * d + str(n) for n, d in tree])
    print(f'{app}: its window is a frame "{TITLE}", with a canvas "{AREA}" below it')


def main(argv):
    if len(argv) < 3:
        fail([__doc__.strip()])
    what, address = argv[1], argv[2]
    bus = dbus.bus.BusConnection(address)
    if what == "bus" and len(argv) == 3:
        a11y = bus.get_object("org.a11y.Bus", "/org/a11y/bus", introspect=False)
        print(until("the session bus offering the accessibility bus",
                    lambda: str(a11y.GetAddress(dbus_interface="org.a11y.Bus", timeout=CALL_TIMEOUT))))
    elif what == "registry" and len(argv) == 4:
        pid = int(argv[3])
        until(f"process {pid} holding {REGISTRY}", lambda: True if owner_pid(bus, REGISTRY) == pid else None)
    elif what == "check" and len(argv) == 4:
        check(bus, int(argv[3]))
    else:
        fail([__doc__.strip()])


if __name__ == "__main__":
    main(sys.argv)
