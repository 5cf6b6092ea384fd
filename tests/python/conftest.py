"""Fixtures of the module's tests: boards on the simulated board and on the
emulated chip (preloaded by ctest in place of libusb, its controls reached
through ctypes), and quillane-cli to hold the module's texts against."""

import ctypes
import os
import subprocess

import pytest

import quillane

EMULATOR = ctypes.CDLL(os.environ["QUILLANE_CHIP_EMULATOR"])
CLI = os.environ["QUILLANE_CLI"]

# The chip that the "emulated" boards open, among those plugged.
FIRST_CHIP = "FTEMU001:B"


def plug(chips="ft2232d:FTEMU001", board=""):
    """Fresh chips on the emulated bus, their boards set up by `board`."""
    assert EMULATOR.quillane_emulator_plug_chips(chips.encode(), board.encode(), b"") == 0


@pytest.fixture
def emulated_bus():
    """plug(chips, board); every chip goes when the test ends."""
    yield plug
    EMULATOR.quillane_emulator_unplug()


@pytest.fixture(params=["simulated", "emulated"])
def open_board(request, emulated_bus):
    """open_board(spec): a board set up by `spec`, on the simulated board or
    through libftdi on the emulated chip; closed when the test ends."""
    boards = []

    def opened(spec=""):
        if request.param == "simulated":
            board = quillane.simulate(spec)
        else:
            emulated_bus(board=spec)
            board = quillane.open(FIRST_CHIP)
        boards.append(board)
        return board

    yield opened
    for board in boards:
        board.close()


def run_cli(*arguments, chips=""):
    """quillane-cli with `arguments`, on an emulated bus of `chips` of its own."""
    environment = dict(os.environ, QUILLANE_EMULATED_CHIPS=chips)
    return subprocess.run([CLI, *arguments], env=environment, capture_output=True, text=True, check=False)
