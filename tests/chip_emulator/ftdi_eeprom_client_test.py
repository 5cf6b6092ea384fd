"""libftdi's own EEPROM tool, ftdi_eeprom, against the emulated chip: each
command runs as its own process with the emulator preloaded, and the chip's
EEPROM lives in an image file (QUILLANE_EMULATED_EEPROM) from one process to
the next, so the image each command leaves is the one read back, and what
pyusb then sees on the bus. Where the tool and the emulator disagree, the
emulator is the one to mend."""

import ctypes
import os
import pathlib
import subprocess
import tempfile
import unittest

import usb.backend.libusb1
import usb.core
import usb.util

EMULATOR_PATH = os.environ["QUILLANE_CHIP_EMULATOR"]
TOOL = os.environ.get("QUILLANE_FTDI_EEPROM", "ftdi_eeprom")
BACKEND = usb.backend.libusb1.get_backend(find_library=lambda _name: EMULATOR_PATH)
EMULATOR = ctypes.CDLL(EMULATOR_PATH)

CHIPS = (("FT2232D", "", 0x14), ("FT2232H", "chip=ft2232h", 0x18))

READ_CONFIG = """vendor_id=0x0403
product_id=0x6010
filename="read.bin"
"""

FLASH_CONFIG = """vendor_id=0x0403
product_id=0x6010
manufacturer="Torvane Design"
product="Torvane-2C"
serial="TV000042"
use_serial=true
self_powered=false
remote_wakeup=true
max_power=490
cha_type=FIFO
chb_type=FIFO
cha_vcp=false
chb_vcp=false
eeprom_type=0x56
filename="built.bin"
"""


def checksum(image):
    """FTDI's checksum over every word but the last."""
    value = 0xAAAA
    for i in range(0, len(image) - 2, 2):
        value ^= image[i] | image[i + 1] << 8
        value = ((value << 1) | (value >> 15)) & 0xFFFF
    return value


def text(image, pointer):
    """The string descriptor the header's pointer at `pointer` names."""
    at, length = image[pointer] & 0xFF & (len(image) - 1), image[pointer + 1]
    return image[at + 2:at + length].decode("utf-16-le")


class FtdiEepromClient(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.work = pathlib.Path(self.directory.name)
        self.chip_image = self.work / "chip.eeprom"

    def tearDown(self):
        self.directory.cleanup()

    def run_tool(self, command, config, chip_options):
        (self.work / "tool.conf").write_text(config)
        preload = ":".join(filter(None, (os.environ.get("LD_PRELOAD"), EMULATOR_PATH)))
        environment = dict(os.environ, LD_PRELOAD=preload, QUILLANE_EMULATED_CHIP=chip_options,
                           QUILLANE_EMULATED_EEPROM=str(self.chip_image))
        done = subprocess.run([TOOL, command, "tool.conf"], cwd=self.work, env=environment,
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return done.stdout

    def identity_on_the_bus(self, chip_options):
        """Plugs the chip in here and reads what it shows on USB, as another
        process would see it: product, serial number (None: none) and power."""
        os.environ["QUILLANE_EMULATED_EEPROM"] = str(self.chip_image)
        try:
            self.assertEqual(EMULATOR.quillane_emulator_plug(b"", chip_options.encode()), 0)
            device = usb.core.find(idVendor=0x0403, idProduct=0x6010, backend=BACKEND)
            self.assertIsNotNone(device)
            config = device.get_active_configuration()
            serial = usb.util.get_string(device, device.iSerialNumber) if device.iSerialNumber else None
            identity = (usb.util.get_string(device, device.iProduct), serial, config.bmAttributes,
                        config.bMaxPower)
            usb.util.dispose_resources(device)
            return identity
        finally:
            del os.environ["QUILLANE_EMULATED_EEPROM"]

    def board_answer(self, chip_options):
        """Plugs the chip in here and sends Get Board ID on channel B: what
        comes back after the modem status."""
        os.environ["QUILLANE_EMULATED_EEPROM"] = str(self.chip_image)
        try:
            self.assertEqual(EMULATOR.quillane_emulator_plug(b"", chip_options.encode()), 0)
            device = usb.core.find(idVendor=0x0403, idProduct=0x6010, backend=BACKEND)
            if device.is_kernel_driver_active(1):
                device.detach_kernel_driver(1)
            device.write(0x04, bytes.fromhex("01a7a6"))
            answer = bytes(device.read(0x83, 64))[2:]
            usb.util.dispose_resources(device)
            return answer
        finally:
            del os.environ["QUILLANE_EMULATED_EEPROM"]

    def test_read_writes_the_chips_factory_image(self):
        for name, options, type_at in CHIPS:
            with self.subTest(name):
                self.chip_image.unlink(missing_ok=True)
                self.run_tool("--read-eeprom", READ_CONFIG, options)
                image = (self.work / "read.bin").read_bytes()
                self.assertEqual(len(image), 256)
                self.assertEqual(checksum(image), image[254] | image[255] << 8)
                self.assertEqual(image[2:6], bytes.fromhex("03041060"))
                self.assertEqual(image[type_at], 0x56)
                self.assertEqual((text(image, 0x0E), text(image, 0x12)), ("FTDI", "FTEMU001"))
                self.assertFalse(self.chip_image.exists(), "reading writes nothing")

    def test_flash_leaves_the_image_the_tool_built(self):
        for name, options, type_at in CHIPS:
            with self.subTest(name):
                self.chip_image.unlink(missing_ok=True)
                self.run_tool("--flash-eeprom", FLASH_CONFIG, options)
                built = (self.work / "built.bin").read_bytes()
                self.assertEqual(self.chip_image.read_bytes(), built)
                self.assertEqual(built[type_at], 0x56)
                self.assertEqual([text(built, p) for p in (0x0E, 0x10, 0x12)],
                                 ["Torvane Design", "Torvane-2C", "TV000042"])
                self.run_tool("--read-eeprom", READ_CONFIG, options)
                self.assertEqual((self.work / "read.bin").read_bytes(), built)
                # Bus powered with remote wake-up, 490 mA in 2 mA units.
                self.assertEqual(self.identity_on_the_bus(options), ("Torvane-2C", "TV000042", 0xA0, 245))

    def test_the_board_answers_only_on_a_channel_b_flashed_as_fifo(self):
        for name, options, _type_at in CHIPS:
            for channel_b, answer in (("FIFO", b"\x55T2C-01"), ("UART", b"")):
                with self.subTest(f"{name}: channel B {channel_b}"):
                    self.chip_image.unlink(missing_ok=True)
                    config = FLASH_CONFIG.replace("chb_type=FIFO", f"chb_type={channel_b}")
                    self.run_tool("--flash-eeprom", config, options)
                    self.assertEqual(self.board_answer(options), answer)

    def test_erase_leaves_the_eeprom_blank(self):
        for name, options, _type_at in CHIPS:
            with self.subTest(name):
                self.chip_image.unlink(missing_ok=True)
                self.run_tool("--flash-eeprom", FLASH_CONFIG, options)
                output = self.run_tool("--erase-eeprom", FLASH_CONFIG, options)
                self.assertIn("FTDI erase eeprom: 0", output)
                self.assertEqual(self.chip_image.read_bytes(), b"\xff" * 256)
                # No valid image: the chip's built-in identity, without a serial
                # number; a blank FT2232D draws 90 mA, as unprogrammed parts report.
                product = "Dual RS232" + ("-HS" if options else "")
                self.assertEqual(self.identity_on_the_bus(options), (product, None, 0x80, 50 if options else 45))


if __name__ == "__main__":
    unittest.main()
