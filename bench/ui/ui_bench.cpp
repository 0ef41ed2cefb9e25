// tolvex-bench-ui: times a repair through the window's command (File > Open, both file dialogs
// answered by the benchmark, offscreen) against the same repair by tolvex-repair, on one
// generated file, and prints both medians and their ratio.
//
//   tolvex-bench-ui [--rows N] [--runs N]   (defaults: 1000000 rows, 5 runs of each)

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main_form.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // The programs' own result lines would only interleave with the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Answers the window's modal windows as a user would: the data file in the open dialog, the
// output in the save dialog. Any message box means the run did not complete.
class Answerer {
  public:
    Answerer(std::string data, std::string output)
        : data_(std::move(data)), output_(std::move(output)) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    }
    void Start() {
        failed_ = false;
        timer_.start();
    }
    void Stop() { timer_.stop(); }
    bool failed() const { return failed_; }

  private:
    void Poll() {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible() || window == busy_) {
            return;
        }
        busy_ = window;
        QTimer::singleShot(0, window, [this, window] {
            if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
                bool open = dialog->acceptMode() == QFileDialog::AcceptOpen;
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QString::fromStdString(open ? data_ : output_));
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
                std::fprintf(stderr, "tolvex-bench-ui: %s\n", box->text().toStdString().c_str());
                failed_ = true;
                box->done(QDialog::Rejected);
            }
            busy_ = nullptr;
        });
    }

    std::string data_;
    std::string output_;
    QTimer timer_;
    QWidget* busy_ = nullptr;
    bool failed_ = false;
};

// The offscreen screen warns, for every dialog, that it cannot pass size limits to a window
// manager; there is none to pass them to.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("does not support propagateSizeHints"))) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

int Usage() {
    std::fputs("Usage: tolvex-bench-ui [--rows N] [--runs N]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The window is real but drawn offscreen, so the benchmark runs anywhere.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);

    long rows = 1000000;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--rows" || arg == "--runs") && i + 1 < argc) {
            long value = std::strtol(argv[++i], nullptr, 10);
            if (value <= 0) {
                return Usage();
            }
            if (arg == "--rows") {
                rows = value;
            } else {
                runs = static_cast<int>(value);
            }
        } else {
            return Usage();
        }
    }

    char pattern[] = "/tmp/tolvex-bench-ui-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("tolvex-bench-ui");
        return 1;
    }
    const std::string dir = pattern;
    // The dialogs remember their sizes: here, in the benchmark's folder, not the user's.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(dir));
    }
    const std::string data = dir + "/data.csv";
    const std::string byWindow = dir + "/window.repaired.csv";
    const std::string byCommandLine = dir + "/cli.repaired.csv";

    int code = 1;
    if (Spawn({TOLVEX_GENERATE_PROGRAM, "--rows", std::to_string(rows), "--seed", "1", "-o",
               data}) != 0) {
        std::fputs("tolvex-bench-ui: the data file could not be generated\n", stderr);
    } else {
        std::printf("%ld data rows, %.1f MB, %d runs each\n", rows,
                    static_cast<double>(std::filesystem::file_size(data)) / 1e6, runs);
        tolvex::ui::TMainForm form;
        form.show();
        Answerer answerer(data, byWindow);
        std::vector<double> windowTimes;
        std::vector<double> cliTimes;
        bool ok = true;
        for (int run = 0; run < runs && ok; ++run) {
            // A fresh output each time, so that the save dialog asks nothing more.
            std::filesystem::remove(byWindow);
            answerer.Start();
            auto start = Clock::now();
            form.Open1->trigger();
            // The run goes on after the command's dialogs: its end is when the window is idle.
            // Waiting for events, not polling: a loop that spun would take a core from the run.
            while (form.Busy()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            windowTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            answerer.Stop();
            ok = !answerer.failed() && std::filesystem::exists(byWindow);

            start = Clock::now();
            ok = ok && Spawn({TOLVEX_REPAIR_PROGRAM, data, "-o", byCommandLine, "--force",
                              "--quiet"}) == 0;
            cliTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        if (ok && ReadAll(byWindow) == ReadAll(byCommandLine)) {
            double window = Median(windowTimes);
            double cli = Median(cliTimes);
            std::printf("window command: %.3f s (median; fastest %.3f, slowest %.3f)\n", window,
                        *std::min_element(windowTimes.begin(), windowTimes.end()),
                        *std::max_element(windowTimes.begin(), windowTimes.end()));
            std::printf("tolvex-repair:  %.3f s (median; fastest %.3f, slowest %.3f)\n", cli,
                        *std::min_element(cliTimes.begin(), cliTimes.end()),
                        *std::max_element(cliTimes.begin(), cliTimes.end()));
            std::printf("ratio window / tolvex-repair: %.3f (target at most 1.2)\n", window / cli);
            code = 0;
        } else {
            std::fputs("tolvex-bench-ui: a run failed or the two outputs differ\n", stderr);
        }
    }
    std::filesystem::remove_all(dir);
    return code;
}
