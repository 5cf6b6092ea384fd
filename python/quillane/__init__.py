"""The board link of Quillane, from Python: the same code the panel and
quillane-cli run, for firmware tests and test benches.

    import quillane
    with quillane.open("TVN0001:B") as board:
        print(board.board_id(), board.read_temp())

quillane.simulate() gives a board on a simulated board of its own. Every
board, real or simulated, runs on a driver backend of its own, so both kinds
live side by side in one process; help(quillane.Board) lists the operations.
"""

from ._quillane import (
    Board,
    Device,
    DeviceError,
    Eeprom,
    EepromError,
    Error,
    NotResponding,
    Timeout,
    list_devices,
    open,
    simulate,
)

__all__ = [
    "Board",
    "Device",
    "DeviceError",
    "Eeprom",
    "EepromError",
    "Error",
    "NotResponding",
    "Timeout",
    "list_devices",
    "open",
    "simulate",
]
