"""The chip's EEPROM from Python, on the simulated chip and through libftdi
on the emulated one: read, fields, differences, the default record written
after a backup and a saved image restored; and the failures."""

import os

import pytest

import quillane


def test_read_and_fields(open_board):
    eeprom = open_board().eeprom
    image = eeprom.read()
    assert len(image) in (128, 256)
    fields = eeprom.fields()
    assert fields["VendorId"] == 0x0403
    assert fields["SerialNumber"] in ("SIM0001", "FTEMU001")
    assert eeprom.fields(image) == fields


def test_write_default_backs_up_keeps_the_serial_and_restores(open_board, tmp_path):
    eeprom = open_board().eeprom
    before = eeprom.read()
    serial = eeprom.fields()["SerialNumber"]
    assert {"field": "IFAIsFifo", "from": 0, "to": 1} in eeprom.diff()

    backup = eeprom.write_default()
    assert backup.read_bytes() == before
    assert oct(os.stat(backup).st_mode & 0o777) == "0o600"
    assert eeprom.diff() == []
    assert eeprom.fields()["SerialNumber"] == serial
    assert eeprom.fields()["IFAIsFifo"] == 1
    assert {"field": "IFAIsFifo", "from": 1, "to": 0} in eeprom.diff(backup)

    assert eeprom.restore(backup, backup=False) is None
    assert eeprom.read() == before
    assert eeprom.diff(before) == []


def test_write_default_takes_a_serial_number(open_board):
    eeprom = open_board().eeprom
    assert eeprom.write_default(serial="NEW0001", backup=False) is None
    assert eeprom.fields()["SerialNumber"] == "NEW0001"


def test_eeprom_failures_raise_eeprom_errors(open_board, tmp_path):
    eeprom = open_board().eeprom
    with pytest.raises(quillane.EepromError, match="the serial number may be at most 21 characters long, this one is 80"):
        eeprom.write_default(serial="S" * 80, backup=False)
    short = tmp_path / "short.bin"
    short.write_bytes(bytes(100))
    with pytest.raises(quillane.EepromError, match=f"^{short}: "):
        eeprom.restore(short)
    with pytest.raises(quillane.EepromError, match="the other image: "):
        eeprom.diff(bytes(256))


SIMULATED_FAULTS = [
    ("unreadable", "eeprom=unreadable", lambda e: e.read()),
    ("refused write", "eeprom=refuse", lambda e: e.write_default(backup=False)),
]


@pytest.mark.parametrize("spec,call", [r[1:] for r in SIMULATED_FAULTS], ids=[r[0] for r in SIMULATED_FAULTS])
def test_a_faulty_simulated_eeprom_raises(spec, call):
    with quillane.simulate(spec) as board:
        with pytest.raises(quillane.EepromError) as raised:
            call(board.eeprom)
        assert raised.value.message
