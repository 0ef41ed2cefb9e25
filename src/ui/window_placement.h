#pragma once

class QWidget;

namespace tolvex::ui {

// Moves a top-level widget so that its frame is centred on the primary screen.
void CentreOnScreen(QWidget& window);

// Moves a top-level widget so that its frame is centred on another, shown window.
void CentreOnWindow(QWidget& window, const QWidget& on);

// Moves a top-level widget as little as needed for its frame to lie within the available area
// (the screen less the desktop's panels) of the screen its centre is on; a window larger than
// that area keeps its top-left corner, and so its title bar, on it.
void KeepWithinScreen(QWidget& window);

}  // namespace tolvex::ui
