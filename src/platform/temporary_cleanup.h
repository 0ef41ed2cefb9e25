#pragma once

#include <string>

namespace tolvex::platform {

// Named temporary files that a signal must not leave behind. While registered, a file is
// removed when the program is interrupted (SIGINT), terminated (SIGTERM) or hung up (SIGHUP),
// or on Windows by Ctrl+C, Ctrl+Break or the console closing, before the program ends as the
// signal would have ended it. Signals whose handling the program has already changed (ignored
// under nohup, or handled by the program) are left alone.
//
// Files are created, registered, put in place and unregistered under a hold on the registry.
// The removal takes the same hold and keeps it until the program has ended, so it never sees
// a file created but not yet registered, nor one put in place but still registered (which it
// would remove under its new name's old spelling), and no temporary file is created after it.
// Holds are short: one create, link, rename or unlink each, never a write or a sync.
class TemporaryHold {
  public:
    TemporaryHold();
    ~TemporaryHold();
    TemporaryHold(const TemporaryHold&) = delete;
    TemporaryHold& operator=(const TemporaryHold&) = delete;

    // Registers `path`, which the caller is about to create; returns its slot. Throws
    // std::bad_alloc when there is no memory to hold it: then nothing may be created.
    int Register(const std::string& path);
    // The file at `slot` needs no removal any more: it was put in place or removed. Nothing
    // for a slot of -1.
    void Unregister(int slot) noexcept;
#ifndef _WIN32
    // The descriptor the file at `slot` is written through. The removal makes it lead nowhere
    // first, and waits for the writes under way: a file is never removed while it is open
    // (which FUSE turns into a rename to a hidden name, and fusefat into a broken folder).
    void Attach(int slot, int descriptor) noexcept;
#endif
};

// Asks for `lastWords` to run, once, when the program is interrupted, terminated or hung up,
// before the temporary files are removed and the program ends by the signal (on Windows: by
// Ctrl+C, Ctrl+Break or the console closing, with 0 for the signal). It runs on a thread of its
// own while the program's other threads go on, so it may take locks, create files and put them
// in place as any code does; whatever it leaves registered is removed after it, and nothing it
// does can keep the program from ending by the signal once it returns. Until it is given, a
// signal removes the files and ends the program at once.
void OnTermination(void (*lastWords)(int signal));
// Once a signal that ends the program has come, waits for that end, so that a program whose
// work ended meanwhile does not end with a status of its own; returns at once otherwise. For
// the program that asked for last words, before it ends.
void AwaitTermination();

#ifndef _WIN32
// Held around each write to a registered file, so that the removal on a signal waits for it.
class TemporaryWrite {
  public:
    TemporaryWrite();
    ~TemporaryWrite();
    TemporaryWrite(const TemporaryWrite&) = delete;
    TemporaryWrite& operator=(const TemporaryWrite&) = delete;
};
#endif

}  // namespace tolvex::platform
