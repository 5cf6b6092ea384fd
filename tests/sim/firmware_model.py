#!/usr/bin/env python3
"""A model of the board's firmware, written from the protocol alone, to stand
behind Quillane as an external board (--simulate=board=...).

It reads command frames (length, payload, XOR check byte) from its peer and
answers each valid one with the acknowledgement 0x55 and the command's reply.
The stream is standard input and output unless --unix PATH or --tcp PORT
makes it serve one connection at a time there (the port is printed on
standard output once listening when PORT is 0).

Faults, for the tests: --slow MS waits before each answer, --close-mid-reply
sends the acknowledgement and half the reply then ends, --garbage answers
every frame with bytes that mean nothing; --pid-file PATH says who it is.
"""

import argparse
import os
import socket
import sys
import time

ACK = 0x55

# code: (payload length with the code, reply)
COMMANDS = {
    0xA5: (2, lambda payload: bytes([90])),                      # read A0
    0xA6: (3, lambda payload: b""),                             # set an output pin
    0xA7: (1, lambda payload: b"T2C-01"),                       # board identification
    0xA8: (3, lambda payload: b""),                             # configure the inputs
    0xA9: (2, lambda payload: (512).to_bytes(2, "little")),     # read an A/D channel
    0xAC: (2, lambda payload: bytes([7])),                      # convert A0
    0xAD: (2, lambda payload: (0x0191).to_bytes(2, "little") + b"\xff" * 7),  # temperature scratchpad
}


def answer(payload):
    """The bytes a frame with this payload gets, or None for no answer."""
    if not payload or payload[0] not in COMMANDS:
        return None
    length, reply = COMMANDS[payload[0]]
    if len(payload) != length:
        return None
    return bytes([ACK]) + reply(payload)


def serve(receive, send, options):
    pending = bytearray()
    while True:
        data = receive()
        if not data:
            return
        pending += data
        while pending and len(pending) >= pending[0] + 2:
            frame = bytes(pending[: pending[0] + 2])
            del pending[: len(frame)]
            check = 0
            for byte in frame:
                check ^= byte
            reply = answer(frame[1:-1]) if check == 0 else None
            if reply is None:
                continue
            if options.slow:
                time.sleep(options.slow / 1000)
            if options.garbage:
                send(bytes([0x13, 0x37, 0xC0, 0xDE, 0x00]))
            elif options.close_mid_reply:
                send(reply[: 1 + (len(reply) - 1) // 2])
                sys.exit(0)
            else:
                send(reply)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--unix")
    parser.add_argument("--tcp", type=int)
    parser.add_argument("--slow", type=float, default=0)
    parser.add_argument("--close-mid-reply", action="store_true")
    parser.add_argument("--garbage", action="store_true")
    parser.add_argument("--pid-file", help="where to write its process id once started")
    options = parser.parse_args()
    if options.pid_file:
        with open(options.pid_file, "w") as pid_file:
            pid_file.write(str(os.getpid()))

    if options.unix is None and options.tcp is None:
        try:
            serve(lambda: os.read(0, 256), lambda data: os.write(1, data), options)
        except (ConnectionResetError, BrokenPipeError):
            pass  # the host closed the link first
        return
    if options.unix is not None:
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(options.unix)
    else:
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        server.bind(("127.0.0.1", options.tcp))
    server.listen(1)
    print(options.unix if options.unix is not None else server.getsockname()[1], flush=True)
    while True:
        connection, _ = server.accept()
        with connection:
            try:
                serve(lambda: connection.recv(256), connection.sendall, options)
            except (ConnectionResetError, BrokenPipeError):
                pass


if __name__ == "__main__":
    main()
