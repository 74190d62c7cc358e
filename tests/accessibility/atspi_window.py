"""The program's window as assistive software sees it through AT-SPI: the
names of its controls, and how to find, read and drive them. Shared by the
tests that drive the real program from outside (atspi_window_test.py, and
the real-kernel stage's tests/kernel/kernel_cases.py).
"""

import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

# pyatspi calls parts of libatspi that its later versions deprecate.
warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")

# Only a bound on how long a broken test may hang; every wait ends as soon
# as its state is reached.
LIMIT_S = 30.0

FIELDS = [
    # name, value, minimum, maximum, step
    ("Количество светодиодов в ленте", 1, 1, 10000, 1),
    ("Количество светодиодов подсветки в режиме ожидания", 3, 0, 65535, 1),
    ("Время включения лестницы после срабатывания датчика, сек", 20, 1, 300, 1),
    ("Задержка между полным включением и началов выключения лестницы, сек", 15, 1, 300, 1),
    ("Минимальная длина сигнала от сенсора, сек", 0.10, 0, 2.5, 0.1),
    ("Минимальная длина сигнала от фотосенсора, сек", 10, 1, 1800, 1),
]
SENSOR = FIELDS[4][0]
LEDS_ALL = FIELDS[0][0]
ON_TIME = FIELDS[2][0]
SLIDER = "Чувствительность фотосенсора"
MAIN_SWATCH = "Основной цвет"
IDLE_SWATCH = "Подсветка в режиме ожидания"
READ = "Прочитать настройки"
WRITE = "Записать настройки"
LAMP = "Готовность устройства"
CONNECTED = "подключено"
NOT_CONNECTED = "не подключено"


def pump():
    """Delivers the AT-SPI events that have arrived."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(probe, what, limit_s=LIMIT_S):
    """Polls `probe` until it gives a true value, which is returned."""
    deadline = time.monotonic() + limit_s
    while True:
        pump()
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(0.02)


def fresh(node):
    """The node with its cached properties dropped, so reads go to the program."""
    node.clear_cache()
    return node


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def value_of(node):
    try:
        value = node.queryValue()
    except NotImplementedError:
        return None
    return (value.currentValue, value.minimumValue, value.maximumValue, value.minimumIncrement)


def describe(node, depth=0):
    """One line per node: role, name, value and range, text, description, actions."""
    parts = [node.getRoleName(), repr(node.name)]
    value = value_of(node)
    if value is not None:
        parts.append("value=%g range=%g..%g step=%g" % value)
    try:
        parts.append("text=%r" % node.queryText().getText(0, -1))
    except NotImplementedError:
        pass
    if node.description:
        parts.append("description=%r" % node.description)
    try:
        action = node.queryAction()
        parts.append("actions=%s" % [action.getName(i) for i in range(action.nActions)])
    except NotImplementedError:
        pass
    lines = ["  " * depth + " ".join(parts)]
    for child in node:
        if child is not None:
            lines.extend(describe(child, depth + 1))
    return lines


def do_action(node, name):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise AssertionError("%r has no action %s, only %s" % (node.name, name, names))
    action.doAction(names.index(name))


def find_app(pid):
    """The program with process id `pid` on the accessibility bus, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def is_main_window(node):
    """Whether `node`, a window of the program found by its process, is its
    main window: the one frame it shows."""
    return node is not None and node.getRoleName() == "frame"


def window_with_controls(app):
    """The program's main window once its controls are on the bus, or None."""
    for window in app:
        if is_main_window(window):
            if any(n.name == LAMP and n.getRoleName() != "label" for n in descendants(window)):
                return window
    return None


def control_in(frame, name, role=None):
    """The one control named `name` (its label aside)."""
    found = [n for n in descendants(frame)
             if n.name == name and n.getRoleName() != "label" and (role is None or n.getRoleName() == role)]
    if len(found) != 1:
        raise AssertionError("controls named %r: %d" % (name, len(found)))
    return found[0]


def controls_in(frame, names):
    """{name: control} for each of `names`, found in one walk of the tree;
    None while some are not there yet."""
    found = {}
    for node in descendants(frame):
        if node.name in names and node.getRoleName() != "label":
            found.setdefault(node.name, []).append(node)
    if len(found) < len(names):
        return None
    for name, nodes in found.items():
        if len(nodes) != 1:
            raise AssertionError("controls named %r: %d" % (name, len(nodes)))
    return {name: nodes[0] for name, nodes in found.items()}
