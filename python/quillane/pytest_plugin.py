"""The quillane pytest plugin: boards as fixtures, measurements with limits.

Options:
  --quillane-device=SEL       a board to run the tests on (repeatable): an
                              index, "SERIAL:CH" or "usb:BUS-PORT:CH"
  --quillane-simulate[=SPEC]  the simulated board, set up by SPEC

Fixtures:
  quillane_board              the board, opened for each test and closed
                              after it; a test that takes it runs once per
                              board given, its id the board's selector
  quillane_record_measurement record(name, value, min=None, max=None):
                              the value and its limits go into the JUnit
                              report as properties, and the test fails when
                              the value is outside them
"""

from __future__ import annotations

import pytest

import quillane


def pytest_addoption(parser: pytest.Parser) -> None:
    group = parser.getgroup("quillane", "the board under test (quillane)")
    group.addoption(
        "--quillane-device",
        action="append",
        default=[],
        metavar="SEL",
        help="a board to run the tests on: N (index of the device list), SERIAL:CH or "
        "usb:BUS-PORT[.PORT...]:CH; repeat it for several boards",
    )
    group.addoption(
        "--quillane-simulate",
        nargs="?",
        const="",
        default=None,
        metavar="SPEC",
        help="the built-in simulated board, set up by SPEC as quillane-cli --simulate=SPEC takes it",
    )


def _boards(config: pytest.Config) -> list[tuple[str, str]]:
    """(kind, text) of every board the options name; device 1 when none."""
    boards = [("device", selector) for selector in config.getoption("quillane_device")]
    simulate = config.getoption("quillane_simulate")
    if simulate is not None:
        boards.append(("simulate", simulate))
    return boards or [("device", "1")]


def _board_id(board: tuple[str, str]) -> str:
    kind, text = board
    if kind == "device":
        return text
    return "simulated" + (f"[{text}]" if text else "")


def pytest_generate_tests(metafunc: pytest.Metafunc) -> None:
    if "quillane_board" not in metafunc.fixturenames:
        return
    boards = _boards(metafunc.config)
    metafunc.parametrize("quillane_board", boards, ids=[_board_id(b) for b in boards], indirect=True)


def _open(board: tuple[str, str]) -> quillane.Board:
    kind, text = board
    if kind == "simulate":
        return quillane.simulate(text)
    return quillane.open(text)


@pytest.fixture
def quillane_board(request: pytest.FixtureRequest):
    """The board under test, open for this test only."""
    board = _open(request.param)
    request.node.user_properties.append(("quillane_device", board.name))
    with board:
        yield board


@pytest.fixture
def quillane_record_measurement(request: pytest.FixtureRequest):
    """record(name, value, min=None, max=None): the value and its limits into
    the JUnit report, and the test failed when it is outside them."""
    # What record_property does, without its warning under the default
    # junit_family: pytest writes the properties into the report either way.
    properties = request.node.user_properties

    def record(name: str, value: float, min: float | None = None, max: float | None = None) -> None:
        properties.append((name, value))
        if min is not None:
            properties.append((f"{name}.min", min))
        if max is not None:
            properties.append((f"{name}.max", max))
        # Asked as "within?", so a nan value or limit, which compares false
        # to everything, fails rather than passes.
        too_low = min is not None and not value >= min
        too_high = max is not None and not value <= max
        if too_low or too_high:
            limits = f"[{'-inf' if min is None else min}, {'inf' if max is None else max}]"
            pytest.fail(f"{name} = {value} is outside its limits {limits}", pytrace=False)

    return record
