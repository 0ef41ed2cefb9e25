#pragma once

class QWidget;

namespace tolvex::ui {

// Moves a top-level widget so that its frame is centred on the primary screen.
void CentreOnScreen(QWidget& window);

// Moves a top-level widget so that its frame is centred on another, shown window.
void CentreOnWindow(QWidget& window, const QWidget& on);

}  // namespace tolvex::ui
