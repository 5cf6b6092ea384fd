/*
 * Keeps the ownership of both interfaces as a small state machine: a claim moves one from the
 * kernel's driver or nobody to a handle, and a release lets it go again. While a handle owns an
 * interface, its driver flag is off and, with a lock path set, its lock file stays open. Failed
 * calls change nothing in this state, so a caller may simply try again.
 */
#include "chip_emulator/interface_claims.h"

#include "chip_emulator/libusb_api.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace chip_emulator {

InterfaceClaims::InterfaceClaims(bool heldElsewhere, bool driverStuck, std::string lockPath)
    : heldElsewhere_(heldElsewhere), driverStuck_(driverStuck), lockPath_(std::move(lockPath)) {}

InterfaceClaims::~InterfaceClaims() {
    // Unlock skips interfaces with no lock file open, so this works whatever was claimed.
    for (Interface& interface : interfaces_) Unlock(interface);
}

// flock() locks belong to the open file, so the kernel drops them when a
// process ends, as it drops a dead process's USB claims.
bool InterfaceClaims::LockAcrossProcesses(int interface) {
    if (lockPath_.empty()) return true;
    const std::string path = lockPath_ + "-" + std::to_string(interface) + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // LOCK_NB makes a held lock fail at once instead of blocking the claim until the other process
    // lets go.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    interfaces_[interface].lockFd = fd;
    return true;
}

void InterfaceClaims::Unlock(Interface& interface) {
    if (interface.lockFd < 0) return;
    ::close(interface.lockFd);
    interface.lockFd = -1;
}

int InterfaceClaims::KernelDriverActive(int interface) const {
    if (!Exists(interface)) return LIBUSB_ERROR_NOT_FOUND;
    return interfaces_[interface].kernelDriver ? 1 : 0;
}

int InterfaceClaims::AttachKernelDriver(int interface) {
    if (!Exists(interface)) return LIBUSB_ERROR_NOT_FOUND;
    Interface& attached = interfaces_[interface];
    if (attached.owner != nullptr || attached.kernelDriver) return LIBUSB_ERROR_BUSY;
    attached.kernelDriver = true;
    return LIBUSB_SUCCESS;
}

int InterfaceClaims::DetachKernelDriver(int interface) {
    if (!Exists(interface) || !interfaces_[interface].kernelDriver) return LIBUSB_ERROR_NOT_FOUND;
    if (driverStuck_) return LIBUSB_ERROR_BUSY;
    // An explicit detach leaves rebindOnRelease off, so a later release does not bring the driver
    // back.
    interfaces_[interface].kernelDriver = false;
    return LIBUSB_SUCCESS;
}

int InterfaceClaims::Claim(int interface, const void* owner, bool autoDetach) {
    if (!Exists(interface)) return LIBUSB_ERROR_NOT_FOUND;
    Interface& claimed = interfaces_[interface];
    // Must come before the lock: opening the file again would give a second flock that conflicts
    // with this handle's own.
    if (claimed.owner == owner) return LIBUSB_SUCCESS;
    if (heldElsewhere_ || claimed.owner != nullptr) return LIBUSB_ERROR_BUSY;
    if (claimed.kernelDriver && (!autoDetach || driverStuck_)) return LIBUSB_ERROR_BUSY;
    // Taken last among the checks, so a refused claim leaves no lock behind and the driver still
    // bound.
    if (!LockAcrossProcesses(interface)) return LIBUSB_ERROR_BUSY;
    if (claimed.kernelDriver) {
        claimed.kernelDriver = false;
        claimed.rebindOnRelease = true;
    }
    claimed.owner = owner;
    return LIBUSB_SUCCESS;
}

int InterfaceClaims::Release(int interface, const void* owner) {
    if (!Exists(interface) || interfaces_[interface].owner != owner) return LIBUSB_ERROR_NOT_FOUND;
    Interface& released = interfaces_[interface];
    released.owner = nullptr;
    Unlock(released);
    if (released.rebindOnRelease) released.kernelDriver = true;
    released.rebindOnRelease = false;
    return LIBUSB_SUCCESS;
}

// The kernel drops a closed handle's claims; libusb binds no driver again.
void InterfaceClaims::ReleaseAll(const void* owner) {
    for (Interface& interface : interfaces_) {
        if (interface.owner != owner) continue;
        interface.owner = nullptr;
        interface.rebindOnRelease = false;
        Unlock(interface);
    }
}


int InterfaceClaims::ClaimForTransfer(int interface, const void* owner) {
    if (!Exists(interface)) return LIBUSB_ERROR_NOT_FOUND;
    if (interfaces_[interface].owner == owner) return LIBUSB_SUCCESS;
    // Passing false keeps a bound driver in place, so the transfer gets busy; a claim gained this
    // way lasts until Release or ReleaseAll.
    return Claim(interface, owner, false);
}

void InterfaceClaims::RebindUnclaimed() {
    for (Interface& interface : interfaces_) {
        if (interface.owner == nullptr) interface.kernelDriver = true;
    }
}

}  // namespace chip_emulator
