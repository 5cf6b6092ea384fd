#pragma once
// Why a chip could not be used, one line per failure on standard error, so a
// user can tell what lies behind the operator's "Error: Could not open a
// device". The operator's messages are not these.

#include "common/line_sink.h"
#include "common/hook.h"

#include <ftdi.h>

#include <string>
#include <string_view>

namespace ftdi {

using ErrorSink = common::LineSink;

// Tests collect the lines; with no sink they go to standard error, after
// the program's name. A common::LineCapture on the reporting thread takes
// them first.
extern common::Hook<ErrorSink> errorSinkHook;
void ReportError(std::string_view line);

// libftdi's own text for its last failure, with the code it returned.
std::string LibftdiError(ftdi_context* context, int code);

// What to check when ftdi_usb_open_dev fails with `code`: every failure to
// open a chip, for its strings or its channel, says this.
std::string OpenFailureAdvice(int code);

}  // namespace ftdi
