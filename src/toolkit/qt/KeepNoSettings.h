#pragma once

namespace quarnet {

// Qt's file dialog keeps its history, last folder, view and column widths in the user's
// settings: it writes them when it closes and reads them back when it opens, in this run or
// the next. The program keeps nothing from one run to the next, so this points every
// settings path, the user's and the system's, where no file can be read or made.
void KeepNoSettings();

} // namespace quarnet
