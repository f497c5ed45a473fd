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
  accessible-tree.py shapes A11Y-ADDRESS PID DISPLAY SCALE
      listens, as a screen reader does, for children added to the drawing area; drags a shape of
      every kind and colour with xdotool on DISPLAY, where the program runs at SCALE, each after a
      click that adds no figure; then requires one child announced for each drag and none for a
      click, and the area's children to be the shapes in order: each an image named by its colour
      and kind, described by its size and place, its extents its box on screen
Exit status 0 when it holds, 1 with one line on stderr for each thing that does not, the tree after.
"""

import math
import os
import subprocess
import sys
import time

import dbus

TITLE = "Pellandor - Shapes"
AREA = "Drawing area"
ACCESSIBLE = "org.a11y.atspi.Accessible"
COMPONENT = "org.a11y.atspi.Component"
TEXT = "org.a11y.atspi.Text"
EVENTS = "org.a11y.atspi.Event.Object"
SCREEN, WINDOW = 0, 1
# AT-SPI's number for an image, which a screen reader goes by; Qt names the role "graphic".
ROLE_IMAGE = 27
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
        self.obj = obj

    def description(self):
        return str(self.obj.Get(ACCESSIBLE, "Description", dbus_interface="org.freedesktop.DBus.Properties",
                                timeout=CALL_TIMEOUT))

    def extents(self, coords=SCREEN):
        return tuple(int(v) for v in self.obj.GetExtents(dbus.UInt32(coords), dbus_interface=COMPONENT,
                                                         timeout=CALL_TIMEOUT))

    def __str__(self):
        return f'{self.role} "{self.label}"'


def text_of(node):
    """The whole of a node's text, or None where it offers none."""
    try:
        count = int(node.obj.Get(TEXT, "CharacterCount", dbus_interface="org.freedesktop.DBus.Properties",
                                 timeout=CALL_TIMEOUT))
        return str(node.obj.GetText(0, count, dbus_interface=TEXT, timeout=CALL_TIMEOUT))
    except dbus.exceptions.DBusException:
        return None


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
        if not any(n.label == TITLE for n, d in tree if d == 1) or not any(n.label.startswith(AREA) for n, _ in tree):
            return None
        return app, tree

    app, tree = until(f'the application of process {pid} showing "{TITLE}" and "{AREA}"', shown)
    problems = []
    window = next(n for n, d in tree if d == 1 and n.label == TITLE)
    if window.role != "frame":
        problems.append(f'the window "{TITLE}" has the role {window.role}, not frame')
    # A reader takes any frame for a window: there must be just the one.
    frames = [str(n) for n, d in tree if n.role == "frame" and d > 1]
    if frames:
        problems.append(f"objects inside the window have the window's role: {', '.join(frames)}")
    inside = below(bus, window)
    areas = [n for n, _ in inside if n.label.startswith(AREA)]
    if not areas:
        problems.append(f'no object named "{AREA}" is below the window "{TITLE}"')
    elif not any(a.role == "canvas" for a in areas):
        problems.append(f'the object named "{AREA}" has the role {", ".join(a.role for a in areas)}, not canvas')
    if not any(n.role == "tool bar" for n, _ in inside):
        problems.append("the bar above the drawing is no tool bar")
    # Each list reads its value as its text, which is what a reader speaks of a list.
    values = [text_of(n) for n, _ in inside if n.role == "combo box"]
    if values != ["Ellipse", "Red"]:
        problems.append(f"the lists read {values}, not the values they show, ['Ellipse', 'Red']")
    if problems:
        fail(problems + [f"the tree of {app}:"] + ["  " * d + str(n) for n, d in tree])
    print(f'{app}: its window is the one frame, "{TITLE}", with a tool bar, lists that read their values, '
          f'and a canvas "{AREA}" below it')


# Where the drawing area stands in the window, in logical pixels: below the bar.
AREA_IN_WINDOW = (0, 33)
# The program's lists, in order, and how a shape's name says its kind.
KINDS = ["Ellipse", "Rectangle"]
COLOURS = ["Red", "Green", "Blue", "Black"]


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display}, check=True,
                          capture_output=True, text=True, timeout=CALL_TIMEOUT).stdout


def window_geometry(display, pid):
    ids = xdotool(display, "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", f"^{TITLE}$").split()
    if not ids:
        return None
    shell = dict(line.split("=", 1) for line in xdotool(display, "getwindowgeometry", "--shell", ids[0]).split())
    return int(shell["X"]), int(shell["Y"]), int(shell["WIDTH"]), int(shell["HEIGHT"])


def register_listener(bus, event):
    """Asks the registry to have applications send event, as a screen reader's listener does."""
    registry = bus.get_object(REGISTRY, "/org/a11y/atspi/registry", introspect=False)
    try:
        registry.RegisterEvent(event, dbus.Array([], signature="s"), "", dbus_interface=REGISTRY,
                               timeout=CALL_TIMEOUT)
    except dbus.exceptions.DBusException:
        registry.RegisterEvent(event, dbus_interface=REGISTRY, timeout=CALL_TIMEOUT)


def shapes(bus, pid, display, scale):
    from gi.repository import GLib

    heard = []  # (member, kind, path) of each event the canvas sends, in order
    bus.add_signal_receiver(lambda kind, *_, path=None, member=None: heard.append((member, str(kind), path)),
                            dbus_interface=EVENTS, path_keyword="path", member_keyword="member")
    for event in ("object:children-changed", "object:property-change:accessible-name"):
        register_listener(bus, event)
    context = GLib.MainContext.default()

    def pump(seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.02)

    def found():
        app = application_of(bus, pid)
        if app is None:
            return None
        tree = below(bus, app)
        frame = next((n for n, d in tree if d == 1 and n.label == TITLE), None)
        canvas = next((n for n, _ in tree if n.role == "canvas" and n.label.startswith(AREA)), None)
        geometry = window_geometry(display, pid)
        return (frame, canvas, geometry) if frame and canvas and geometry else None

    frame, canvas, geometry = until(f'the window of process {pid} with its "{AREA}"', found)
    problems = []
    if canvas.label != f"{AREA}, no shapes":
        problems.append(f'the empty area is named "{canvas.label}", not "{AREA}, no shapes"')
    # The bridge must give every place in the screen's own pixels, as the X server does.
    frame_box = frame.extents()
    if frame_box != geometry:
        # Every place below is found from the bridge's: none can be right.
        fail([f"the bridge gives the window as {frame_box}, the X server as {geometry}: not the "
              f"screen's pixels at scale {scale}"])
    print(f"at scale {scale}, the bridge gives the window as {frame_box}, the X server as {geometry}")
    # The bar, the lists and the drawing area at their designed places in the window, each scaled; the
    # bar as wide as the window, the area as wide and all the rest of its height.
    inside = [n for n, _ in below(bus, frame)]
    bars = [n for n in inside if n.role == "tool bar"]
    lists = [n for n in inside if n.role == "combo box"]
    designed = [(bars[:1], (0, 0, None, 33)), (lists[:1], (120, 6, 145, 21)), (lists[1:2], (336, 6, 145, 21)),
                ([canvas], (0, 33, None, None))]
    for found, (x, y, w, h) in designed:
        top = frame_box[1] + math.floor(y * scale + 0.5)
        want = (frame_box[0] + math.floor(x * scale + 0.5), top,
                frame_box[2] if w is None else math.floor(w * scale + 0.5),
                frame_box[1] + frame_box[3] - top if h is None else math.floor(h * scale + 0.5))
        seen = found[0].extents() if found else None
        if seen != want:
            problems.append(f"the {found[0] if found else 'missing object'} is at {seen} on the screen, not {want}")
    area = canvas.extents()

    # Places are counted from the window's, which stands on a whole logical pixel: the area's own pixel
    # edge v lands on the screen pixel nearest it, a half up.
    def edge(v, axis):
        return frame_box[axis] + math.floor((AREA_IN_WINDOW[axis] + v) * scale + 0.5)

    def on_screen(x, y):
        """The screen pixel under the middle of the area's own pixel (x, y)."""
        return tuple(frame_box[axis] + math.floor((AREA_IN_WINDOW[axis] + v + 0.5) * scale)
                     for axis, v in enumerate((x, y)))

    cases = [(k, c) for k in range(len(KINDS)) for c in range(len(COLOURS))]
    drawn = []
    xdotool(display, "mousemove", *map(str, on_screen(area[2] / scale - 5, area[3] / scale - 5)))
    pump(0.5)
    for number, (kind, colour) in enumerate(cases):
        for index in (kind, colour):
            xdotool(display, "key", "Home", *(["Down"] * index), "Tab")
        left, top = 10 + 62 * number, 20 + 9 * number
        right, bottom = left + 40 + number, top + 30 + 2 * number
        # Every other drag from its far corner: the box is the same either way.
        start, end = ((left, top), (right, bottom)) if number % 2 == 0 else ((right, bottom), (left, top))
        if number > 0:
            # A click adds a shape with no pixels: the repaint after it draws what was drawn before.
            xdotool(display, "mousemove", *map(str, on_screen(*start)), "click", "1")
        heard.clear()
        xdotool(display, "mousemove", *map(str, on_screen(*start)), "mousedown", "1",
                "mousemove", *map(str, on_screen(*end)), "mouseup", "1")
        drawn.append((f"{COLOURS[colour]} {KINDS[kind].lower()}",
                      f"{right - left} by {bottom - top} pixels at {left}, {top}",
                      (edge(left, 0), edge(top, 1), edge(right, 0) - edge(left, 0), edge(bottom, 1) - edge(top, 1))))
        deadline = time.monotonic() + DEADLINE
        while not any(m == "ChildrenChanged" for m, _, _ in heard) and time.monotonic() < deadline:
            pump(0.05)
        pump(0.3)
        told = [(m, k) for m, k, p in heard if p == canvas.path]
        if told != [("ChildrenChanged", "add"), ("PropertyChange", "accessible-name")]:
            problems.append(f"drag {number + 1} and the click before it told {told}, not one child added "
                            f"and the name changed")
    now = Node(bus, canvas.name, canvas.path)
    if now.label != f"{AREA}, {len(drawn)} shapes":
        problems.append(f'the area is named "{now.label}", not "{AREA}, {len(drawn)} shapes"')
    children = [Node(bus, n, p) for n, p in now.children]
    if len(children) != len(drawn):
        problems.append(f"the area has {len(children)} children, not the {len(drawn)} shapes drawn")
    for number, (child, (name, description, box)) in enumerate(zip(children, drawn)):
        role = int(child.obj.GetRole(dbus_interface=ACCESSIBLE, timeout=CALL_TIMEOUT))
        seen = (role, child.label, child.description(), child.extents())
        if seen != (ROLE_IMAGE, name, description, box):
            problems.append(f"child {number}: {seen}, not {(ROLE_IMAGE, name, description, box)}")
    if problems:
        fail(problems)
    print(f"{len(drawn)} shapes told, one child added for each drag and nothing for each click, at scale {scale}")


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
    elif what == "shapes" and len(argv) == 6:
        from dbus.mainloop.glib import DBusGMainLoop
        bus = dbus.bus.BusConnection(address, mainloop=DBusGMainLoop())
        shapes(bus, int(argv[3]), argv[4], float(argv[5]))
    else:
        fail([__doc__.strip()])


if __name__ == "__main__":
    main(sys.argv)
