/*
 * Saves the chart widget as it currently looks, either as a PNG of its grabbed pixels or as an SVG
 * painted by the widget itself. Both return the same failure text when the file can't be written.
 */
#include "trend/image_export.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>
#include <QWidget>

namespace trend {
namespace {

common::Status CannotWrite(const std::string& path) {
    return common::Failure("cannot write " + path + "; check the folder exists and is writable");
}

}  // namespace

common::Status ExportPng(QWidget& charts, const std::string& path) {
    if (!charts.grab().save(QString::fromStdString(path), "PNG")) return CannotWrite(path);
    return common::Success();
}

common::Status ExportSvg(QWidget& charts, const std::string& path) {
    QSvgGenerator svg;
    svg.setFileName(QString::fromStdString(path));
    svg.setSize(charts.size());
    svg.setViewBox(charts.rect());
    svg.setTitle(QStringLiteral("Quillane trend"));
    QPainter painter;
    if (!painter.begin(&svg)) return CannotWrite(path);
    charts.render(&painter);
    // Painting is ended explicitly, before success is reported, so that a failure to finish still
    // reaches the caller.
    if (!painter.end()) return CannotWrite(path);
    return common::Success();
}

}  // namespace trend
