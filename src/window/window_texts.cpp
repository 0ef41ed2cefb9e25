#include "window_texts.h"

#include <algorithm>
#include <cmath>

#include "engine/errors.h"
#include "engine/output_name.h"
#include "engine/repair_progress.h"
#include "platform/file_errors.h"

namespace tolvex::window {
namespace {

// The first letter in upper case, for a reason that begins a sentence of its own. Only ASCII
// letters change: every reason begins with one.
std::string Capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

std::string Line(std::int64_t line) {
    return GroupedThousands(static_cast<std::uint64_t>(std::max<std::int64_t>(line, 0)));
}

// The reason with what was being done to which file: "no space left on device writing X".
std::string ReasonWhere(const std::exception& error) {
    const std::string where = FailureWhere(error);
    return FailureReason(error) + (where.empty() ? "" : " " + where);
}

// What ended a run, as its line begins: "Disk full", the words people use for the one error
// they can always act on; otherwise the reason ("A number too large for its field").
std::string Headline(const std::exception& error) {
    const auto* failure = dynamic_cast<const IoFailure*>(&error);
    if (failure != nullptr && platform::IsDiskFull(failure->code())) {
        return "Disk full";
    }
    return Capitalised(FailureReason(error));
}

// "Cancelled: nothing was written", and what the copy's name holds: "; Big.repaired.csv kept as
// it was" when a file was there.
PathLine NothingWritten(const std::string& ended, const std::string& copyPath, bool earlierKept) {
    if (!earlierKept) {
        return {ended + ": nothing was written", "", ""};
    }
    return {ended + ": nothing was written; ", std::string(FileNameOf(copyPath)),
            " kept as it was"};
}

}  // namespace

ControlWords WordsOf(Control control) {
    switch (control) {
        case Control::StartButton:
            return {"&Start", "Start", "Choose a data file and repair it into a new copy"};
        case Control::CancelButton:
            return {"Cancel", "Cancel", "Stop the repair; nothing is written"};
        case Control::Commands:
            return {"", "Menu", "The program's commands"};
        case Control::Count:
            return {"", "Points repaired", "How many data rows the repair has read"};
        case Control::ProgressBar:
            return {"", "Share of the data file read", "How far the repair has got"};
        case Control::OpenFolder:
            return {"&Open folder", "Open folder", "Show the copy in the file manager"};
        case Control::AnotherPlace:
            return {"&Choose another place\u2026", "Choose another place",
                    "Choose another place for the copy of the same data file"};
    }
    return {};
}

// "%6.0d Points repaired": the count right-aligned in six characters, never cut.
std::string CountCaption(std::int64_t count) {
    std::string caption = std::to_string(count);
    caption.insert(0, caption.size() < 6 ? 6 - caption.size() : 0, ' ');
    caption += " Points repaired";
    return caption;
}

std::optional<int> ReadShare(std::uint64_t bytesRead, std::optional<std::uint64_t> size) {
    if (!size) {
        return std::nullopt;
    }
    if (*size == 0) {
        return 0;
    }
    // In double: a product of the byte count with 1000 could exceed 64 bits, its quotient not.
    const double share = static_cast<double>(bytesRead) / static_cast<double>(*size);
    return std::clamp(static_cast<int>(share * 1000), 0, 999);
}

std::string TimeLeftText(double seconds) {
    const auto whole = static_cast<std::int64_t>(std::ceil(std::max(seconds, 1.0)));
    if (whole < 60) {
        return "about " + std::to_string(whole) + " s left";
    }
    const std::int64_t minutes = (whole + 59) / 60;
    if (minutes < 60) {
        return "about " + std::to_string(minutes) + " min left";
    }
    const std::string hours = "about " + std::to_string(minutes / 60) + " h";
    return minutes % 60 == 0 ? hours + " left"
                             : hours + " " + std::to_string(minutes % 60) + " min left";
}

std::string ProgressText(std::uint64_t bytesRead, std::optional<std::uint64_t> size,
                         double elapsedSeconds) {
    const std::optional<int> share = ReadShare(bytesRead, size);
    if (!share) {
        return {};
    }
    std::string text = std::to_string(*share / 10) + "% read";
    if (elapsedSeconds >= kRateSettlesSeconds && bytesRead > 0 && bytesRead < *size) {
        const double left = elapsedSeconds * static_cast<double>(*size - bytesRead) /
                            static_cast<double>(bytesRead);
        text += ", " + TimeLeftText(left);
    }
    return text;
}

std::string DamageDetails(const Damage& damage) {
    std::string text;
    if (const std::string suspect = SuspectReason(damage); !suspect.empty()) {
        text = "Suspect: " + suspect + ".";
    }
    for (const std::string& clause : DamageClauses(damage)) {
        if (!text.empty()) {
            text += '\n';
        }
        text += Capitalised(clause);
    }
    return text;
}

std::string_view VerdictHeading(Verdict verdict) {
    switch (verdict) {
        case Verdict::Clean:
            return "Repaired";
        case Verdict::Damaged:
            return "Repaired with damage";
        case Verdict::Suspect:
            break;
    }
    return "Suspect copy";
}

EndingTexts CompletedTexts(const std::string& copyPath, const Damage& damage, int folderNotSynced) {
    std::string details = DamageDetails(damage);
    if (folderNotSynced != 0) {
        // The copy is whole and in place; only its name may not outlast a power cut.
        if (!details.empty()) {
            details += '\n';
        }
        details += Capitalised(platform::FolderNotSyncedText(folderNotSynced)) + ".";
    }
    return {{std::string(VerdictHeading(VerdictOf(damage))) + ": saved to ", copyPath, ""},
            details,
            std::nullopt};
}

EndingTexts CannotOpenTexts(const std::string& dataPath, const std::exception& failure) {
    const std::string reason = FailureReason(failure);
    // A data file another program holds is a warning: closing that program lets it through.
    const bool held = HeldByAnotherProgram(failure);
    return {{"Cannot open ", dataPath, ": " + reason},
            "",
            BoxText{held ? BoxKind::Warning : BoxKind::Information,
                    std::string(held ? kWarningCaption : kInformationCaption),
                    "Cannot open " + dataPath + "\n" + Capitalised(reason) + "."}};
}

EndingTexts CannotCreateTexts(const std::exception& problem) {
    // The box's first line is the failure's own message: "Cannot create " and the path.
    const auto* create = dynamic_cast<const CannotCreate*>(&problem);
    const std::string path = create != nullptr ? create->path() : std::string();
    const std::string reason = FailureReason(problem);
    return {{"Cannot create ", path, ": " + reason},
            "",
            BoxText{BoxKind::Warning, std::string(kWarningCaption),
                    std::string(problem.what()) + "\n" + Capitalised(reason) + "."},
            true};
}

EndingTexts RefusedTexts(const std::string& dataPath, RepairOutcome outcome,
                         const std::optional<NotADataFile>& notData) {
    if (notData) {
        return {{"Can not repair ", dataPath, ": " + notData->reason},
                "Nothing was written.",
                BoxText{BoxKind::Warning, std::string(kWarningCaption),
                        std::string(RefusalMessage(outcome)) + "\n" +
                            NotADataFileText(FileNameOf(dataPath), *notData) + "."}};
    }
    const bool translated = outcome == RepairOutcome::RefusedTranslated;
    return {{"Can not repair ", dataPath,
             translated ? ": it is a translated file" : ": it is a repaired file"},
            std::string("Its first line holds \"") + (translated ? "Translated" : "Repaired") +
                "\"; nothing was written.",
            BoxText{BoxKind::Warning, std::string(kWarningCaption),
                    std::string(RefusalMessage(outcome))}};
}

EndingTexts CancelledTexts(const std::string& copyPath, bool earlierKept) {
    return {NothingWritten("Cancelled", copyPath, earlierKept), "", std::nullopt};
}

EndingTexts ErrorTexts(const std::string& applicationTitle, const std::exception& error,
                       const std::string& dataPath, std::int64_t line, const std::string& copyPath,
                       std::optional<std::int64_t> keptThrough, bool earlierKept) {
    // The box keeps the error report's message on its first line; the second says why and
    // where, as the command line does.
    std::string where = Capitalised(ReasonWhere(error)) + ".";
    if (HeldByAnotherProgram(error) && !keptThrough) {
        // Not an error in the data file or the program: a warning to close the other program,
        // no line to blame, and another place for the copy as a way out.
        return {NothingWritten("Open in another program", copyPath, earlierKept), where,
                BoxText{BoxKind::Warning, std::string(kWarningCaption),
                        "Nothing was written to " + copyPath + "\n" + where},
                true};
    }
    // A copy that failed only to be put in place was whole: no line is to blame.
    const bool lineToBlame = line > 0 && !FailedOnceTheCopyWasWhole(error);
    if (lineToBlame) {
        where = "At line " + Line(line) + " of " + std::string(FileNameOf(dataPath)) + ": " +
                ReasonWhere(error) + ".";
    }
    const std::string ended =
        Headline(error) +
        (lineToBlame ? " at line " + Line(line) + " of " + std::string(FileNameOf(dataPath)) : "");
    PathLine status =
        keptThrough
            ? PathLine{ended + ": the copy holds the whole rows up to line " + Line(*keptThrough),
                       "", ""}
            : NothingWritten(ended, copyPath, earlierKept);
    // Below it, the system's words and the file they are about; for an error that names no
    // file, where the rows kept are.
    std::string details;
    if (!FailureWhere(error).empty()) {
        details = Capitalised(ReasonWhere(error)) + ".";
    } else if (keptThrough) {
        details = "The copy is " + copyPath + ".";
    }
    const auto* failure = dynamic_cast<const IoFailure*>(&error);
    const bool placeFailed = failure != nullptr && failure->operation() != FileOperation::Read &&
                             failure->path() != dataPath;
    return {std::move(status), std::move(details),
            BoxText{BoxKind::Error, applicationTitle, ErrorReportText(error.what()) + "\n" + where},
            placeFailed};
}

BoxText CloseDuringRunQuestion(const std::string& applicationTitle, const std::string& copyPath) {
    return {
        BoxKind::Warning, applicationTitle,
        "Cancel the repair and close the window?\nNothing will be written to " + copyPath + "."};
}

std::string CloseWhileCommittingQuestion() {
    return "The copy is whole and going to the disk: the repair can no longer be cancelled.\n"
           "Close the window once the copy is there?";
}

std::string CloseAfterRunQuestion(const PathLine& ending) {
    return "The repair has ended. " + ending.Text() + ".\nClose the window?";
}

BoxText NoFileManagerQuestion(const std::string& applicationTitle, const std::string& copyPath) {
    return {BoxKind::Information, applicationTitle,
            "No file manager could be started to show " + copyPath +
                ".\nCopy its path to the clipboard instead?"};
}

}  // namespace tolvex::window
