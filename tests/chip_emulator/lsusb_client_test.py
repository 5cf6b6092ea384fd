"""usbutils' lsusb against the emulated chip, preloaded in place of libusb:
its verbose listing reads every descriptor the chip has and asks for those
it may lack, as a host's first look at a device does. A request the chip
does not support stalls, which lsusb must take for what it is, not for a
fault. Where lsusb and the emulator disagree, the emulator is the one to
mend."""

import os
import subprocess
import unittest

EMULATOR_PATH = os.environ["QUILLANE_CHIP_EMULATOR"]
TOOL = os.environ.get("QUILLANE_LSUSB", "lsusb")

# Name, chip options, release and whether the chip has a device qualifier
# (a high-speed chip has; the full-speed FT2232D stalls the request).
CHIPS = (("FT2232D", "", "5.00", False), ("FT2232H", "chip=ft2232h", "7.00", True))


def lsusb_verbose(chip_options):
    preload = ":".join(filter(None, (os.environ.get("LD_PRELOAD"), EMULATOR_PATH)))
    environment = dict(os.environ, LD_PRELOAD=preload, QUILLANE_EMULATED_CHIP=chip_options)
    return subprocess.run([TOOL, "-v", "-d", "0403:6010"], env=environment, capture_output=True, text=True,
                          timeout=60)


class LsusbClient(unittest.TestCase):
    def test_verbose_listing_takes_stalls_for_unsupported_requests(self):
        for name, options, release, qualifier in CHIPS:
            with self.subTest(name):
                done = lsusb_verbose(options)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "", "lsusb complained")
                self.assertRegex(done.stdout, r"bcdDevice\s+" + release.replace(".", r"\."))
                self.assertIn("Device Status:     0x0000\n  (Bus Powered)", done.stdout)
                self.assertEqual("Device Qualifier (for other device speed):" in done.stdout, qualifier)


if __name__ == "__main__":
    unittest.main()
