#pragma once

#include <optional>
#include <string>

namespace tolvex::platform {

// Makes sure standard input, output and error are open, on the null device where they were
// closed. Called first thing by each program: a file opened later would otherwise take a
// closed stream's number, and a result line printed to that stream would land in the file.
void GuardStandardStreams();

enum class StandardStream { Input, Output, Error };
// Whether GuardStandardStreams found `stream` closed and put the null device there: reading
// "-" then must not read nothing from it as if from an empty file, nor a copy vanish into it.
bool WasClosedAtStart(StandardStream stream);

// Whether `path` names the very file or pipe standard output is (/dev/stdout, /dev/fd/1): a
// copy written there must have nothing else printed beside it.
bool IsStandardOutput(const std::string& path);

// Whether standard error is a terminal that can show a live line.
bool StandardErrorIsTerminal();

// How many columns the terminal on standard error has; nothing when it cannot be told.
std::optional<int> StandardErrorColumns();

}  // namespace tolvex::platform
