#!/usr/bin/python3
"""The real program as assistive software sees it through AT-SPI.

Runs inside a private D-Bus session with the accessibility bus and a
display: X (Xvfb) or Wayland (weston), whichever QT_QPA_PLATFORM names (see
CMakeLists.txt). Each test starts the program beside simulated controllers
(controller_host, under umockdev-wrapper), finds its window on the
accessibility bus, and reads and drives it only through AT-SPI: roles,
names, values and ranges, actions, descriptions and their change events.

Usage: QT_QPA_PLATFORM=xcb|wayland BRINDEX_ATSPI_SCREEN=WIDTHxHEIGHT atspi_window_test.py UMOCKDEV_WRAPPER CONTROLLER_HOST PROGRAM [unittest arguments]
With BRINDEX_ATSPI_TREE=FILE the tree of the window at start is written there.
"""

import os
import select
import subprocess
import sys
import tempfile
import time
import unittest

from atspi_window import (CONNECTED, FIELDS, IDLE_SWATCH, LAMP, LEDS_ALL, LIMIT_S, MAIN_SWATCH,
                          NOT_CONNECTED, ON_TIME, READ, SENSOR, SLIDER, WRITE, control_in, describe,
                          descendants, do_action, find_app, fresh, pyatspi, value_of, wait_for,
                          window_with_controls)

WRAPPER, HOST, PROGRAM = sys.argv[1:4]

# The windowing system's own platform plugin, which the program must load:
# on a Wayland desktop, not the X one through XWayland.
PLATFORM_PLUGINS = {"xcb": "libqxcb.so", "wayland": "libqwayland-generic.so"}
PLATFORM = os.environ.get("QT_QPA_PLATFORM", "")
if PLATFORM not in PLATFORM_PLUGINS:
    sys.exit("QT_QPA_PLATFORM must name one of " + ", ".join(PLATFORM_PLUGINS))
# The display's screen, WIDTHxHEIGHT.
SCREEN = tuple(int(n) for n in os.environ["BRINDEX_ATSPI_SCREEN"].split("x"))


class Host:
    """The program under test beside simulated controllers."""

    def __init__(self):
        self.runtime_dir = tempfile.TemporaryDirectory()
        # What the program (and the host) print; the program is to print nothing.
        self.errors = tempfile.TemporaryFile(mode="w+", encoding="utf-8", errors="replace")
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=self.runtime_dir.name)
        self.process = subprocess.Popen([WRAPPER, HOST, PROGRAM], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.errors, env=env, text=True,
                                        bufsize=1)
        first = self._line()
        if not first.startswith("pid "):
            raise AssertionError("controller host said " + first)
        self.pid = int(first.split()[1])

    def _line(self):
        deadline = time.monotonic() + LIMIT_S
        while True:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.1)
            if ready:
                line = self.process.stdout.readline()
                if not line:
                    raise AssertionError("controller host ended")
                return line.strip()
            if time.monotonic() > deadline:
                raise AssertionError("controller host did not answer")

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        answer = self._line()
        if answer.startswith("error"):
            raise AssertionError("%s: %s" % (command, answer))
        return answer

    def loaded_libraries(self):
        with open("/proc/%d/maps" % self.pid, encoding="utf-8") as maps:
            return {line.split()[5].rsplit("/", 1)[-1] for line in maps if len(line.split()) > 5}

    def close(self):
        """Ends the program and the host; gives what they printed."""
        try:
            self.process.stdin.write("quit\n")
            self.process.stdin.close()
            self.process.wait(timeout=LIMIT_S)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.runtime_dir.cleanup()
        with self.errors:
            self.errors.seek(0)
            return self.errors.read()


class WindowThroughAtspi(unittest.TestCase):
    EVENTS = ("object:property-change:accessible-description", "object:property-change:accessible-value")

    def setUp(self):
        # Listening first: the program sends only the events that someone listens to.
        self.events = []
        self.listener = self.events.append
        pyatspi.Registry.registerEventListener(self.listener, *self.EVENTS)
        self.host = Host()
        self.addCleanup(self._close_host_quietly)
        self.app = wait_for(lambda: find_app(self.host.pid), "the program on the accessibility bus")
        self.frame = wait_for(lambda: window_with_controls(self.app), "the window with its controls")

    def tearDown(self):
        pyatspi.Registry.deregisterEventListener(self.listener, *self.EVENTS)

    def _close_host_quietly(self):
        # Whatever the test did, the program warned of nothing: on Wayland
        # too, where the X-only parts of the window have nothing to do.
        self.assertEqual(self.host.close(), "", "the program printed this")

    def control(self, name, role=None):
        return control_in(self.frame, name, role)

    def description_of(self, name):
        return fresh(self.control(name)).description

    def value(self, name):
        return fresh(self.control(name)).queryValue().currentValue

    def text(self, name):
        return fresh(self.control(name)).queryText().getText(0, -1)

    def description_event(self, name, expected):
        """A description-change event from `name` after which it reads `expected`."""
        for event in self.events:
            if event.type == "object:property-change:accessible-description" and event.source.name == name:
                if fresh(event.source).description == expected:
                    return True
        return False

    def test_every_control_has_its_role_name_value_and_range(self):
        tree = describe(self.app)
        print("\n".join(tree))
        if os.environ.get("BRINDEX_ATSPI_TREE"):
            with open(os.environ["BRINDEX_ATSPI_TREE"], "w", encoding="utf-8") as out:
                out.write("\n".join(tree) + "\n")

        self.assertEqual(self.frame.getRoleName(), "frame")
        for name, value, minimum, maximum, step in FIELDS:
            with self.subTest(field=name):
                node = self.control(name, "spin button")
                got = value_of(node)
                self.assertAlmostEqual(got[0], value)
                self.assertEqual(got[1:3], (minimum, maximum))
                self.assertAlmostEqual(got[3], step)
        self.assertEqual(self.text(SENSOR), "0.10")
        self.assertEqual(value_of(self.control(SLIDER, "slider")), (100, 0, 1000, 20))
        for name, colour in ((MAIN_SWATCH, "красный 255, зелёный 255, синий 255, #FFFFFF"),
                             (IDLE_SWATCH, "красный 240, зелёный 128, синий 0, #F08000")):
            with self.subTest(swatch=name):
                swatch = self.control(name, "push button")
                self.assertEqual(swatch.description, colour)
                self.assertEqual(swatch.queryAction().getName(0), "Press")
                # Out of the designed tab order.
                self.assertFalse(swatch.getState().contains(pyatspi.STATE_FOCUSABLE))
        for name in (READ, WRITE):
            self.control(name, "push button")
        self.assertEqual(self.description_of(LAMP), NOT_CONNECTED)

    def test_the_window_is_on_the_platform_itself(self):
        libraries = self.host.loaded_libraries()
        self.assertIn(PLATFORM_PLUGINS[PLATFORM], libraries)
        for other in set(PLATFORM_PLUGINS.values()) - {PLATFORM_PLUGINS[PLATFORM]}:
            self.assertNotIn(other, libraries)

    def test_the_window_fits_the_screen_less_tall_than_its_design(self):
        # Placed by the program on X, by the compositor on Wayland; sized to the screen on both.
        size = wait_for(lambda: (lambda s: s if s[1] <= SCREEN[1] else None)(
            fresh(self.frame).queryComponent().getSize()), "the window to fit the screen")
        self.assertLessEqual(size[0], SCREEN[0])
        # Still the design's width: only what the screen cannot hold is given up.
        self.assertGreater(size[0], SCREEN[0] // 3)

    def test_spin_field_actions_step_and_set_values_keep_to_the_range(self):
        sensor = self.control(SENSOR)
        do_action(sensor, "Increase")
        wait_for(lambda: self.text(SENSOR) == "0.20", "the sensor field at 0.20")
        self.assertAlmostEqual(self.value(SENSOR), 0.2)
        wait_for(lambda: any(e.type == "object:property-change:accessible-value" and e.source.name == SENSOR
                             for e in self.events), "a value-change event from the sensor field")
        for _ in range(3):
            do_action(sensor, "Decrease")
        wait_for(lambda: self.text(SENSOR) == "0.00", "the sensor field at its lower bound")

        do_action(self.control(LEDS_ALL), "Decrease")
        do_action(self.control(ON_TIME), "Increase")
        wait_for(lambda: self.text(ON_TIME) == "21", "ON time stepped up")
        self.assertEqual(self.text(LEDS_ALL), "1")

        self.control(ON_TIME).queryValue().currentValue = 5000
        wait_for(lambda: self.text(ON_TIME) == "300", "ON time limited to its top")
        self.control(SENSOR).queryValue().currentValue = 2.12
        wait_for(lambda: self.text(SENSOR) == "2.12", "the sensor field at 2.12")
        self.assertAlmostEqual(self.value(SENSOR), 2.12)

    def test_read_shows_the_answer_write_sends_it_back_and_the_lamp_follows_the_controller(self):
        self.host.ask("plug")
        wait_for(lambda: self.description_of(LAMP) == CONNECTED, "the lamp to say connected")
        wait_for(lambda: self.description_event(LAMP, CONNECTED), "the lamp's description-change event")

        do_action(self.control(READ), "Press")
        self.assertEqual(self.host.ask("written 65 10000"), "0072" + "00" * 63)

        # 1201 LEDs, main colour (0x12, 0x34, 0x56), sensor byte 53 (2.12 s).
        report = bytes([0x72, 0xB1, 0x04, 0x03, 0x00, 0x34, 0x12, 0x56, 0, 0, 0, 0xD9, 0x01, 0x77,
                        0x01, 53, 0x0A, 0x00, 0xE7, 0x03]).ljust(64, b"\0")
        self.host.ask("inject " + report.hex())
        wait_for(lambda: self.text(LEDS_ALL) == "1201", "the decoded LED count")
        self.assertAlmostEqual(self.value(SENSOR), 2.12)
        self.assertEqual(self.description_of(MAIN_SWATCH), "красный 53, зелёный 154, синий 254, #359AFE")

        # Written back unedited, the settings go out as they came in.
        do_action(self.control(WRITE), "Press")
        self.assertEqual(self.host.ask("written 65 10000"), "0077" + report[1:20].hex() + "00" * 44)

        self.events.clear()
        self.host.ask("unplug")
        wait_for(lambda: self.description_of(LAMP) == NOT_CONNECTED, "the lamp to say not connected")
        wait_for(lambda: self.description_event(LAMP, NOT_CONNECTED), "the lamp's description-change event")

    def test_lamp_gives_the_access_problem(self):
        self.host.ask("plug-unopenable")
        description = wait_for(lambda: (lambda d: d if d != NOT_CONNECTED else None)(self.description_of(LAMP)),
                               "the lamp to give the access problem")
        self.assertTrue(description.startswith(NOT_CONNECTED + ". "), description)
        # The simulated controller's node is missing: the system's reason,
        # and no hint about access, which is not the matter.
        self.assertIn("No such file or directory", description)
        self.assertNotIn("udev", description)
        wait_for(lambda: self.description_event(LAMP, description), "the lamp's description-change event")

    def test_swatch_press_action_opens_the_colour_choice(self):
        do_action(self.control(IDLE_SWATCH), "Press")
        dialog = wait_for(lambda: next((w for w in self.app if w is not None and w.name == "Цвет"
                                        and w.getRoleName() == "dialog"), None), "the colour dialog")
        fields = {n.name: n for n in descendants(dialog) if n.getRoleName() == "spin button"}
        for name, component in (("Красный:", 0), ("Зелёный:", 128), ("Синий:", 255)):
            fields[name].queryValue().currentValue = component
        ok = next(n for n in descendants(dialog) if n.name == "ОК" and n.getRoleName() == "push button")
        do_action(ok, "Press")
        wait_for(lambda: self.description_of(IDLE_SWATCH) == "красный 0, зелёный 128, синий 255, #0080FF",
                 "the standby swatch to describe the colour chosen")
        wait_for(lambda: self.description_event(IDLE_SWATCH, "красный 0, зелёный 128, синий 255, #0080FF"),
                 "the swatch's description-change event")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
