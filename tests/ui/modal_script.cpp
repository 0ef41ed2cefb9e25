#include "modal_script.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

namespace tolvex::ui::testing {

namespace {

SeenWindow Describe(QWidget& window) {
    SeenWindow seen;
    seen.className = QString::fromLatin1(window.metaObject()->className());
    seen.objectName = window.objectName();
    seen.title = window.windowTitle();
    seen.geometry = window.frameGeometry();
    seen.modal = window.isModal();
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
        }
    } else if (auto* dialog = qobject_cast<QFileDialog*>(&window)) {
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            seen.text = name->text();
        }
        seen.directory = dialog->directory().absolutePath();
    }
    return seen;
}

}  // namespace

ModalScript& ModalScript::Then(Answer answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

void ModalScript::Run(const std::function<void()>& action) {
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [this] { Poll(); });
    poll.start();
    action();
    poll.stop();
}

void ModalScript::Poll() {
    QWidget* window = QApplication::activeModalWidget();
    // A window whose answer is still running stays the active one until the answer closes it,
    // and may for a moment more, while a window opened by the answer ends.
    if (window == nullptr || !window->isVisible() || busy_.contains(window)) {
        return;
    }
    if (next_ >= answers_.size()) {
        unexpected_ << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') +
                           window->windowTitle();
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->done(QDialog::Rejected);
        }
        return;
    }
    seen_.push_back(Describe(*window));
    busy_.insert(window);
    // Answered from a timer of its own: an answer may open a window of its own (the save
    // dialog's overwrite question), which this poll must be free to see.
    QTimer::singleShot(0, window, [this, window, answer = answers_[next_++]] {
        answer(*window);
        busy_.remove(window);
    });
}

namespace {

// Answers a window of the expected kind; any other window fails the test and is closed, so that
// no exception ever passes through Qt's event loop.
template <typename Window>
Answer For(std::function<void(Window&)> answer) {
    return [answer](QWidget& window) {
        if (auto* expected = qobject_cast<Window*>(&window)) {
            answer(*expected);
            return;
        }
        ADD_FAILURE() << "expected a " << Window::staticMetaObject.className() << ", got a "
                      << window.metaObject()->className() << " titled "
                      << window.windowTitle().toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(&window)) {
            dialog->done(QDialog::Rejected);
        }
    };
}

}  // namespace

Answer ChooseFile(const QString& path) {
    return For<QFileDialog>([path](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        // The dialog's own acceptance: default suffix, overwrite question, folder navigation.
        static_cast<QDialog&>(dialog).accept();
    });
}

Answer AcceptProposal() {
    return For<QFileDialog>([](QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); });
}

Answer Cancel() {
    return For<QDialog>([](QDialog& dialog) { dialog.reject(); });
}

Answer Press(const QString& caption) {
    return For<QMessageBox>([caption](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == caption) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString() << " on "
                      << box.text().toStdString();
        box.done(QDialog::Rejected);
    });
}

Answer Press(QMessageBox::StandardButton button) {
    return For<QMessageBox>([button](QMessageBox& box) {
        if (QAbstractButton* pressed = box.button(button)) {
            pressed->click();
        } else {
            ADD_FAILURE() << "no such button on " << box.text().toStdString();
            box.done(QDialog::Rejected);
        }
    });
}

}  // namespace tolvex::ui::testing
