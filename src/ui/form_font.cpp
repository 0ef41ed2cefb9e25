#include "form_font.h"

#include <QStringList>

namespace tolvex::ui {

namespace {

QStringList NearestFamilies(const QString& family) {
    if (family == QLatin1String("Tahoma")) {
        return {"Verdana", "DejaVu Sans"};
    }
    if (family == QLatin1String("MS Sans Serif")) {
        return {"Microsoft Sans Serif", "Arial",     "Liberation Sans", "Arimo",
                "Nimbus Sans",          "Helvetica", "DejaVu Sans"};
    }
    return {};
}

}  // namespace

QFont FormFont(const QString& family, int pixelHeight) {
    QFont font;
    font.setFamilies(QStringList{family} + NearestFamilies(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace tolvex::ui
