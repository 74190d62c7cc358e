#!/usr/bin/python3
"""The real-kernel stage's cases, run in the guest by guest-stage.sh.

The packaged brindexctl and brindex (the window, on a virtual X display, read
and driven through AT-SPI as in tests/accessibility) run against a controller
and a neighbouring boot keyboard that are USB HID gadgets (gadget_host): the
kernel's usbhid and hidraw stand between them, udevd applies the packaged
rule. Every case checks the bytes that reached the devices.

Usage: kernel_cases.py GADGET_HOST RESULTS_DIR
Writes RESULTS_DIR/planned (the number of cases), RESULTS_DIR/cases (one line
per case: pass|fail|skip NAME SECONDS), RESULTS_DIR/details (figures, and
what went wrong) and RESULTS_DIR/devices.log (every report each device got).
"""

import glob
import json
import os
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import unittest

# Beside this file in the guest's share, in tests/accessibility in the tree.
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "accessibility")]
import atspi_window as ui  # noqa: E402
from gi.repository import Atspi  # noqa: E402

GADGET_HOST, RESULTS = sys.argv[1:3]
# Preloaded, it stops a program right before its first open of a path that
# begins with $BRINDEX_PAUSE_AT_OPEN (tests/kernel/pause_at_open.c).
PAUSE_AT_OPEN = os.path.join(HERE, "libpause_at_open.so")
# The .deb files installed, beside this file in the guest's share.
DEBS = os.path.join(HERE, "debs")
# From the kernel's command line (run-stage.sh): the cases to run, all
# unless it names some, comma-separated.
ONLY = [word for word in os.environ.get("brindex_only", "").split(",") if word]
BRINDEXCTL = "/usr/bin/brindexctl"
BRINDEX = "/usr/bin/brindex"
RULE = "/usr/lib/udev/rules.d/60-brindex.rules"
CONTROLLER_PRODUCT = "Tamvero 3.1 Stairs"
NEIGHBOUR_PRODUCT = "USB Keyboard"
# Only a bound on how long a broken case may hang.
LIMIT_S = 30.0
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
# A call to the program waits for its answer as long as that: libatspi's own
# limit (0.8 s) passes easily under emulation, and a call that runs out
# gives an empty answer, not an error.
Atspi.set_timeout(int(LIMIT_S * 1000), int(LIMIT_S * 1000))

# What reaches the controller: 64 bytes, usbhid having taken off report ID 0.
READ_REQUEST = bytes([0x72]) + bytes(63)


def write_command(settings):
    return bytes([0x77]) + settings + bytes(44)


# The settings travel in 19 bytes: LED count, standby count, main and standby
# colour (green, red, blue), on time and off delay in ticks, sensor,
# photo-sensor time and sensitivity (tests/support/controller_reports.h).
EXAMPLE = bytes.fromhex("2c010a00341256303000f4017701350a00e703")
EXAMPLE_DOCUMENT = {
    "format": "brindex-settings", "version": 1, "led_count": 300, "standby_led_count": 10, "on_time_s": 20,
    "off_delay_s": 15, "sensor_min_signal_s": 2.12, "photo_min_signal_s": 10, "photo_sensitivity": 999,
    "main_colour": "#123456", "standby_colour": "#303000"}
LONG_STRIP = bytes.fromhex("b1040300341256000000d9017701350a00e703")
LONG_STRIP_DOCUMENT = dict(EXAMPLE_DOCUMENT, led_count=1201, standby_led_count=3, standby_colour="#000000")

IDLE_LEDS = ui.FIELDS[1][0]


def with_standby_count(settings, count):
    return settings[:2] + count.to_bytes(2, "little") + settings[4:]


def detail(text):
    """A line for the stage's output: a figure, or what went wrong."""
    print(text, flush=True)
    with open(os.path.join(RESULTS, "details"), "a", encoding="utf-8") as out:
        out.write(text + "\n")


def hidraw_nodes(product):
    """The hidraw nodes whose USB device has this product string."""
    nodes = []
    for entry in glob.glob("/sys/class/hidraw/hidraw*"):
        try:
            usb_device = os.path.dirname(os.path.dirname(os.path.realpath(entry + "/device")))
            with open(os.path.join(usb_device, "product"), encoding="utf-8") as attribute:
                if attribute.read().strip() == product:
                    nodes.append("/dev/" + os.path.basename(entry))
        except OSError:
            pass  # gone meanwhile
    return nodes


def node_of(product):
    """The one node of the device, once the kernel has made it."""
    return ui.wait_for(lambda: (lambda n: n[0] if len(n) == 1 and os.path.exists(n[0]) else None)(
        hidraw_nodes(product)), "a hidraw node of " + product)


class Run:
    def __init__(self, command, input_text=None, timeout=60):
        start = time.monotonic()
        done = subprocess.run(command, input=input_text, capture_output=True, text=True, timeout=timeout)
        self.seconds = time.monotonic() - start
        self.code, self.out, self.err = done.returncode, done.stdout, done.stderr


def brindexctl(*arguments, input_text=None, user=None):
    return Run((user or []) + [BRINDEXCTL] + list(arguments), input_text)


class Devices:
    """The device side (gadget_host): a controller and a neighbour, plugged on command."""

    def __init__(self):
        self.trace = open(os.path.join(RESULTS, "devices.log"), "a", encoding="utf-8")
        self.process = subprocess.Popen([GADGET_HOST], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.trace, text=True, bufsize=1)
        self._lock = threading.Lock()
        if self._line(LIMIT_S) != "ready":
            raise AssertionError("the device side did not start")
        # The neighbour's enumerations, each of which may bring the kernel's LED report.
        self.neighbour_enumerations = 0
        self.neighbour_led_reports = 0

    def _line(self, limit_s):
        ready, _, _ = select.select([self.process.stdout], [], [], limit_s)
        if not ready:
            raise AssertionError("the device side did not answer")
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the device side ended")
        return line.strip()

    def ask(self, command, limit_s=LIMIT_S):
        with self._lock:
            self.process.stdin.write(command + "\n")
            answer = self._line(limit_s)
        if answer.startswith("error"):
            raise AssertionError("%s: %s" % (command, answer))
        return answer

    def plugged(self, name):
        """Whether the device is plugged: it may have left by itself."""
        return self.ask("plugged " + name) == "yes"

    def plug(self, name):
        if self.plugged(name):
            return
        self.ask("plug " + name)
        if name == "neighbour":
            self.neighbour_enumerations += 1

    def unplug(self, name):
        """Unplugs the device; returns once the kernel has removed its node."""
        self.ask("unplug " + name)
        product = CONTROLLER_PRODUCT if name == "controller" else NEIGHBOUR_PRODUCT
        ui.wait_for(lambda: not hidraw_nodes(product), "the %s's node to go" % name)

    def behave(self, behaviour):
        self.ask("behave controller " + behaviour)

    def take(self, name, count=0, limit_ms=0):
        """The reports that reached the device since the last take."""
        answer = self.ask("take %s %d %d" % (name, count, limit_ms), limit_ms / 1000 + LIMIT_S)
        return [b"" if hex_text == "-" else bytes.fromhex(hex_text) for hex_text in answer.split()[1:]]

    def drain(self, name, quiet_ms=1000):
        """What reaches the device until nothing more has come for `quiet_ms`."""
        reports = []
        while True:
            more = self.take(name, 1, quiet_ms)
            if not more:
                return reports
            reports += more

    def expect(self, count):
        """The reports that have reached the controller, once there are `count`."""
        return self.take("controller", count, 10000)

    def settings(self):
        return bytes.fromhex(self.ask("settings").split()[1])

    def hold(self, settings):
        self.ask("hold " + settings.hex())

    def flap(self, count):
        configured = int(self.ask("flap neighbour %d" % count, 600).split()[1])
        self.neighbour_enumerations += count
        return configured

    def neighbour_reports(self):
        """What reached the neighbour since the last take, the kernel's LED reports left out."""
        reports = self.take("neighbour")
        others = [report for report in reports if report != b"\x00"]
        self.neighbour_led_reports += len(reports) - len(others)
        return others

    def close(self):
        self.process.stdin.write("quit\n")
        self.process.stdin.close()
        self.process.wait(timeout=LIMIT_S)


DEVICES = None
# How long the program may take to appear on the accessibility bus; only a
# program that never comes up waits it out.
START_LIMIT_S = 120.0


class Window:
    """The packaged program as a user starts it, read and driven through AT-SPI."""

    def __init__(self):
        self.output = tempfile.TemporaryFile(mode="w+", encoding="utf-8", errors="replace")
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen([BRINDEX], stdout=self.output, stderr=self.output, env=env)
        # The first start reads Qt from the host over 9p under emulation: on a
        # busy host it took over 30 s once (17 s the next time), so it gets more.
        app = ui.wait_for(lambda: ui.find_app(self.process.pid), "the program on the accessibility bus",
                          limit_s=START_LIMIT_S)
        # Found in one walk of the tree, once: each walk is many calls, dear
        # under emulation.
        names = (ui.LAMP, ui.READ, ui.WRITE, ui.LEDS_ALL, IDLE_LEDS, ui.SENSOR)
        self.controls = ui.wait_for(lambda: next((ui.controls_in(window, names) for window in app
                                                  if ui.is_main_window(window)), None),
                                    "the window with its controls")

    def control(self, name):
        return self.controls[name]

    def alive(self):
        return self.process.poll() is None

    def lamp(self):
        return ui.fresh(self.control(ui.LAMP)).description

    def wait_lamp(self, connected, limit_s=LIMIT_S):
        wanted = ui.CONNECTED if connected else ui.NOT_CONNECTED
        ui.wait_for(lambda: self.lamp() == wanted, "the lamp to say " + wanted, limit_s)

    def press(self, name):
        ui.do_action(self.control(name), "Press")

    def text(self, name):
        return ui.fresh(self.control(name)).queryText().getText(0, -1)

    def wait_text(self, name, text):
        ui.wait_for(lambda: self.text(name) == text, "%s to show %s" % (name, text))

    def set_value(self, name, value):
        self.control(name).queryValue().currentValue = value
        self.wait_text(name, str(value))

    def open_nodes(self):
        """The hidraw nodes the program holds open (a node since removed ends in " (deleted)")."""
        nodes = []
        for fd in glob.glob("/proc/%d/fd/*" % self.process.pid):
            try:
                target = os.readlink(fd)
            except OSError:
                continue
            if target.startswith("/dev/hidraw"):
                nodes.append(target)
        return sorted(set(nodes))

    def wait_bound_to(self, node):
        ui.wait_for(lambda: self.open_nodes() == [node], "the program to hold %s open and nothing else" % node)

    def close(self):
        """Ends the program; gives what it printed."""
        alive = self.process.poll() is None
        self.process.terminate()
        self.process.wait(timeout=LIMIT_S)
        self.output.seek(0)
        printed = self.output.read()
        self.output.close()
        if not alive:
            raise AssertionError("the program had ended by itself (%s): %s" % (self.process.returncode, printed))
        return printed


class KernelCase(unittest.TestCase):
    """Each case starts with the neighbour plugged and the controller
    answering and holding EXAMPLE; each ends with nothing but the kernel's own
    LED reports having reached the neighbour, and nothing it did not expect
    the controller."""

    def setUp(self):
        DEVICES.behave("answers")
        DEVICES.hold(EXAMPLE)
        DEVICES.take("controller")
        DEVICES.plug("neighbour")

    def tearDown(self):
        stray = [report.hex() for report in DEVICES.take("controller")]
        others = [report.hex() for report in DEVICES.neighbour_reports()]
        self.assertEqual(others, [], "reports that reached the neighbour")
        self.assertLessEqual(DEVICES.neighbour_led_reports, DEVICES.neighbour_enumerations,
                             "more LED reports than the neighbour's enumerations")
        self.assertEqual(stray, [], "reports that reached the controller beyond those the case expected")

    def plug_controller(self):
        DEVICES.plug("controller")
        return node_of(CONTROLLER_PRODUCT)


class Brindexctl(KernelCase):
    def test_list_names_the_controller_and_not_the_neighbour(self):
        node = self.plug_controller()
        node_of(NEIGHBOUR_PRODUCT)
        run = brindexctl("list")
        self.assertEqual(run.code, 0, run.err)
        lines = run.out.splitlines()
        self.assertEqual(len(lines), 1, run.out)
        self.assertEqual(lines[0].split("\t")[:2], [node, CONTROLLER_PRODUCT])
        self.assertEqual(DEVICES.take("controller"), [])

    def test_read_json_sends_one_64_byte_request(self):
        self.plug_controller()
        run = brindexctl("read", "--json")
        self.assertEqual(run.code, 0, run.err)
        self.assertEqual(json.loads(run.out), EXAMPLE_DOCUMENT)
        self.assertEqual(DEVICES.expect(1), [READ_REQUEST])

    def test_write_sends_the_document_and_reads_it_back(self):
        self.plug_controller()
        run = brindexctl("write", "-", input_text=json.dumps(LONG_STRIP_DOCUMENT))
        self.assertEqual(run.code, 0, run.err)
        self.assertEqual(DEVICES.expect(2), [write_command(LONG_STRIP), READ_REQUEST])
        self.assertEqual(DEVICES.settings(), LONG_STRIP)

    def test_set_reads_changes_and_writes_back(self):
        self.plug_controller()
        run = brindexctl("set", "standby_led_count=70", "main_colour=#ff8000")
        self.assertEqual(run.code, 0, run.err)
        # #ff8000 goes out as green, red, blue.
        changed = with_standby_count(EXAMPLE, 70)[:4] + bytes([0x80, 0xFF, 0x00]) + EXAMPLE[7:]
        # Read, read again just before writing, write, read back.
        self.assertEqual(DEVICES.expect(4), [READ_REQUEST, READ_REQUEST, write_command(changed), READ_REQUEST])
        self.assertEqual(DEVICES.settings(), changed)

    def test_a_controller_that_never_answers_exits_75(self):
        self.plug_controller()
        DEVICES.behave("silent")
        run = brindexctl("read", "--timeout", "1000")
        self.assertEqual(run.code, 75, run.err)
        self.assertEqual(DEVICES.expect(1), [READ_REQUEST])

    def test_a_controller_unplugged_between_write_and_read_back_exits_74(self):
        node = self.plug_controller()
        DEVICES.behave("leaves-on-write")
        run = brindexctl("write", "-", input_text=json.dumps(LONG_STRIP_DOCUMENT))
        self.assertEqual(run.code, 74, run.err)
        self.assertEqual(DEVICES.expect(1), [write_command(LONG_STRIP)])
        ui.wait_for(lambda: node not in hidraw_nodes(CONTROLLER_PRODUCT), "the controller's node to go")
        detail("  brindexctl write, the controller gone before the read-back: %d, %r" % (run.code, run.err.strip()))

    def test_an_answer_queued_before_an_unplug_is_still_read(self):
        # The controller answers and goes in the same breath, and the program
        # gets the processor only after both: it is stopped meanwhile, as a
        # busy machine may leave it. hidraw keeps the answer for it.
        node = self.plug_controller()
        DEVICES.behave("holds-answer")
        program = subprocess.Popen([BRINDEXCTL, "read", "--json", "--timeout", "20000"], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        try:
            self.assertEqual(DEVICES.expect(1), [READ_REQUEST])
            program.send_signal(signal.SIGSTOP)
            DEVICES.ask("cue controller")
            ui.wait_for(lambda: node not in hidraw_nodes(CONTROLLER_PRODUCT), "the controller's node to go")
        finally:
            program.send_signal(signal.SIGCONT)
        out, err = program.communicate(timeout=LIMIT_S)
        self.assertEqual(program.returncode, 0, err)
        self.assertEqual(json.loads(out), EXAMPLE_DOCUMENT)

    def test_a_node_given_to_the_keyboard_before_the_open_gets_nothing(self):
        # brindexctl lists the controller and stops right before it opens the
        # node; meanwhile the controller goes and the keyboard is given the
        # node. Nothing may reach the keyboard, and no command may succeed.
        with tempfile.NamedTemporaryFile("w", suffix=".json") as document:
            json.dump(EXAMPLE_DOCUMENT, document)
            document.flush()
            for arguments in (["read", "--json"], ["write", "--no-verify", document.name]):
                DEVICES.unplug("neighbour")
                node = self.plug_controller()
                env = dict(os.environ, LD_PRELOAD=PAUSE_AT_OPEN, BRINDEX_PAUSE_AT_OPEN="/dev/hidraw")
                program = subprocess.Popen([BRINDEXCTL] + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           text=True, env=env)
                try:
                    ui.wait_for(lambda: stopped(program.pid), "brindexctl to stop before it opens " + node)
                    DEVICES.unplug("controller")
                    DEVICES.plug("neighbour")
                    self.assertEqual(node_of(NEIGHBOUR_PRODUCT), node, "the keyboard was given another node")
                finally:
                    program.send_signal(signal.SIGCONT)
                out, err = program.communicate(timeout=LIMIT_S)
                detail("  brindexctl %s, its node given to the keyboard before the open: %d, %r"
                       % (arguments[0], program.returncode, err.strip()))
                self.assertNotEqual(program.returncode, 0, "brindexctl %s succeeded: %s" % (arguments[0], out + err))
                self.assertIn(node, err)
                self.assertEqual([report.hex() for report in DEVICES.neighbour_reports()], [],
                                 "reports of brindexctl %s that reached the keyboard" % arguments[0])

    def test_only_the_neighbour_plugged_exits_69(self):
        DEVICES.unplug("controller")
        node_of(NEIGHBOUR_PRODUCT)
        run = brindexctl("read")
        self.assertEqual(run.code, 69, run.err)
        self.assertIn("no controller found", run.err)


class UdevRule(KernelCase):
    def test_the_packaged_rule_tags_the_controllers_node_only(self):
        # The rule in force is the package's.
        package = glob.glob(os.path.join(DEBS, "brindex-udev_*.deb"))[0]
        packaged = subprocess.run("dpkg-deb --fsys-tarfile %s | tar -xO .%s" % (package, RULE), shell=True,
                                  capture_output=True, text=True, check=True).stdout
        with open(RULE, encoding="utf-8") as installed:
            self.assertEqual(installed.read(), packaged)
        controller = self.plug_controller()
        neighbour = node_of(NEIGHBOUR_PRODUCT)
        subprocess.run(["udevadm", "settle"], check=True)

        def tags(node):
            info = subprocess.run(["udevadm", "info", "--query=property", "--name=" + node], capture_output=True,
                                  text=True, check=True).stdout
            return next((line[5:].strip(":").split(":") for line in info.splitlines()
                         if line.startswith("TAGS=")), [])
        self.assertIn("uaccess", tags(controller))
        self.assertNotIn("uaccess", tags(neighbour))

    def test_a_user_without_access_exits_77_naming_the_rule(self):
        self.plug_controller()
        run = brindexctl("read", user=NOBODY)
        self.assertEqual(run.code, 77, run.err)
        self.assertIn("60-brindex.rules", run.err)
        self.assertEqual(DEVICES.take("controller"), [])


class WindowCase(KernelCase):
    def read_and_write(self, window, held, node):
        """Read shows what the controller holds; Write sends the fields, an edit included."""
        DEVICES.hold(held)
        window.press(ui.READ)
        self.assertEqual(DEVICES.expect(1), [READ_REQUEST])
        window.wait_text(ui.LEDS_ALL, str(int.from_bytes(held[0:2], "little")))
        self.assertEqual(window.text(IDLE_LEDS), str(int.from_bytes(held[2:4], "little")))
        window.set_value(IDLE_LEDS, 70)
        window.press(ui.WRITE)
        self.assertEqual(DEVICES.expect(1), [write_command(with_standby_count(held, 70))])
        self.assertEqual(window.open_nodes(), [node])


class TheWindow(WindowCase):
    """These cases share one window, as a user keeps it open (a start is dear
    under emulation): the first starts it with the controller plugged, the
    last ends it. Each begins with the window bound to the controller; one
    that leaves it otherwise has it replaced."""

    window = None

    def setUp(self):
        super().setUp()
        self.node = self.plug_controller()
        if TheWindow.window is None or not TheWindow.window.alive():
            start = time.monotonic()
            TheWindow.window = Window()
            detail("  the window was up, its controls found on the accessibility bus, after %.1f s"
                   % (time.monotonic() - start))
        self.window.wait_lamp(True)
        self.window.wait_bound_to(self.node)

    def tearDown(self):
        window = self.window
        if window is not None and window.open_nodes() != hidraw_nodes(CONTROLLER_PRODUCT):
            # A case that failed halfway: the next starts a window of its own.
            TheWindow.window = None
            window.close()
        super().tearDown()

    def test_plugged_before_start_read_and_write(self):
        self.read_and_write(self.window, EXAMPLE, self.node)
        self.assertEqual(self.window.text(ui.SENSOR), "2.12")

    def test_unplugged_and_plugged_again(self):
        window = self.window
        DEVICES.unplug("controller")
        window.wait_lamp(False)
        ui.wait_for(lambda: window.open_nodes() == [], "the program to let go of the node")
        node = self.plug_controller()
        window.wait_lamp(True)
        window.wait_bound_to(node)
        self.read_and_write(window, LONG_STRIP, node)

    def test_brindexctl_at_once(self):
        window = self.window
        window.press(ui.READ)
        self.assertEqual(DEVICES.expect(1), [READ_REQUEST])
        window.wait_text(ui.LEDS_ALL, "300")
        # The controller takes other settings without answering (no read-back);
        # the window then takes the answer to brindexctl's read.
        run = brindexctl("write", "--no-verify", "-", input_text=json.dumps(LONG_STRIP_DOCUMENT))
        self.assertEqual(run.code, 0, run.err)
        self.assertEqual(DEVICES.expect(1), [write_command(LONG_STRIP)])
        self.assertEqual(window.text(ui.LEDS_ALL), "300")
        run = brindexctl("read")
        self.assertEqual(run.code, 0, run.err)
        self.assertIn("led_count            1201\n", run.out)
        self.assertEqual(DEVICES.expect(1), [READ_REQUEST])
        window.wait_text(ui.LEDS_ALL, "1201")
        self.assertEqual(window.text(IDLE_LEDS), "3")
        # Written back from the window unedited, the settings go out as brindexctl wrote them.
        window.press(ui.WRITE)
        self.assertEqual(DEVICES.expect(1), [write_command(LONG_STRIP)])
        self.assertEqual(window.open_nodes(), [self.node])

    def test_neighbour_flapping_on_a_busy_guest(self):
        window = self.window
        DEVICES.unplug("neighbour")
        flaps = 200
        outcome = {}

        def flap():
            try:
                outcome["configured"] = DEVICES.flap(flaps)
            except AssertionError as error:
                outcome["error"] = error
        flapper = threading.Thread(target=flap)
        burner = subprocess.Popen(["/bin/sh", "-c", "while :; do :; done"])
        nodes_before = neighbour_hidraw_nodes_made()
        start = time.monotonic()
        flapper.start()
        # Meanwhile the program holds the controller open, and only it.
        samples = []
        try:
            while flapper.is_alive():
                samples.append(window.open_nodes())
                flapper.join(0.25)
        finally:
            flapper.join()
            burner.kill()
            burner.wait()
        seconds = time.monotonic() - start
        if "error" in outcome:
            raise outcome["error"]
        detail("  %d flaps of the neighbour in %.1f s beside a CPU burner: configured %d times, %d hidraw nodes"
               " made; the program's open nodes sampled %d times"
               % (flaps, seconds, outcome["configured"], neighbour_hidraw_nodes_made() - nodes_before, len(samples)))
        self.assertEqual([s for s in samples if s != [self.node]], [], "samples of the program's open nodes")
        self.assertEqual(window.lamp(), ui.CONNECTED)
        self.read_and_write(window, EXAMPLE, self.node)

    def test_a_stalled_controller(self):
        # The device stops reading its OUT endpoint: the gadget's few queued
        # requests fill, and usbhid's next write waits for the endpoint (up
        # to its 5 s limit). The figures are printed; the case asserts that
        # both programs come back and the window works once the controller does.
        window = self.window
        DEVICES.behave("stalled")
        # Reports from the side fill the endpoint's queue, until one waits
        # out usbhid's limit; brindexctl's write then meets the full queue.
        seconds, outcome = [], "ok"
        fd = os.open(self.node, os.O_WRONLY)
        try:
            while len(seconds) < 16 and outcome == "ok":
                start = time.monotonic()
                try:
                    os.write(fd, bytes([0, 0xEE]) + bytes(63))
                except OSError as error:
                    outcome = error.strerror
                seconds.append(time.monotonic() - start)
        finally:
            os.close(fd)
        detail("  stalled controller: writes from the side took %s s, the last: %s"
               % (", ".join("%.2f" % s for s in seconds), outcome))
        run = brindexctl("write", "-", input_text=json.dumps(LONG_STRIP_DOCUMENT))
        detail("  stalled controller: brindexctl write ended after %.2f s with %d: %r"
               % (run.seconds, run.code, run.err.strip()))
        self.assertEqual(run.code, 74, run.err)

        # The window's Write, with the controller stalled for longer than
        # usbhid waits; meanwhile the window is asked for its lamp again and again.
        start = time.monotonic()
        window.press(ui.WRITE)
        pressed = time.monotonic() - start
        slowest, lamps = 0.0, []
        while time.monotonic() - start < 6.0:
            asked = time.monotonic()
            lamp = answer_or_none(window.lamp)
            slowest = max(slowest, time.monotonic() - asked)
            if not lamps or lamps[-1] != lamp:
                lamps.append(lamp)
            time.sleep(0.2)
        detail("  stalled controller: the window's Write action returned after %.2f s; over 6 s the window"
               " answered every question within %.2f s; its lamp: %s"
               % (pressed, slowest, " then ".join(map(repr, lamps))))
        self.assertNotIn(None, lamps, "the window stopped answering")

        DEVICES.behave("answers")
        arrived = DEVICES.drain("controller")
        detail("  stalled controller: reading again, it got %d reports: %s"
               % (len(arrived), " ".join(r[:2].hex() for r in arrived)))
        self.assertIsNone(window.process.poll(), "the program ended")
        window.wait_lamp(True)
        window.wait_bound_to(self.node)
        self.read_and_write(window, EXAMPLE, self.node)

    def test_ends_having_printed_nothing(self):
        window, TheWindow.window = self.window, None
        self.assertEqual(window.close(), "", "the program printed this")


def stopped(pid):
    """Whether the process is stopped (by a signal)."""
    with open("/proc/%d/stat" % pid, encoding="utf-8") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] == "T"


def neighbour_hidraw_nodes_made():
    """How many times the kernel has given the neighbour a hidraw node."""
    log = subprocess.run(["dmesg"], capture_output=True, text=True, check=True).stdout
    return sum(1 for line in log.splitlines() if "hidraw" in line and "[Logitech USB Keyboard]" in line)


def answer_or_none(probe):
    """What `probe` gives, or None while the program does not answer."""
    try:
        return probe()
    except Exception:  # noqa: BLE001 - a call to a busy program times out
        return None


class WithoutUdevd(WindowCase):
    def test_a_controller_plugged_after_start_is_noticed(self):
        # As in a container: no udevd, so no udev events and no /run/udev;
        # the kernel still makes and removes the nodes. Last, as it stops udevd.
        DEVICES.unplug("controller")
        subprocess.run(["udevadm", "control", "--exit"], check=True)
        window = None
        try:
            ui.wait_for(lambda: not subprocess.run(["pidof", "systemd-udevd"], capture_output=True).stdout,
                        "udevd to end")
            os.rename("/run/udev", "/run/udev.away")
            window = Window()
            self.assertEqual(window.lamp(), ui.NOT_CONNECTED)
            node = self.plug_controller()
            run = brindexctl("list")
            self.assertEqual(run.code, 0, run.err)
            self.assertEqual(run.out.split("\t")[0], node)
            window.wait_lamp(True, 15)
            window.wait_bound_to(node)
            self.read_and_write(window, EXAMPLE, node)
            self.assertEqual(window.close(), "", "the program printed this")
            window = None
        finally:
            if window is not None:
                window.close()
            if os.path.exists("/run/udev.away"):
                os.rename("/run/udev.away", "/run/udev")
            subprocess.run(["/lib/systemd/systemd-udevd", "--daemon"], check=True, stderr=subprocess.DEVNULL)


class ThePage(KernelCase):
    """The web page in the machine's chromium over WebHID, against the
    controller gadget through usbhid and hidraw."""

    PAGE = os.path.join(HERE, "brindex.html")

    def setUp(self):
        if not os.path.exists(self.PAGE):
            self.skipTest("the web page was not built (scripts/build-web.sh)")
        super().setUp()
        # The guest has no network, and chromium's DevTools listen on the loopback.
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        # The guest's /etc is its own tmpfs over the machine's: the grant stays in the guest.
        from device_grant import grant
        grant(["file://"])

    def test_reads_and_writes_the_controller(self):
        from page_cdp import PageInChromium
        self.plug_controller()
        page = PageInChromium("file://" + self.PAGE, START_LIMIT_S)
        try:
            page.wait("document.documentElement.dataset.ready === 'true'", "ready")
            lamp = "document.getElementById('Device_status_LED').classList.contains('on')"
            page.wait(lamp, "the lamp on")
            page.evaluate("document.getElementById('Read_btn').click()")
            self.assertEqual(DEVICES.expect(1), [READ_REQUEST])
            page.wait("document.getElementById('PhotoLevel').value === '999'", "the answer shown")
            fields = page.evaluate("['LEDs_all', 'Idle_LEDs', 'ON_time', 'Delay_time', 'Sensor_time', 'Photo_time']"
                                   ".map((id) => document.getElementById(id).value.replace(',', '.'))")
            self.assertEqual(fields, ["300", "10", "20", "15", "2.12", "10"])
            page.evaluate("document.getElementById('Write_btn').click()")
            self.assertEqual(DEVICES.expect(1), [write_command(EXAMPLE)])
            DEVICES.unplug("controller")
            page.wait("!" + lamp, "the lamp off")
        finally:
            page.close()


CASES = [
    Brindexctl("test_list_names_the_controller_and_not_the_neighbour"),
    Brindexctl("test_read_json_sends_one_64_byte_request"),
    Brindexctl("test_write_sends_the_document_and_reads_it_back"),
    Brindexctl("test_set_reads_changes_and_writes_back"),
    Brindexctl("test_a_controller_that_never_answers_exits_75"),
    Brindexctl("test_a_controller_unplugged_between_write_and_read_back_exits_74"),
    Brindexctl("test_an_answer_queued_before_an_unplug_is_still_read"),
    Brindexctl("test_a_node_given_to_the_keyboard_before_the_open_gets_nothing"),
    Brindexctl("test_only_the_neighbour_plugged_exits_69"),
    UdevRule("test_the_packaged_rule_tags_the_controllers_node_only"),
    UdevRule("test_a_user_without_access_exits_77_naming_the_rule"),
    TheWindow("test_plugged_before_start_read_and_write"),
    TheWindow("test_unplugged_and_plugged_again"),
    TheWindow("test_brindexctl_at_once"),
    TheWindow("test_neighbour_flapping_on_a_busy_guest"),
    TheWindow("test_a_stalled_controller"),
    TheWindow("test_ends_having_printed_nothing"),
    ThePage("test_reads_and_writes_the_controller"),
    WithoutUdevd("test_a_controller_plugged_after_start_is_noticed"),
]


class CaseLines(unittest.TextTestResult):
    """Adds one line per case to RESULTS/cases as each ends, and what went wrong to RESULTS/details."""

    def startTest(self, test):
        self.started = time.monotonic()
        self.verdict = "pass"
        super().startTest(test)

    def stopTest(self, test):
        super().stopTest(test)
        with open(os.path.join(RESULTS, "cases"), "a", encoding="utf-8") as out:
            out.write("%s %s %.1f\n" % (self.verdict, case_name(test), time.monotonic() - self.started))

    def _went(self, verdict, test, reason):
        # A case that failed, and then failed in its clean-up too, counts once.
        if self.verdict == "pass":
            self.verdict = verdict
        detail("%s %s:\n%s" % (verdict, case_name(test), reason.rstrip()))

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._went("fail", test, self._exc_info_to_string(err, test))

    def addError(self, test, err):
        super().addError(test, err)
        self._went("fail", test, self._exc_info_to_string(err, test))

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        self._went("skip", test, reason)


def case_name(test):
    return "%s.%s" % (type(test).__name__, test._testMethodName[len("test_"):])


def main():
    global DEVICES
    chosen = [case for case in CASES if not ONLY or any(word in case.id() for word in ONLY)]
    with open(os.path.join(RESULTS, "planned"), "w", encoding="utf-8") as out:
        out.write("%d\n" % len(chosen))
    try:
        DEVICES = Devices()
    except Exception:  # noqa: BLE001 - every case fails then, and says why
        detail("the device side did not start:\n" + traceback.format_exc())
        return 2
    runner = unittest.TextTestRunner(stream=sys.stdout, verbosity=2, resultclass=CaseLines)
    result = runner.run(unittest.TestSuite(chosen))
    DEVICES.close()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
