"""A firmware regression test of the Torvane board, with the quillane pytest
plugin: every board named by --quillane-device (or the simulated one,
--quillane-simulate) runs each test, and the measurements go into the JUnit
report with their limits (docs/python.md).

    python3 -m pytest test_board_firmware.py --quillane-device=TVN0001:B --junitxml=report.xml
"""


def test_board_identifies_itself(quillane_board):
    assert quillane_board.board_id() == "T2C-01"


def test_temperature_is_within_the_enclosure_limits(quillane_board, quillane_record_measurement):
    quillane_record_measurement("temperature_F", quillane_board.read_temp(), min=32.0, max=122.0)


def test_ad5_reads_mid_scale_after_setup(quillane_board, quillane_record_measurement):
    quillane_board.setup_ad()
    quillane_record_measurement("ad5_V", quillane_board.read_ad5(), min=2.0, max=3.0)
    quillane_board.setup_digital()


def test_e0_switches_both_ways(quillane_board):
    quillane_board.e0_high()
    quillane_board.e0_low()


def test_raw_read_a0_agrees_with_the_decoded_one(quillane_board):
    reply = quillane_board.exchange(bytes([0xA5, 0x28]), reply_length=1)
    assert reply[0] == quillane_board.read_a0()
