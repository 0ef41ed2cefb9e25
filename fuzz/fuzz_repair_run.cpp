// A whole repair run from bytes in memory. The first byte of the input picks how the data
// file reaches the reader; the rest is the file. The file is repaired four times: once from a
// memory file that the reader takes in a single read, once through a socket whose every read
// returns one small piece, so that lines, CR LF pairs and 0x1A bytes fall across the reader's
// refills, once through a window so small that nearly every line is read as a long one, in
// pieces, and once with the data rows cut into pieces of 1 to 64 bytes repaired on two threads;
// and it is checked once, in such pieces, its rows not printed. The runs must give the same
// outcome, the same notifications and the same bytes (but for a refused title longer than the
// window, which is written as it is checked, and the check's, which writes no row), and leave
// no descriptor open. The runs through the usual window, read whole, piecewise or in pieces,
// and the check, must tell the same rows replaced and the same damage found, line for line.

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/damage.h"
#include "engine/errors.h"
#include "engine/repair_run.h"
#include "engine/text_reader.h"
#include "engine/text_writer.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "repair run rule broken: %s\n", what);
        std::abort();
    }
}

int OpenDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    int count = -1;  // the directory's own descriptor
    while (::readdir(dir) != nullptr) {
        ++count;
    }
    ::closedir(dir);
    return count - 2;  // "." and ".."
}

class Recorder : public tolvex::RepairProgress {
  public:
    void RunStarted() override { events += 'S'; }
    void RowsStarted() override { events += 'R'; }
    void RowRead(std::int64_t count) override {
        Check(count == ++rows, "RowRead counts from 1 in steps of 1");
    }
    void RunFinished() override { events += 'F'; }
    void RowReplaced(std::int64_t line, std::string_view) override {
        told += "zero-row " + std::to_string(line) + "\n";
    }
    void Found(const tolvex::Finding& finding) override {
        told += std::string(tolvex::DamageKindName(finding.kind)) + " " +
                std::to_string(finding.line) + " " + tolvex::FindingDetail(finding) + "\n";
    }
    std::string events;
    std::string told;  // the rows replaced and the damage found
    std::int64_t rows = 0;
};

struct Result {
    int outcome = -1;  // a RepairOutcome, or -1 for an overflow
    std::string events;
    std::string told;
    std::int64_t rows = 0;
    std::string output;
};

std::string ReadBack(int fd) {
    std::string bytes;
    char buffer[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Repairs from `input` (which the reader owns) into a fresh memory file.
Result Repair(int input, std::size_t window = tolvex::TextReader::kLineWindow,
              const tolvex::RunOptions& options = {}) {
    Result result;
    int output = ::memfd_create("repaired", MFD_CLOEXEC);
    Check(output >= 0, "memfd_create");
    {
        tolvex::TextReader reader(tolvex::platform::InputFile::FromDescriptor(input, true), window);
        tolvex::TextWriter writer(tolvex::platform::OutputFile::FromDescriptor(output, false));
        Recorder recorder;
        try {
            result.outcome =
                static_cast<int>(tolvex::RepairFile(reader, writer, recorder, options));
            if (result.outcome == static_cast<int>(tolvex::RepairOutcome::Completed)) {
                Check(!reader.IsOpen() && !writer.IsOpen(), "a completed run closes both files");
            } else {
                Check(reader.IsOpen() && writer.IsOpen(), "a refusal leaves both files open");
            }
        } catch (const tolvex::FloatingPointOverflow&) {
            Check(reader.IsOpen() && writer.IsOpen(), "an error leaves both files open");
            writer.CloseAfterError(true);
        }
        result.events = recorder.events;
        result.told = recorder.told;
        result.rows = recorder.rows;
    }
    result.output = ReadBack(output);
    ::close(output);
    return result;
}

int MemoryFile(std::string_view bytes) {
    int fd = ::memfd_create("data", MFD_CLOEXEC);
    Check(fd >= 0, "memfd_create");
    Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// A socket whose reads return the file in pieces of `piece` bytes; -1 when the pieces do not
// all fit in the socket's queue (the run through the memory file is still made).
int PiecewiseFile(std::string_view bytes, std::size_t piece) {
    int ends[2];
    Check(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0, "socketpair");
    int room = 16 << 20;
    if (::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUFFORCE, &room, sizeof room) != 0) {
        ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    }
    bool sent = true;
    for (std::size_t at = 0; at < bytes.size() && sent; at += piece) {
        std::size_t n = std::min(piece, bytes.size() - at);
        sent = ::send(ends[0], bytes.data() + at, n, MSG_DONTWAIT) == static_cast<ssize_t>(n);
    }
    ::close(ends[0]);
    if (!sent) {
        ::close(ends[1]);
        return -1;
    }
    return ends[1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    // At most some hundreds of pieces: a socket queues only so many messages.
    std::size_t piece = std::max<std::size_t>(data[0] % 16 + 1, file.size() / 256 + 1);
    const int before = OpenDescriptors();

    Result whole = Repair(MemoryFile(file));
    Check(OpenDescriptors() == before, "every descriptor is closed after the run");
    if (whole.outcome == static_cast<int>(tolvex::RepairOutcome::Completed)) {
        Check(whole.events == "SRF", "notifications in order");
        Check(whole.rows >= 1, "at least one data row");
        Check(whole.output.starts_with("Repaired "), "the title line's prefix");
        Check(whole.output.ends_with("\r\n"), "the last line is ended");
    } else if (whole.outcome >= 0) {
        Check(whole.events.empty() && whole.rows == 0, "a refusal notifies nothing");
        Check(whole.output.empty(), "a refusal writes nothing");
    }

    Result windowed = Repair(MemoryFile(file), tolvex::TextReader::kSmallestWindow + data[0] % 48);
    Check(OpenDescriptors() == before, "every descriptor is closed after the run");
    Check(windowed.outcome == whole.outcome, "the same outcome through a small window");
    Check(windowed.events == whole.events && windowed.rows == whole.rows,
          "the same notifications through a small window");
    Check(windowed.output == whole.output || whole.outcome > 0,
          "the same repaired bytes through a small window");

    tolvex::RunOptions inPieces;
    inPieces.threads = 2;
    inPieces.pieceBytes = data[0] % 64 + 1;
    Result pieces = Repair(MemoryFile(file), tolvex::TextReader::kLineWindow, inPieces);
    Check(OpenDescriptors() == before, "every descriptor is closed after the run");
    Check(pieces.outcome == whole.outcome && pieces.events == whole.events &&
              pieces.rows == whole.rows && pieces.output == whole.output,
          "the same run with the data rows in pieces");
    Check(pieces.told == whole.told || whole.outcome < 0,
          "the same damage told with the data rows in pieces");

    // Checked rather than repaired, as --check reads a file: the same run and the same damage
    // told, the rows not printed.
    tolvex::RunOptions checked = inPieces;
    checked.checkOnly = true;
    Result check = Repair(MemoryFile(file), tolvex::TextReader::kLineWindow, checked);
    Check(OpenDescriptors() == before, "every descriptor is closed after the run");
    Check(check.outcome == whole.outcome && check.events == whole.events &&
              check.rows == whole.rows && (check.told == whole.told || whole.outcome < 0),
          "the same run checked as repaired");

    int socket = PiecewiseFile(file, piece);
    if (socket >= 0) {
        Result pieces = Repair(socket);
        Check(OpenDescriptors() == before, "every descriptor is closed after the run");
        Check(pieces.outcome == whole.outcome, "the same outcome however the file is read");
        Check(pieces.events == whole.events && pieces.rows == whole.rows,
              "the same notifications however the file is read");
        Check(pieces.output == whole.output, "the same repaired bytes however the file is read");
        Check(pieces.told == whole.told || whole.outcome < 0,
              "the same damage told however the file is read");
    }
    return 0;
}
