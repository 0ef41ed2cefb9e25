#pragma once

#include <string>
#include <vector>

namespace tolvex::testing {

// The sample data file as files reach a lab user: exported by spreadsheets, cut by a power cut,
// holed by a lost cluster, cut short or read while still being written, or not a data file at
// all; each with what every front end must tell of it. One table for the command line, the
// window's logic and both windows.
struct Layout {
    std::string name;  // what the file is
    std::string file;  // the name it is given
    std::string bytes;
    // "clean", "damaged" or "suspect" for a file repaired; "refused" for one that is not.
    std::string verdict;
    int status = 0;  // tolvex-repair's exit status for it
    // What tolvex-repair says of it on standard error, its name written as NAME and its copy's
    // as COPY.
    std::string said;
    // The `what` of its report's records, each once, in the order they first come.
    std::vector<std::string> kinds;
    // The window's words: after "Can not repair PATH: " for a refused file, else the lines below
    // the copy's path.
    std::string windowWords;
    // A refused file the user may have repaired anyway: it is plainly not a data file.
    bool anyway = false;
    // Why a batch skips it as already done (a repaired copy, met again by a glob that took the
    // copies too); empty for a file a batch repairs or refuses. The single form refuses it.
    std::string skippedInBatch = {};
};

// The table, built from the sample data file's bytes.
std::vector<Layout> DamagedLayouts(const std::string& sample);

// The lines of a text whose lines end with CR LF, without their line ends.
std::vector<std::string> LinesOf(const std::string& text);

// `text` with every NAME replaced by `name` and every COPY by `copy`.
std::string Named(std::string text, const std::string& name, const std::string& copy);

}  // namespace tolvex::testing
