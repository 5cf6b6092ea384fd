#pragma once
// How often libftdi enumerated the bus, opened a USB device and read a string
// descriptor, and how many bulk IN transfers asked a chip for a packet, counted on the way into the emulated bus: this test program
// defines those libusb functions, so libftdi's calls come here first and go
// on to the emulator.

struct UsbCallCounts {
    int enumerations = 0;
    int opens = 0;
    int stringReads = 0;
    int bulkIns = 0;
};

// The counts since the program started.
UsbCallCounts CountedUsbCalls();
