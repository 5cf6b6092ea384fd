"""Two boards from two threads at once, through libftdi over two emulated
chips: each exchange lets go of the interpreter lock, so both run in about
the time one takes. The times are printed, not held to a limit. Several
threads open boards at once too, each failure its own; and a program whose
daemon threads still work boards ends as it ends without them."""

import subprocess
import sys
import threading
import time

import pytest

import quillane

ROUNDS = 15


def run(board, results, at):
    results[at] = [board.read_temp() for _ in range(ROUNDS)]


def timed(boards):
    """The wall time, and each board's temperatures in order."""
    results = [None] * len(boards)
    threads = [threading.Thread(target=run, args=(board, results, at)) for at, board in enumerate(boards)]
    start = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return time.perf_counter() - start, results


def test_two_boards_on_two_threads_take_about_one_boards_time(emulated_bus):
    emulated_bus("ft2232d:FTEMU001,ft2232d:FTEMU002", board="temp=0x0230")
    with quillane.open("FTEMU001:B") as first, quillane.open("FTEMU002:B") as second:
        alone, _ = timed([first])
        together, results = timed([first, second])
    assert results == [[95.0] * ROUNDS, [95.0] * ROUNDS]
    print(f"\n{ROUNDS} Read Temps: one board {alone * 1000:.0f} ms, two boards on two threads {together * 1000:.0f} ms "
          f"({together / alone:.2f} times one board's)")


def test_simulated_boards_on_threads_keep_to_their_own():
    boards = [quillane.simulate(spec) for spec in ("temp=0x0230", "temp=0xFC90", "")]
    _, results = timed(boards)
    for board in boards:
        board.close()
    assert results == [[95.0] * ROUNDS, [-67.0] * ROUNDS, [77.1] * ROUNDS]


def test_boards_open_from_threads_at_once_each_with_its_own_failure(emulated_bus):
    emulated_bus("ft2232d:FTEMU001,ft2232d:FTEMU002,ft2232d:FTEMU003", board="temp=0x0230")
    held = quillane.open("FTEMU001:B")
    selectors = ["FTEMU001:B", "FTEMU009:B", "FTEMU002:B", "FTEMU003:B"]
    outcomes = [None] * len(selectors)

    def open_one(at):
        try:
            outcomes[at] = quillane.open(selectors[at])
        except quillane.DeviceError as error:
            outcomes[at] = error

    threads = [threading.Thread(target=open_one, args=(at,)) for at in range(len(selectors))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    held.close()
    busy, missing, second, third = outcomes
    assert isinstance(busy, quillane.DeviceError) and "channel busy" in busy.message, busy
    assert isinstance(missing, quillane.DeviceError), missing
    assert missing.message.startswith("no device matches FTEMU009:B (found: "), missing.message
    with second, third:
        assert [second.name, third.name] == ["FTEMU002:B", "FTEMU003:B"]
        assert second.read_temp() == third.read_temp() == 95.0



# Each works a board of its own on a daemon thread, nonstop, while the
# program ends: the thread is then stopped as it takes the interpreter lock
# back, which must end it and nothing more.
WORK_AT_EXIT = [
    ("an operation", "", "board.read_temp()"),
    ("a failing operation", "ack=none", "board.read_temp()"),
    ("an exchange", "", "board.exchange(b'\\xa7', 6)"),
    ("the EEPROM", "", "board.eeprom.read()"),
    ("the name", "", "board.name"),
]
PROGRAM_WITH_DAEMONS = """
import threading, time, quillane

def work(board):
    while True:
        try:
            {code}
        except quillane.Error:
            pass

for _ in range(4):
    threading.Thread(target=work, args=(quillane.simulate({settings!r}),), daemon=True).start()
time.sleep(0.1)
"""


@pytest.mark.parametrize("settings,code", [r[1:] for r in WORK_AT_EXIT], ids=[r[0] for r in WORK_AT_EXIT])
def test_a_program_ends_cleanly_while_daemon_threads_work_boards(settings, code):
    program = PROGRAM_WITH_DAEMONS.format(settings=settings, code=code)
    for run in range(4):
        ended = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True, check=False, timeout=60)
        assert (ended.returncode, ended.stderr) == (0, ""), f"run {run}"
