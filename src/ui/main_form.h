#pragma once

#include <QMainWindow>
#include <cstdint>

#include "engine/repair_progress.h"

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace tolvex::ui {

class TAboutBox;

// The program's only window: a menu, a Start button and a progress label. File > Open and Start
// both run the repair command, which leads the user through the two file dialogs, repairs the
// chosen data file into the chosen output and turns every refusal and failure into a message.
class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The About box that Help > About shows; the start-up creates it after the window.
    void SetAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }

    QLabel* Label1;
    QPushButton* StartButton;
    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Open1;
    QAction* Exit1;
    QMenu* Help1;
    QAction* About1;
    QFileDialog* OpenDialog1;
    QFileDialog* SaveDialog1;

  public slots:
    void Open1Click();
    void StartButtonClick();
    void Exit1Click();
    void About1Click();

  private:
    class Progress;

    void RunRepairCommand();
    // Repaints the label at once, sized to its caption.
    void RepaintLabel();

    TAboutBox* aboutBox_ = nullptr;
};

}  // namespace tolvex::ui
