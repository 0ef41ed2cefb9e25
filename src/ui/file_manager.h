#pragma once

#include <QString>

namespace tolvex::ui {

// Shows the file's folder in the desktop's file manager with the file selected: through the
// file managers' shared D-Bus interface (org.freedesktop.FileManager1) where one answers, else
// by opening the folder as the desktop opens folders; on Windows, Explorer with the file
// selected. The path is handed over as a file URL or an argument of its own, never as text
// that a shell would read. False when nothing could be started to show it.
bool ShowFileInFolder(const QString& path);

}  // namespace tolvex::ui
