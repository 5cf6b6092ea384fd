#pragma once
// Who holds each of the chip's two interfaces: the kernel's serial driver
// (bound to both when the chip is plugged in) or one libusb handle, with
// libusb's rules for detaching the driver, claiming and releasing. With a
// lock path, claims are also seen by other processes that emulate the same
// bus (see usb_bus.h): a channel one of them holds is busy for the others.

#include <array>
#include <string>

namespace chip_emulator {

class InterfaceClaims {
public:
    // `heldElsewhere`: another program has claimed both interfaces.
    // `driverStuck`: the kernel's driver refuses to be detached.
    // `lockPath`: the start of the lock files' names; empty: this process only.
    InterfaceClaims(bool heldElsewhere, bool driverStuck, std::string lockPath = {});
    ~InterfaceClaims();
    InterfaceClaims(const InterfaceClaims&) = delete;
    InterfaceClaims& operator=(const InterfaceClaims&) = delete;

    // libusb result codes.
    int KernelDriverActive(int interface) const;  // 1 or 0
    int DetachKernelDriver(int interface);
    int AttachKernelDriver(int interface);
    int Claim(int interface, const void* owner, bool autoDetach);
    int Release(int interface, const void* owner);
    // A handle closed with interfaces still claimed.
    void ReleaseAll(const void* owner);
    // Before a transfer on `interface`: usbfs claims an interface nobody
    // claimed for the handle that uses it, unless a kernel driver holds it.
    int ClaimForTransfer(int interface, const void* owner);
    // After a port reset the kernel binds its driver to every interface no
    // program has claimed.
    void RebindUnclaimed();

    bool Claimed(int interface) const { return interfaces_[interface].owner != nullptr; }
    bool ClaimedBy(int interface, const void* owner) const {
        return Exists(interface) && interfaces_[interface].owner == owner;
    }
    bool KernelDriverBound(int interface) const { return interfaces_[interface].kernelDriver; }

private:
    struct Interface {
        const void* owner = nullptr;
        bool kernelDriver = true;
        bool rebindOnRelease = false;  // detached by the claim, with auto-detach on
        int lockFd = -1;               // held while claimed, when shared with other processes
    };

    static bool Exists(int interface) { return interface >= 0 && interface < 2; }
    // False when another process holds the interface.
    bool LockAcrossProcesses(int interface);
    void Unlock(Interface& interface);

    std::array<Interface, 2> interfaces_;
    bool heldElsewhere_;
    bool driverStuck_;
    std::string lockPath_;
};

}  // namespace chip_emulator
