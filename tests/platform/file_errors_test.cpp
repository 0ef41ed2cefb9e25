/*
 * Checks how system error codes become the texts a user reads, both for failed reads and writes
 * and for files that cannot be created. Most tests walk a table: each row builds an exception from
 * a code and its context, then compares the short text from what() with the longer pieces the
 * exception puts together. The numbers written into the expected texts are Linux's errno values.
 * The locale test changes the process's locale and environment, so it puts both back on every way
 * out, or later tests would run under them.
 */
#include "platform/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "temp_dir.h"

namespace tolvex::platform {
namespace {

TEST(IoErrorMessage, NamesTheErrorsUsersCanActOn) {
    // Codes with wording of their own lose their number, and EACCES and EPERM share one text. The
    // rest fall back to "I/O error" and the number, so ENOSPC gives "I/O error 28".
    const std::pair<int, std::string> cases[] = {
        {ENOENT, "File not found"},      {ENOTDIR, "Invalid filename"},
        {EMFILE, "Too many open files"}, {EACCES, "File access denied"},
        {EPERM, "File access denied"},   {ENOSPC, "I/O error 28"},
        {EISDIR, "I/O error 21"},        {EIO, "I/O error 5"},
    };
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(IoErrorMessage(code), message);
        // The code must survive in the exception, since the text alone cannot tell EACCES from
        // EPERM.
        EXPECT_EQ(IoFailure(code).code(), code);
        EXPECT_EQ(std::string(IoFailure(code).what()), message);
    }
}

TEST(IoFailure, DetailNamesTheSystemsWordsTheOperationAndTheFile) {
    const struct {
        IoFailure failure;
        std::string detail;
        std::string reason;
        std::string where;
    } cases[] = {
        {IoFailure(ENOSPC, FileOperation::Write, "out.csv"),
         "I/O error 28 (no space left on device) writing out.csv", "no space left on device",
         "writing out.csv"},
        {IoFailure(EISDIR, FileOperation::Read, "adir"),
         "I/O error 21 (is a directory) reading adir", "is a directory", "reading adir"},
        {IoFailure(EIO, FileOperation::Sync, "out.csv"),
         "I/O error 5 (input/output error) syncing out.csv", "input/output error",
         "syncing out.csv"},
        {IoFailure(EXDEV, FileOperation::Replace, "o"),
         "I/O error 18 (invalid cross-device link) putting in place o", "invalid cross-device link",
         "putting in place o"},
        {IoFailure(EIO), "I/O error 5 (input/output error)", "input/output error", ""},
        // A code the system has no words for keeps its number as the reason.
        {IoFailure(4099, FileOperation::Write, "o"), "I/O error 4099 writing o", "I/O error 4099",
         "writing o"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        // Detail is the short message, the reason in parentheses, then the place: "I/O error 28",
        // "(no space left on device)", "writing out.csv". With no operation given, the place is
        // empty and no trailing space is left. For 4099 the reason is the message itself, so the
        // parentheses are dropped rather than repeating it.
        EXPECT_EQ(c.failure.Detail(), c.detail);
        EXPECT_EQ(c.failure.Reason(), c.reason);
        EXPECT_EQ(c.failure.Where(), c.where);
    }
}

TEST(CannotCreate, DetailSaysWhy) {
    const struct {
        // The problem chooses the wording, not the code: EACCES reads "permission denied" in one
        // row and "it is read-only" in another. The system's words are added only for Device and
        // Other.
        CannotCreate problem;
        std::string detail;
    } cases[] = {
        {CannotCreate("x", CreateProblem::IsDataFile), "Cannot create x: it is the data file"},
        {CannotCreate("x", CreateProblem::NoSuchFolder, ENOENT), "Cannot create x: no such folder"},
        {CannotCreate("x", CreateProblem::PermissionDenied, EACCES),
         "Cannot create x: permission denied"},
        {CannotCreate("x", CreateProblem::Exists, EEXIST), "Cannot create x: the file exists"},
        {CannotCreate("x", CreateProblem::IsFolder, EISDIR), "Cannot create x: it is a folder"},
        {CannotCreate("x", CreateProblem::ReadOnly, EACCES), "Cannot create x: it is read-only"},
        {CannotCreate("x", CreateProblem::Device, EIO),
         "Cannot create x: it is a device that cannot be written (input/output error)"},
        // The link named is the one refused, which may be a folder on the way.
        {CannotCreate("x", CreateProblem::LinkInSharedFolder),
         "Cannot create x: x is a link owned by another user in a shared folder; not followed"},
        {CannotCreate("x", CreateProblem::LinkInSharedFolder, 0, "/tmp/d"),
         "Cannot create x: /tmp/d is a link owned by another user in a shared folder; not "
         "followed"},
        {CannotCreate("x", CreateProblem::DanglingLink),
         "Cannot create x: x is a link to a path that does not exist; not followed"},
        {CannotCreate("x", CreateProblem::Other, EMFILE),
         "Cannot create x: Too many open files (too many open files)"},
    };
    for (const auto& c : cases) {
        // The short text stays the same for every problem; only Detail and Reason tell them apart.
        EXPECT_STREQ(c.problem.what(), "Cannot create x");
        EXPECT_EQ(c.problem.Detail(), c.detail);
        // Detail is the short text, a colon and Reason, so the one expected string checks both.
        EXPECT_EQ("Cannot create x: " + c.problem.Reason(), c.detail);
    }
}

// The system's words are English under any locale: the messages around them are, and the
// window sets the user's locale (a German user saw "auf dem Gerät ist kein Speicherplatz mehr
// verfügbar" inside an English sentence). The locales are built for the test into a folder of
// its own, from the C library's sources and translations (Debian's locales and libc-l10n).
TEST(SystemErrorText, IsEnglishUnderAGermanOrNorwegianLocale) {
    // LOCPATH tells the C library where to look for locales, so it must be set before setlocale is
    // called.
    tolvex::testing::TempDir locales;
    ::setenv("LOCPATH", locales.path().c_str(), 1);
    for (const char* name : {"de_DE", "nb_NO"}) {
        SCOPED_TRACE(name);
        // Named as the user's environment names it, so that the translations are found by it.
        const std::string locale = std::string(name) + ".UTF-8";
        const std::string make = "localedef -i " + std::string(name) + " -f UTF-8 " +
                                 locales.File(locale) + " >/dev/null 2>&1";
        // setlocale is tried only once localedef has succeeded. A skip returns from the test at
        // once, so the locale and LOCPATH are restored before it.
        if (std::system(make.c_str()) != 0 || std::setlocale(LC_ALL, locale.c_str()) == nullptr) {
            std::setlocale(LC_ALL, "C");
            ::unsetenv("LOCPATH");
            GTEST_SKIP() << "no " << name << " locale can be built here (localedef, locales)";
        }
        // Without translations strerror answers in English even under this locale, and the checks
        // below would pass without proving anything.
        if (std::string(std::strerror(ENOSPC)) == "No space left on device") {
            std::setlocale(LC_ALL, "C");
            ::unsetenv("LOCPATH");
            GTEST_SKIP() << "the C library has no " << name << " translations (libc-l10n)";
        }
        EXPECT_EQ(SystemErrorText(ENOSPC), "no space left on device");
        EXPECT_EQ(IoFailure(ENOSPC, FileOperation::Write, "o").Detail(),
                  "I/O error 28 (no space left on device) writing o");
        // The first half is the program's own message for EMFILE, the second the system's words in
        // lower case; both must stay English.
        EXPECT_EQ(CannotCreate("x", CreateProblem::Other, EMFILE).Reason(),
                  "Too many open files (too many open files)");
        std::setlocale(LC_ALL, "C");
    }
    ::unsetenv("LOCPATH");
}

TEST(IsDiskFull, KnowsTheFullDisk) {
    EXPECT_TRUE(IsDiskFull(ENOSPC));
    // A used-up quota (EDQUOT) and a file over the size limit (EFBIG) also stop a write, but do
    // not count as a full disk.
    for (int code : {EIO, EDQUOT, EFBIG, EACCES, 0}) {
        EXPECT_FALSE(IsDiskFull(code)) << code;
    }
}

}  // namespace
}  // namespace tolvex::platform
