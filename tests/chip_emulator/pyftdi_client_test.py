"""pyftdi, through pyusb, against the emulated chip: listing, opening channel
B by URL, every board frame, and the EEPROM reader. pyusb loads libusb by
name, so it is handed the emulator as its libusb; QUILLANE_CHIP_EMULATOR
names the library. Where pyftdi and the emulator disagree, the emulator is
the one to mend."""

import ctypes
import os
import unittest

import usb.backend.libusb1
from pyftdi.eeprom import FtdiEeprom
from pyftdi.ftdi import Ftdi
from pyftdi.usbtools import UsbTools

EMULATOR_PATH = os.environ["QUILLANE_CHIP_EMULATOR"]
BACKEND = usb.backend.libusb1.get_backend(find_library=lambda _name: EMULATOR_PATH)
EMULATOR = ctypes.CDLL(EMULATOR_PATH)

# Name, chip options, release (bcdDevice) and factory product string.
CHIPS = (("FT2232D", "", 0x0500, "Dual RS232"), ("FT2232H", "chip=ft2232h", 0x0700, "Dual RS232-HS"))

# Each board frame (length, payload, XOR check byte) with what the simulated
# board answers with its defaults: the acknowledgement 0x55, then the reply.
FRAMES = (
    ("Make E0 High", "03a64801ec", "55"),
    ("Make E0 Low", "03a64800ed", "55"),
    ("Read A0", "02a5288f", "555a"),
    ("Get Board ID", "01a7a6", "55" + b"T2C-01".hex()),
    ("Setup A/D", "03a80007ac", "55"),
    ("Setup Digital", "03a80700ac", "55"),
    ("Read A/D Ch5", "02a905ae", "550002"),
    ("Convert A0", "02ac2886", "5507"),
    ("Read Temp", "02ad2887", "559101" + "ff" * 7),
)


def plug(chip_options="", board=""):
    """A fresh chip on the bus, and pyftdi's device cache forgotten."""
    assert EMULATOR.quillane_emulator_plug(board.encode(), chip_options.encode()) == 0
    UsbTools.flush_cache()


class PyftdiClient(unittest.TestCase):
    def setUp(self):
        self.assertIsNotNone(BACKEND, "pyusb could not load the emulator as its libusb")

    def test_lists_both_channels_with_the_chips_strings(self):
        for name, options, _release, product in CHIPS:
            with self.subTest(name):
                plug(options)
                devices = Ftdi.list_devices()
                self.assertEqual(len(devices), 1)
                descriptor, interfaces = devices[0]
                self.assertEqual((descriptor.vid, descriptor.pid), (0x0403, 0x6010))
                self.assertEqual(descriptor.sn, "FTEMU001")
                self.assertEqual(descriptor.description, product)
                self.assertEqual(interfaces, 2)

    def test_channel_b_by_url_answers_every_frame(self):
        for name, options, release, _product in CHIPS:
            plug(options)
            ftdi = Ftdi()
            ftdi.open_from_url("ftdi://0x0403:0x6010/2")
            try:
                self.assertEqual(ftdi.device_version, release, name)
                for frame_name, frame, answer in FRAMES:
                    with self.subTest(f"{name}: {frame_name}"):
                        ftdi.purge_rx_buffer()
                        self.assertEqual(ftdi.write_data(bytes.fromhex(frame)), len(frame) // 2)
                        expected = bytes.fromhex(answer)
                        got = ftdi.read_data_bytes(len(expected), attempt=8)
                        self.assertEqual(bytes(got).hex(), expected.hex())
            finally:
                ftdi.close()

    def test_eeprom_reader_reads_checks_and_decodes(self):
        for name, options, _release, product in CHIPS:
            with self.subTest(name):
                plug(options)
                eeprom = FtdiEeprom()
                eeprom.open("ftdi://0x0403:0x6010/1")
                try:
                    self.assertEqual(len(eeprom.data), 256)
                    self.assertFalse(eeprom.is_empty)
                    self.assertTrue(eeprom.properties, "decoded only when the checksum holds")
                    decoded = {key: getattr(eeprom, key) for key in (
                        "vendor_id", "product_id", "manufacturer", "product", "serial", "has_serial",
                        "power_max", "self_powered", "chip")}
                    self.assertEqual(decoded, {
                        "vendor_id": 0x0403, "product_id": 0x6010, "manufacturer": "FTDI",
                        "product": product, "serial": "FTEMU001", "has_serial": True,
                        "power_max": 100, "self_powered": False, "chip": 0x56})
                    if name == "FT2232H":  # pyftdi decodes the channel bytes of H chips alone
                        channels = {key: getattr(eeprom, key) for key in (
                            "channel_a_type", "channel_a_driver", "channel_b_type", "channel_b_driver")}
                        self.assertEqual(channels, {
                            "channel_a_type": "UART", "channel_a_driver": "VCP",
                            "channel_b_type": "FIFO", "channel_b_driver": "D2XX"})
                finally:
                    eeprom.close()


if __name__ == "__main__":
    unittest.main()
