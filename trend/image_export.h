#pragma once
// The charts as a picture: PNG as they are on screen, SVG as vector drawing.

#include "common/result.h"

#include <string>

class QWidget;

namespace trend {

common::Status ExportPng(QWidget& charts, const std::string& path);
common::Status ExportSvg(QWidget& charts, const std::string& path);

}  // namespace trend
