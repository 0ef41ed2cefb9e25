/*
 * Stands in for the window in the logic's tests: each dialog, box and question is recorded as it
 * opens, and the scripted queues answer at once, an empty one failing the test. Work posted to the
 * face waits in a queue under a mutex and runs inside ServeUntil, on the thread that calls it. The
 * rest of the state has no lock, so work that changes it has to come through Post.
 */
#include "scripted_face.h"

#include <gtest/gtest.h>

namespace tolvex::window::testing {

ScriptedFace::ScriptedFace() {
    // A window as it opens: Start and the menus, nothing else.
    for (Control control :
         {Control::StartButton, Control::CancelButton, Control::Commands, Control::Count,
          Control::ProgressBar, Control::OpenFolder, Control::AnotherPlace}) {
        visible[control] = control == Control::StartButton || control == Control::Commands;
        enabled[control] = true;
    }
}

bool ScriptedFace::ServeUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // `done` may wait on the run's thread rather than on posted work: it is asked again every
    // few milliseconds as well as after each piece of work.
    constexpr std::chrono::milliseconds kLookAgain{2};
    // `done` is asked before the clock, so a condition that already holds gives true even with a
    // zero timeout. The timeout cannot interrupt work that is running.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::function<void()> next;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_for(lock, kLookAgain, [this] { return !work_.empty(); })) {
                continue;
            }
            next = std::move(work_.front());
            work_.pop_front();
        }
        // Runs with the mutex released, so the work may call Post itself without a deadlock.
        next();
    }
    return true;
}

void ScriptedFace::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    posted_.notify_one();
}

std::optional<std::string> ScriptedFace::ChooseFile(const FileDialogRequest& request) {
    dialogs.push_back(request);
    std::optional<std::string> answer;
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "no answer for the file dialog " << request.title;
    } else {
        answer = fileAnswers.front();
        fileAnswers.pop_front();
    }
    ModalOpens();
    return answer;
}

void ScriptedFace::ShowBox(BoxKind kind, const std::string& caption, const std::string& text) {
    boxes.push_back({kind, caption, text});
    ModalOpens();
}

bool ScriptedFace::AskYesNo(const std::string& caption, const std::string& text) {
    questions.push_back({BoxKind::Warning, caption, text});
    ModalOpens();
    // UpdateQuestion is accepted only between these two settings, that is, from within
    // `whileAsked`.
    asking_ = true;
    if (whileAsked) {
        whileAsked();
    }
    asking_ = false;
    // Read after `whileAsked`, which may therefore still supply the answer.
    if (questionAnswers.empty()) {
        ADD_FAILURE() << "no answer for the question " << text;
        return false;
    }
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

void ScriptedFace::UpdateQuestion(const std::string& text) {
    if (!asking_) {
        ADD_FAILURE() << "no question is open to say " << text;
        return;
    }
    questionUpdates.push_back(text);
}

void ScriptedFace::ModalOpens() {
    focused.reset();
    focusAfterModal.emplace_back();
}

void ScriptedFace::Focus(Control control) {
    focused = control;
    // Only the first Focus after a modal fills its entry; later ones change `focused` alone.
    if (!focusAfterModal.empty() && !focusAfterModal.back()) {
        focusAfterModal.back() = control;
    }
}

void ScriptedFace::SetCount(const std::string& caption) {
    count = caption;
    // An empty caption clears the count but is not recorded as one shown.
    if (!caption.empty()) {
        countsShown.push_back(caption);
    }
}

void ScriptedFace::SetStatus(const PathLine& line) {
    status = line;
    statusesShown.push_back(line.Text());
}

}  // namespace tolvex::window::testing
