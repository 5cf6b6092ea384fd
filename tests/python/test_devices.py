"""Devices listed and opened through libftdi over emulated chips: by index,
serial number and USB port path, the open failures with quillane-cli's own
lines, bad selectors, and simulated boards beside real ones."""

import pytest

import quillane
from conftest import run_cli

CHIPS = "ft2232d:FTEMU001,ft2232h:FTEMU002,ft232r:CABLE01"


def test_list_devices_names_every_channel(emulated_bus):
    emulated_bus(CHIPS)
    devices = quillane.list_devices()
    assert [(d.index, d.serial, d.channel, d.port_path, d.chip) for d in devices] == [
        (0, "FTEMU001", "A", "1-1", "FT2232C/D"),
        (1, "FTEMU001", "B", "1-1", "FT2232C/D"),
        (2, "FTEMU002", "A", "1-2", "FT2232H"),
        (3, "FTEMU002", "B", "1-2", "FT2232H"),
        (4, "CABLE01", "A", "1-3", "FT232R"),
    ]
    assert devices[3].selector == "FTEMU002:B"
    assert repr(devices[1]).startswith("Device(index=1, serial='FTEMU001', channel='B', port_path='1-1'")


@pytest.mark.parametrize(
    "selector,name",
    [(1, "FTEMU001:B"), ("3", "FTEMU002:B"), ("FTEMU002:B", "FTEMU002:B"), ("usb:1-2:B", "FTEMU002:B")],
    ids=["index", "index text", "serial", "port path"],
)
def test_open_takes_every_selector(emulated_bus, selector, name):
    emulated_bus(CHIPS)
    with quillane.open(selector) as board:
        assert board.name == name
        assert board.device.selector == name
        assert board.board_id() == "T2C-01"


def test_open_defaults_to_device_1(emulated_bus):
    emulated_bus(CHIPS)
    with quillane.open() as board:
        assert board.name == "FTEMU001:B"


@pytest.mark.parametrize("selector", ["NOPE01:B", "9", "usb:1-7:B"], ids=["serial", "index", "port path"])
def test_a_failed_open_says_what_quillane_cli_says(emulated_bus, selector):
    emulated_bus(CHIPS)
    with pytest.raises(quillane.DeviceError) as raised:
        quillane.open(selector)
    cli = run_cli(f"--device={selector}", "read-temp", chips=CHIPS)
    assert cli.returncode == 3
    assert cli.stderr == f"quillane-cli: {raised.value.message}\n"
    assert raised.value.operation == "open"


def test_a_channel_already_open_does_not_open_twice(emulated_bus):
    emulated_bus(CHIPS)
    with quillane.open("FTEMU001:B"):
        with pytest.raises(quillane.DeviceError, match="channel busy"):
            quillane.open("FTEMU001:B")
    with quillane.open("FTEMU001:B") as again:
        assert again.read_a0() == 90


BAD_SELECTORS = [
    ("float", 2.5, TypeError, "the device is an index (1) or a selector"),
    ("bool", True, TypeError, "not bool"),
    ("no channel", "FTEMU001", ValueError, ""),
    ("empty path", "usb::B", ValueError, ""),
]


@pytest.mark.parametrize("selector,error,text", [r[1:] for r in BAD_SELECTORS], ids=[r[0] for r in BAD_SELECTORS])
def test_bad_selectors_raise_before_anything_opens(selector, error, text):
    with pytest.raises(error) as raised:
        quillane.open(selector)
    assert text in str(raised.value)


def test_a_bad_simulated_board_text_is_a_value_error():
    with pytest.raises(ValueError, match='bad simulated board item "tmp=1"'):
        quillane.simulate("tmp=1")


def test_simulated_and_real_boards_run_side_by_side(emulated_bus):
    emulated_bus(CHIPS, board="temp=0x0230")
    with quillane.open("FTEMU002:B") as real, quillane.simulate("temp=0xFC90") as simulated, quillane.simulate() as other:
        assert real.read_temp() == 95.0
        assert simulated.read_temp() == -67.0
        assert other.read_temp() == 77.1
        assert simulated.name == other.name == "SIM0001:B"
        assert real.device.simulated is False and simulated.device.simulated is True
