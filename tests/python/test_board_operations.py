"""Every board operation and its failures, on the simulated board and
through libftdi over the emulated chip: the values quillane-cli gives, and
the panel's messages raised with their numbers."""

import json

import pytest

import quillane
from conftest import run_cli

MESSAGE = "Torvane module not responding to commands."

# method, quillane-cli's name, the value on a board with "temp=0x0230,ad=700".
OPERATIONS = [
    ("board_id", "board-id", "T2C-01"),
    ("e0_high", "e0-high", None),
    ("e0_low", "e0-low", None),
    ("read_a0", "read-a0", 90),
    ("setup_ad", "setup-ad", None),
    ("setup_digital", "setup-digital", None),
    ("read_ad5", "read-ad5", 3.42),
    ("convert_a0", "convert-a0", 7),
    ("read_temp", "read-temp", 95.0),
]
SETTINGS = "temp=0x0230,ad=700"

# row, board settings, method, exception, number, messages shown.
FAILURES = [
    ("silent e0-high", "ack=none", "e0_high", quillane.Timeout, 125, ["Timeout occurred", MESSAGE + "(125)"]),
    ("silent e0-low", "ack=none", "e0_low", quillane.Timeout, 126, ["Timeout occurred", MESSAGE + "(126)"]),
    ("silent read-a0", "ack=none", "read_a0", quillane.Timeout, 127, ["Timeout occurred", MESSAGE + "(127)"]),
    ("silent board-id", "ack=none", "board_id", quillane.Timeout, 12, ["Timeout occurred", MESSAGE + "(12)"]),
    ("silent read-ad5", "ack=none", "read_ad5", quillane.Timeout, 1287, ["Timeout occurred", MESSAGE + "(1287)"]),
    ("wrong ack setup-ad", "ack=0x00", "setup_ad", quillane.NotResponding, 1286, [MESSAGE + "(1286)"]),
    ("wrong ack setup-digital", "ack=0x00", "setup_digital", quillane.NotResponding, 1286, [MESSAGE + "(1286)"]),
    ("wrong ack convert-a0", "ack=0x00", "convert_a0", quillane.NotResponding, 1284, [MESSAGE + "(1284)"]),
    ("wrong ack read-temp", "ack=0x00", "read_temp", quillane.NotResponding, 1284, [MESSAGE + "(1284)"]),
    ("short reply board-id", "reply=short", "board_id", quillane.NotResponding, None, [MESSAGE]),
    ("short reply read-temp", "reply=short", "read_temp", quillane.NotResponding, None, [MESSAGE]),
]


@pytest.mark.parametrize("method,name,expected", OPERATIONS, ids=[row[1] for row in OPERATIONS])
def test_each_operation_gives_what_quillane_cli_gives(open_board, method, name, expected):
    board = open_board(SETTINGS)
    assert getattr(board, method)() == expected
    assert type(getattr(board, method)()) is type(expected)
    record = board.record(name)
    cli = run_cli(f"--simulate={SETTINGS}", "--format=json", name)
    printed = json.loads(cli.stdout)
    for key in ("time", "ms", "device"):
        assert key in record
        del record[key], printed[key]
    assert record == printed
    if expected is not None and not isinstance(expected, str):
        assert record["number"] == expected


@pytest.mark.parametrize(
    "settings,method,error,number,messages", [row[1:] for row in FAILURES], ids=[row[0] for row in FAILURES]
)
def test_each_failure_raises_the_panels_message(open_board, settings, method, error, number, messages):
    board = open_board(settings)
    with pytest.raises(error) as raised:
        getattr(board, method)()
    assert type(raised.value) is error
    assert raised.value.number == number
    assert raised.value.messages == messages
    assert raised.value.message == " | ".join(messages) == str(raised.value)
    assert raised.value.operation == method.replace("_", "-")
    record = board.record(raised.value.operation)
    assert not record["ok"] and record["messages"] == messages


def test_failures_are_one_family():
    assert issubclass(quillane.Timeout, quillane.NotResponding)
    for error in (quillane.NotResponding, quillane.DeviceError, quillane.EepromError):
        assert issubclass(error, quillane.Error)


def test_a_raw_exchange_frames_acknowledges_and_reads_the_reply(open_board):
    board = open_board()
    assert board.exchange(bytes([0xA7]), reply_length=6) == b"T2C-01"
    assert board.last_reply == b"T2C-01"
    assert board.exchange(bytearray([0xA6, 0x48, 0x01])) == b""
    assert board.last_reply == b""
    assert board.exchange([0xAD, 0x28], 9) == bytes.fromhex("9101" + "ff" * 7)
    assert board.exchange(reply_length=6, payload=memoryview(b"\xa7")) == b"T2C-01"


EXCHANGE_FAILURES = [
    ("silent", "ack=none", quillane.Timeout, ["Timeout occurred"]),
    ("wrong ack", "ack=0x00", quillane.NotResponding, ["the board did not acknowledge the command"]),
    ("short reply", "reply=short", quillane.NotResponding, [MESSAGE]),
]


@pytest.mark.parametrize("settings,error,messages", [r[1:] for r in EXCHANGE_FAILURES], ids=[r[0] for r in EXCHANGE_FAILURES])
def test_a_raw_exchange_that_fails_raises(open_board, settings, error, messages):
    board = open_board(settings)
    with pytest.raises(error) as raised:
        board.exchange(bytes([0xA7]), reply_length=6)
    assert raised.value.messages == messages


BAD_ARGUMENTS = [
    ("payload too long", lambda b: b.exchange(bytes(51)), ValueError, "at most 50 bytes, not 51"),
    ("negative reply", lambda b: b.exchange(b"\xa7", -1), ValueError, "reply_length is 0 or more, not -1"),
    ("reply past a read's reach", lambda b: b.exchange(b"\xa7", 2**32), ValueError, "a reply holds at most 4294967295 bytes, not 4294967296"),
    ("text payload", lambda b: b.exchange("A7"), TypeError, "cannot convert 'str' object to bytes"),
    ("no payload", lambda b: b.exchange(reply_length=6), TypeError, "missing required argument 'payload'"),
    ("three arguments", lambda b: b.exchange(b"\xa7", 6, 1), TypeError, "takes at most 2 arguments (3 given)"),
    ("payload twice", lambda b: b.exchange(b"\xa7", payload=b"\xa7"), TypeError, "multiple values for argument 'payload'"),
    ("unknown keyword", lambda b: b.exchange(b"\xa7", length=6), TypeError, "unexpected keyword argument 'length'"),
    ("text reply length", lambda b: b.exchange(b"\xa7", "6"), TypeError, "'str' object cannot be interpreted as an integer"),
    ("unknown operation", lambda b: b.record("read-tmp"), ValueError, "no operation is called read-tmp; the operations are board-id, e0-high"),
]


@pytest.mark.parametrize("call,error,text", [r[1:] for r in BAD_ARGUMENTS], ids=[r[0] for r in BAD_ARGUMENTS])
def test_bad_arguments_raise_value_or_type_errors(open_board, call, error, text):
    with pytest.raises(error) as raised:
        call(open_board())
    assert text in str(raised.value)


def test_a_closed_board_refuses_operations(open_board):
    board = open_board()
    name = board.name
    with board:
        assert not board.closed
    assert board.closed
    board.close()
    with pytest.raises(ValueError, match=f"the board {name} is closed"):
        board.read_temp()
