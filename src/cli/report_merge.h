#pragma once

#include "options.h"

namespace tolvex::cli {

// Merges reports into one (--merge-reports REPORT... --report PATH): the reports of the tasks
// of a job array, of the shards of one list, of runs on several machines. Each file's records
// come once, from the first report (in the order given) that has any: a file repaired again
// gives the same records. With --files-from LIST the files come in the order of the list, as
// one run over the list would give them, and the records of files the list does not name
// after them; without, in the order the reports give them.
//
// Memory: the list's names as 16 bytes each (a hash and a position), and for each file with
// records, its name and where its records stand; the records themselves are copied from the
// reports, never held. PATH is written as any report is, whole or not at all; an earlier
// report there is replaced (give it among the REPORTs to keep what it holds). Returns the exit
// status.
int MergeReports(const Options& options);

}  // namespace tolvex::cli
