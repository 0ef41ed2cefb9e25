#pragma once

#include <QFont>
#include <QString>

namespace tolvex::ui {

// A form's font by family and pixel height. When the family is not on the machine, the nearest
// family that is takes its place: Tahoma's wide, open shapes are closest to Verdana and DejaVu
// Sans; MS Sans Serif is closest to the Helvetica-like sans faces.
QFont FormFont(const QString& family, int pixelHeight);

}  // namespace tolvex::ui
