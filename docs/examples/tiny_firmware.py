#!/usr/bin/env python3
"""The smallest firmware that passes Quillane's test plan: reads command
frames on standard input, answers on standard output (docs/protocol.md).
Run behind the simulated chip:
    quillane-cli --simulate="board=exec:python3 tiny_firmware.py" board-id
"""
import os

REPLIES = {  # command code: (payload length, reply after the 0x55)
    0xA5: (2, bytes([90])),                       # Read A0
    0xA6: (3, b""),                               # Make E0 High / Low
    0xA7: (1, b"TINY01"),                         # Get Board ID
    0xA8: (3, b""),                               # Setup A/D / Digital
    0xA9: (2, (512).to_bytes(2, "little")),       # Read A/D Ch5
    0xAC: (2, bytes([7])),                        # Convert A0
    0xAD: (2, (0x0191).to_bytes(2, "little") + b"\xff" * 7),  # Read Temp
}

pending = b""
while data := os.read(0, 64):
    pending += data
    while pending and len(pending) >= pending[0] + 2:
        frame, pending = pending[: pending[0] + 2], pending[pending[0] + 2 :]
        check = 0
        for byte in frame:
            check ^= byte
        payload = frame[1:-1]
        length, reply = REPLIES.get(payload[:1] and payload[0], (None, b""))
        if check == 0 and len(payload) == length:
            os.write(1, b"\x55" + reply)
