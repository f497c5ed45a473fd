#!/usr/bin/env python3
"""What the screen reader Orca speaks of the program, read from Orca's debug log as Orca writes it.

Usage:
  spoken.py orca ORCA-SCRIPT DEBUG-LOG [ORCA-OPTION...]
      runs Orca's own script ORCA-SCRIPT in this process, its debug log written into DEBUG-LOG line
      by line; run it with the interpreter that ORCA-SCRIPT names
  spoken.py scenarios
      prints the names of the scenarios, one a line
  spoken.py scenario NAME DEBUG-LOG PROGRAM PROGRAM-LOG SCALE
      waits until the Orca writing DEBUG-LOG is ready; starts PROGRAM at SCALE on $DISPLAY, its
      output in PROGRAM-LOG; waits until its window is active and Orca has spoken it; then plays
      scenario NAME, printing what Orca speaks after each step
Exit status 0 when the scenario was played, 1 with one line on stderr when a step could not be.
"""

import datetime
import os
import re
import runpy
import subprocess
import sys
import time

TITLE = "Pellandor - Shapes"
# The drawing area's top in the window, in the program's own pixels, below the top bar.
AREA_TOP = 33
# The last line Orca logs before it waits for events: from then on it hears what happens.
ORCA_READY = "ORCA: Starting registry"
ORCA_READY_TIMEOUT = 60
WINDOW_TIMEOUT = 30
# How long speech must pause before a step's speech is taken as whole.
QUIET = 0.5
STEP_TIMEOUT = 4
XDOTOOL_TIMEOUT = 10

# Every record of Orca's log starts with the time of day; a record's further lines are indented by the
# width of that stamp and its dash.
STAMPED = re.compile(r"^(\d\d:\d\d:\d\d\.\d{6}) - ")
CONTINUED = " " * 18
# The spoken text in quotes, then the voice when it is not the default one, then the voice's settings,
# alone or, for what flat review speaks, in a list.
SPEECH = re.compile(r"^SPEECH OUTPUT: '(?P<text>.*)'(?: voice=\w+)? ?(?:\{.*\}|\[\{.*\}\])?$", re.DOTALL)
# What mouse review took to be under the pointer, which tells why it said nothing.
REVIEWED = "MOUSE REVIEW: Object "


def fail(line):
    print(f"spoken.py: {line}", file=sys.stderr)
    sys.exit(1)


# --- Orca, as it is installed, with a log that can be read while it runs ---------------------------


def run_orca(script, debug_log, options):
    """Orca opens its debug log block-buffered and keeps the blocks while it waits for events, which
    neither python3 -u nor PYTHONUNBUFFERED changes: opened here line-buffered, each line is there
    once written. Orca's script then runs unchanged, without --debug-file, so it keeps this log."""
    from orca import debug

    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(debug_log, "w", buffering=1, encoding="utf-8")
    sys.argv = ["orca", *options]
    runpy.run_path(script, run_name="__main__")


# --- Orca's debug log ---------------------------------------------------------------------------------


class Entry:
    """One thing Orca logged that a scenario looks at: an utterance, or what mouse review found."""

    def __init__(self, stamp, text, spoken):
        self.stamp, self.text, self.spoken = stamp, text, spoken

    def seconds_after(self, moment):
        """Seconds from moment, a datetime, to when Orca logged it, by the log's time of day."""
        logged = datetime.datetime.strptime(self.stamp, "%H:%M:%S.%f")
        then = moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6
        now = logged.hour * 3600 + logged.minute * 60 + logged.second + logged.microsecond / 1e6
        # Across midnight the time of day starts again; an entry logged a moment before is negative.
        seconds = (now - then) % 86400
        return seconds - 86400 if seconds > 43200 else seconds

    def __str__(self):
        return f"'{self.text}'" if self.spoken else f"(mouse review: {self.text})"


class DebugLog:
    """Orca's debug log, read as it grows: each read gives the records completed since the last."""

    def __init__(self, path):
        self.path = path
        self._offset = 0
        # Bytes, so that a character only half written yet is not decoded.
        self._unfinished_line = b""
        self._record = None  # the last record's lines, which further lines may still continue

    def _new_lines(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self._offset)
                data = log.read()
        except FileNotFoundError:
            return []
        self._offset += len(data)
        lines = (self._unfinished_line + data).split(b"\n")
        self._unfinished_line = lines.pop()
        return [line.decode("utf-8", errors="replace") for line in lines]

    def records(self):
        """Each record ended since the last call, as (time stamp, text). A record ends where the next
        line is not a continuation of it, or where the log ends on a whole line: Orca writes a record
        of many lines at once, and only its last line break after it."""
        ended = []
        for line in self._new_lines():
            if self._record is not None and line.startswith(CONTINUED):
                self._record[1].append(line[len(CONTINUED):])
                continue
            self._end_record(ended)
            stamped = STAMPED.match(line)
            if stamped:
                self._record = (stamped.group(1), [line[stamped.end():]])
        if not self._unfinished_line:
            self._end_record(ended)
        return ended

    def _end_record(self, ended):
        if self._record is not None:
            ended.append((self._record[0], "\n".join(self._record[1])))
            self._record = None

    def entries(self):
        """What Orca spoke and what mouse review found, since the last call."""
        found = []
        for stamp, text in self.records():
            speech = SPEECH.match(text)
            if speech:
                found.append(Entry(stamp, speech.group("text"), spoken=True))
            elif text.startswith(REVIEWED):
                found.append(Entry(stamp, text[len(REVIEWED):], spoken=False))
        return found

    def wait_for(self, text, timeout):
        """Whether a record holding text ended within timeout; what was spoken meanwhile is kept."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if any(text in record for _, record in self.records()):
                return True
            time.sleep(0.05)
        return False


# --- The X display, through xdotool and xwininfo --------------------------------------------------------


def xdotool(*args, check=True):
    done = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=XDOTOOL_TIMEOUT)
    if check and done.returncode != 0:
        fail(f"xdotool {' '.join(map(str, args))} failed: {done.stderr.strip()}")
    return done.stdout


def window_of(pid):
    ids = xdotool("search", "--all", "--onlyvisible", "--pid", pid, "--name", f"^{TITLE}$", check=False).split()
    return int(ids[0]) if ids else None


def active_window():
    found = xdotool("getactivewindow", check=False).strip()
    return int(found) if found.isdigit() else None


def client_origin(window):
    """Where the window's inside starts on the screen. xdotool adds the window's place in the window
    manager's frame once more, so its figure is off by the frame's border and title bar."""
    shown = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, check=True,
                           timeout=XDOTOOL_TIMEOUT).stdout
    corner = dict(re.findall(r"Absolute upper-left (X|Y):\s+(-?\d+)", shown))
    return int(corner["X"]), int(corner["Y"])


def until(what, probe, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    fail(f"{what} did not happen within {timeout}s")


# --- The program and what is heard of it ------------------------------------------------------------


class Program:
    """The program in its window, and the screen point of each point of its drawing area."""

    def __init__(self, path, log_path, scale):
        self.scale = scale
        environment = {**os.environ, "QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                       "QT_SCALE_FACTOR": str(scale)}
        with open(log_path, "w") as log:
            self.process = subprocess.Popen([path], stdout=log, stderr=subprocess.STDOUT, env=environment)
        self.window = until(f'the program\'s window "{TITLE}" showing', self._shown_window, WINDOW_TIMEOUT)
        self.origin = None

    def _shown_window(self):
        if self.process.poll() is not None:
            fail(f"the program ended at start with status {self.process.returncode}")
        return window_of(self.process.pid)

    def wait_until_active(self):
        """Orca follows the window the window manager activates, and keys go there too."""
        until(f'the window "{TITLE}" becoming the active one', lambda: active_window() == self.window,
              WINDOW_TIMEOUT)
        self.origin = client_origin(self.window)

    def on_screen(self, x, y):
        """The screen point of the drawing area's point (x, y), in the program's own pixels."""
        left, top = self.origin
        return left + round(x * self.scale), top + round((AREA_TOP + y) * self.scale)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Listener:
    """Steps taken on the program, each with what Orca said after it."""

    def __init__(self, log):
        self.log = log
        self.heard = []  # (step's description, what Orca said after it), in order

    def heard_after(self, step, timeout=STEP_TIMEOUT):
        """Takes step, a function, then waits until Orca's speech has paused for QUIET seconds, or
        until timeout when it says nothing or does not pause; returns the texts Orca spoke since step
        began, in order."""
        return [entry.text for _, entry in self._logged_after(step, timeout) if entry.spoken]

    def _logged_after(self, step, timeout):
        """Each entry logged since step began, with the seconds from then. What Orca logged before
        is set aside, so that it is not taken for the step's."""
        self.log.entries()
        began, began_at = time.monotonic(), datetime.datetime.now()
        step()
        logged, last_spoken = [], None
        while time.monotonic() - began < timeout:
            new = self.log.entries()
            logged.extend(new)
            now = time.monotonic()
            if any(entry.spoken for entry in new):
                last_spoken = now
            elif last_spoken is not None and now - last_spoken >= QUIET:
                break
            time.sleep(0.05)
        logged.extend(self.log.entries())
        return [(entry.seconds_after(began_at), entry) for entry in logged]

    def take(self, description, step, timeout=STEP_TIMEOUT):
        """Takes the step, prints what Orca said after it and what mouse review found, and returns
        what Orca said."""
        logged = self._logged_after(step, timeout)
        said = [entry.text for _, entry in logged if entry.spoken]
        self.heard.append((description, said))
        print(f"== {description}")
        shown = None
        for seconds, entry in logged:
            # Mouse review looks again at each report of the pointer, finding the same each time.
            if entry.spoken or str(entry) != shown:
                print(f"   +{seconds:.3f}s {entry}")
            shown = None if entry.spoken else str(entry)
        if not said:
            print("   (Orca said nothing)")
        sys.stdout.flush()
        return said


# --- Steps ---------------------------------------------------------------------------------------------


def key(program, name):
    """A key pressed as on a keyboard, so it goes to the active window, which must be the program's."""

    def press():
        if active_window() != program.window:
            fail(f'the window "{TITLE}" is no longer the active one, so {name} would go elsewhere')
        xdotool("key", name)

    return press


def move(program, x, y):
    return lambda: xdotool("mousemove", *program.on_screen(x, y))


def drag(program, start, end):
    """A drag with the pointer passing halfway, as a hand does, so the program sees it move."""
    halfway = ((start[0] + end[0]) / 2, (start[1] + end[1]) / 2)
    return lambda: xdotool("mousemove", *program.on_screen(*start), "mousedown", "1",
                           "mousemove", *program.on_screen(*halfway),
                           "mousemove", *program.on_screen(*end), "mouseup", "1")


def click(program, x, y):
    return lambda: xdotool("mousemove", *program.on_screen(x, y), "click", "1")


class Expectations:
    """What a scenario requires of what Orca said, each miss a line of the failure."""

    def __init__(self, listener):
        self.listener = listener
        self.problems = []

    def said(self, description, step, wanted, unwanted=(), timeout=STEP_TIMEOUT):
        """Takes the step; every text of wanted, or pattern where it is one, must be among what Orca
        said, in that order, and no text of unwanted may be part of anything it said."""
        said = self.listener.take(description, step, timeout)
        found = iter(said)
        matches = lambda text, heard: text.fullmatch(heard) if isinstance(text, re.Pattern) else text == heard
        if not all(any(matches(text, heard) for heard in found) for text in wanted):
            self.problems.append(f"after {description}, Orca said {said}, not {list(wanted)} in that order")
        for text in unwanted:
            if any(text in heard for heard in said):
                self.problems.append(f"after {description}, Orca said {said}, with {text!r} in it")
        return said


def explore(program, listener):
    listener.take("key Tab", key(program, "Tab"))
    listener.take("key Down", key(program, "Down"))
    listener.take("key Down", key(program, "Down"))
    listener.take("key Tab", key(program, "Tab"))
    listener.take("drag from (30, 30) to (150, 110): a first shape", drag(program, (30, 30), (150, 110)))
    listener.take("drag from (100, 70) to (230, 160): a second shape over the first",
                  drag(program, (100, 70), (230, 160)))
    listener.take("mouse to (50, 45): the first shape only", move(program, 50, 45))
    listener.take("mouse to (210, 145): the second shape only", move(program, 210, 145))
    listener.take("mouse to (125, 95): where both shapes are", move(program, 125, 95))
    listener.take("mouse to (400, 250): no shape", move(program, 400, 250))
    listener.take("mouse to (50, 45): the first shape again", move(program, 50, 45))
    return []


def lists(program, listener):
    """Each list's value as it takes the focus, and each new value as an arrow key chooses it; where
    am I names the list's bar."""
    expect = Expectations(listener)
    expect.said("key Tab", key(program, "Tab"), ["Colour combo box.", "Red."])
    # Where am I: the list in its bar, which is no second window.
    expect.said("key KP_Enter", key(program, "KP_Enter"), ["tool bar Colour combo box.", "Red."], ["frame"])
    expect.said("key Down", key(program, "Down"), ["notification Green."])
    expect.said("key Down", key(program, "Down"), ["notification Blue."])
    expect.said("key Up", key(program, "Up"), ["notification Green."])
    expect.said("key Home", key(program, "Home"), ["notification Red."])
    expect.said("key Home again, which changes nothing", key(program, "Home"), [], ["notification"])
    expect.said("key Tab", key(program, "Tab"), ["Select a shape combo box.", "Ellipse."])
    expect.said("key End", key(program, "End"), ["notification Rectangle."])
    return expect.problems


def shapes(program, listener):
    """Each new shape said by name; under the pointer, the topmost shape with a pixel there."""
    expect = Expectations(listener)
    expect.said("drag from (30, 30) to (150, 110): a red ellipse", drag(program, (30, 30), (150, 110)),
                ["notification Red ellipse, 1 shape."])
    listener.take("key Down on the kind list", key(program, "Down"))
    listener.take("key Tab", key(program, "Tab"))
    listener.take("key Down on the colour list", key(program, "Down"))
    expect.said("drag from (230, 160) to (100, 70): a green rectangle over it",
                drag(program, (230, 160), (100, 70)), ["notification Green rectangle, 2 shapes."])
    expect.said("a click at (300, 40), which draws nothing", click(program, 300, 40), [], ["notification"])
    expect.said("mouse to (50, 70): the ellipse only", move(program, 50, 70), ["Red ellipse image."])
    expect.said("mouse to (125, 95): both, the rectangle on top", move(program, 125, 95),
                ["Green rectangle image."], ["Red ellipse"])
    expect.said("mouse to (140, 40): in the ellipse's box, outside its curve", move(program, 140, 40),
                ["Drawing area, 2 shapes canvas."], ["ellipse"])
    expect.said("mouse to (50, 70): the ellipse again", move(program, 50, 70), ["Red ellipse image."])
    # Flat review from the colour list: its line is the bar's, each list by its value, and the next line
    # reaches the drawing.
    expect.said("key KP_8, flat review's current line", key(program, "KP_8"),
                ["Select a shape Rectangle Colour Green"], ["frame"])
    expect.said("key KP_9, flat review's next line", key(program, "KP_9"),
                [re.compile(r".*(Red ellipse|Green rectangle).*")])
    return expect.problems


def quiet(log, seconds, limit):
    """Waits until Orca has logged nothing for seconds, at most limit; the seconds it took."""
    began = last = time.monotonic()
    while time.monotonic() - last < seconds and time.monotonic() - began < limit:
        if log.records():
            last = time.monotonic()
        time.sleep(0.05)
    return time.monotonic() - began


class Questions:
    """What the screen reader asks of the program over the accessibility bus, counted by method."""

    def __init__(self, path):
        self.path = path
        self.monitor = subprocess.Popen(
            ["dbus-monitor", "--address", os.environ["A11Y_BUS_ADDRESS"], "type='method_call'"],
            stdout=open(path, "w"), stderr=subprocess.DEVNULL)
        self.offset = 0

    def since_last(self, destination):
        """The calls to destination since the last look, as (method, count), most first."""
        with open(self.path, errors="replace") as log:
            log.seek(self.offset)
            text = log.read()
            self.offset = log.tell()
        counts = {}
        for member in re.findall(rf"destination={re.escape(destination)} serial=\d+ path=\S+; "
                                 rf"interface=\S+; member=(\w+)", text):
            counts[member] = counts.get(member, 0) + 1
        return sorted(counts.items(), key=lambda item: -item[1])

    def stop(self):
        self.monitor.terminate()
        self.monitor.wait(timeout=5)


def crowd(program, listener):
    """2,000 shapes, then the pointer over one, over none and a key, each timed from the step, with
    what Orca asked of the program for each."""
    commands = []
    for number in range(2000):
        x, y = 10 + (number * 7) % 400, 10 + (number * 13) % 200
        commands += ["mousemove", *program.on_screen(x, y), "mousedown", "1",
                     "mousemove", *program.on_screen(x + 8, y + 6), "mouseup", "1"]
    subprocess.run(["xdotool", *map(str, commands)], check=True, timeout=600)
    # A hand draws a few shapes a second, not thousands: Orca works through the burst before the timing.
    print(f"Orca was busy with the 2,000 drags for {quiet(listener.log, 2, 300):.1f}s")
    questions = Questions(os.path.join(os.path.dirname(listener.log.path), "questions.log"))
    name = program_bus_name(program.process.pid)
    expect = Expectations(listener)
    try:
        for description, step, wanted in [
            ("mouse to (12, 12): a shape", move(program, 12, 12), ["Red ellipse image."]),
            # Orca drops events in a burst, among them the count's changes: it may say a count it had.
            ("mouse to (500, 280): no shape", move(program, 500, 280), [re.compile(r"Drawing area, \d+ shapes canvas\.")]),
            ("mouse to (300, 150): a shape again", move(program, 300, 150), ["Red ellipse image."]),
            ("key Tab", key(program, "Tab"), ["Colour combo box.", "Red."]),
        ]:
            questions.since_last(name)
            expect.said(description, step, wanted)
            asked = questions.since_last(name)
            print(f"   Orca asked the program {sum(n for _, n in asked)} questions: "
                  + ", ".join(f"{member} {count}" for member, count in asked))
    finally:
        questions.stop()
    return expect.problems


def program_bus_name(pid):
    """The program's unique name on the accessibility bus, by its process id."""
    import dbus

    bus = dbus.bus.BusConnection(os.environ["A11Y_BUS_ADDRESS"])
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus", introspect=False)
    for name in daemon.ListNames(dbus_interface="org.freedesktop.DBus"):
        if name.startswith(":") and int(daemon.GetConnectionUnixProcessID(
                name, dbus_interface="org.freedesktop.DBus")) == pid:
            return str(name)
    fail(f"process {pid} has no name on the accessibility bus")


SCENARIOS = {"explore": explore, "lists": lists, "shapes": shapes, "crowd": crowd}


def play(name, debug_log, program_path, program_log, scale):
    log = DebugLog(debug_log)
    waited = time.monotonic()
    if not log.wait_for(ORCA_READY, ORCA_READY_TIMEOUT):
        fail(f'Orca did not log "{ORCA_READY}" within {ORCA_READY_TIMEOUT}s')
    print(f"Orca was ready {time.monotonic() - waited:.2f}s after this started")
    listener = Listener(log)
    program = None

    def start():
        nonlocal program
        program = Program(program_path, program_log, scale)
        program.wait_until_active()

    try:
        said = listener.take(f"start the program at scale {scale:g}", start, WINDOW_TIMEOUT)
        if not any(text.startswith(TITLE) for text in said):
            fail(f'Orca did not speak the window "{TITLE}" within {WINDOW_TIMEOUT}s of the program starting')
        problems = SCENARIOS[name](program, listener)
        if program.process.poll() is not None:
            fail(f"the program ended during the scenario with status {program.process.returncode}")
    finally:
        if program is not None:
            program.stop()
    spoken = sum(len(texts) for _, texts in listener.heard)
    print(f"{name}: {len(listener.heard)} steps, {spoken} utterances")
    if problems:
        for line in problems:
            print(f"spoken.py: {line}", file=sys.stderr)
        fail(f"{len(problems)} of what Orca said in {name} was not as a listener needs it")


def main(argv):
    if len(argv) >= 4 and argv[1] == "orca":
        run_orca(argv[2], argv[3], argv[4:])
    elif argv[1:] == ["scenarios"]:
        print("\n".join(SCENARIOS))
    elif len(argv) == 7 and argv[1] == "scenario" and argv[2] in SCENARIOS:
        play(argv[2], argv[3], argv[4], argv[5], float(argv[6]))
    else:
        fail("usage:\n" + __doc__.strip())


if __name__ == "__main__":
    main(sys.argv)
