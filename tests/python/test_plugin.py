"""The pytest plugin as a test station uses it: pytest run on the example
firmware test over three emulated chips, its JUnit report holding each
board's measurements and limits; and red, with the board's message, over a
silent board and a hot one."""

import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

EXAMPLE = os.path.join(os.environ["QUILLANE_EXAMPLES"], "test_board_firmware.py")
BOARDS = ["FTEMU001:B", "FTEMU002:B", "FTEMU003:B"]
TESTS = 5


def run_pytest(tmp_path, chips, board, *options, tests=EXAMPLE):
    """pytest on `tests` in a process of its own, on its own emulated bus."""
    environment = dict(os.environ, QUILLANE_EMULATED_CHIPS=chips, QUILLANE_EMULATED_BOARD=board)
    report = tmp_path / "report.xml"
    command = [sys.executable, "-m", "pytest", "-p", "no:cacheprovider", f"--junitxml={report}", str(tests), *options]
    run = subprocess.run(command, cwd=tmp_path, env=environment, capture_output=True, text=True, check=False)
    return run, ElementTree.parse(report).getroot()


def properties(case):
    return {p.get("name"): p.get("value") for p in case.iter("property")}


def test_green_over_three_emulated_chips(tmp_path):
    chips = ",".join(f"ft2232d:{board[:-2]}" for board in BOARDS)
    devices = [f"--quillane-device={board}" for board in BOARDS]
    run, report = run_pytest(tmp_path, chips, "temp=0x0230,ad=512", *devices)
    assert run.returncode == 0, run.stdout + run.stderr
    cases = list(report.iter("testcase"))
    assert len(cases) == TESTS * len(BOARDS)
    assert {case.get("name").split("[")[1] for case in cases} == {board + "]" for board in BOARDS}
    temperatures = [case for case in cases if "temperature" in case.get("name")]
    assert [properties(case) for case in temperatures] == [
        {"quillane_device": board, "temperature_F": "95.0", "temperature_F.min": "32.0", "temperature_F.max": "122.0"}
        for board in BOARDS
    ]
    assert properties(next(case for case in cases if "ad5" in case.get("name")))["ad5_V"] == "2.5"


def test_red_over_a_silent_board_with_its_message(tmp_path):
    run, report = run_pytest(tmp_path, "ft2232d:FTEMU001", "ack=none", "--quillane-device=FTEMU001:B")
    assert run.returncode == 1
    failures = [case.find("failure") for case in report.iter("testcase")]
    assert all(failure is not None for failure in failures)
    assert "quillane.Timeout: Timeout occurred | Torvane module not responding to commands.(12)" in run.stdout
    assert "Torvane module not responding to commands.(1284)" in failures[1].get("message")


def test_red_outside_the_limits_with_the_value_recorded(tmp_path):
    run, report = run_pytest(tmp_path, "ft2232d:FTEMU001", "temp=0xFC90", "--quillane-simulate=temp=0x0400")
    assert run.returncode == 1
    temperature = next(case for case in report.iter("testcase") if "temperature" in case.get("name"))
    assert temperature.get("name").endswith("[simulated[temp=0x0400]]")
    assert properties(temperature)["temperature_F"] == "147.2"
    assert temperature.find("failure").get("message") == "temperature_F = 147.2 is outside its limits [32.0, 122.0]"


# Measurements no limit can hold: each row a test of its own in one run.
UNMEASURABLE = [
    ("nan_between_limits", "float('nan'), min=32.0, max=122.0"),
    ("nan_over_a_minimum", "float('nan'), min=32.0"),
    ("nan_under_a_maximum", "float('nan'), max=122.0"),
    ("value_against_a_nan_limit", "77.1, min=float('nan')"),
]


def test_red_for_a_measurement_no_limit_holds(tmp_path):
    tests = tmp_path / "test_unmeasurable.py"
    tests.write_text("".join(
        f"def test_{name}(quillane_record_measurement):\n    quillane_record_measurement('m', {arguments})\n\n"
        for name, arguments in UNMEASURABLE))
    run, report = run_pytest(tmp_path, "", "", "--quillane-simulate", tests=tests)
    failed = {case.get("name"): case.find("failure") is not None for case in report.iter("testcase")}
    assert failed == {f"test_{name}": True for name, _ in UNMEASURABLE}, run.stdout
    assert run.returncode == 1
