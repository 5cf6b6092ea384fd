#pragma once
// One libftdi context, owned. Freeing it also ends its libusb session.

#include <ftdi.h>

#include <memory>

namespace ftdi {

struct ContextDeleter {
    void operator()(ftdi_context* context) const { ftdi_free(context); }
};

using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

}  // namespace ftdi
