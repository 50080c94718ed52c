#pragma once

#include "toolkit/OpenDialog.h"
#include "toolkit/win32/WinControl.h"

#include <string>

namespace quarnet {

// The Win32 side of TOpenDialog (toolkit/OpenDialog.h): the system's Explorer-style dialog
// (GetOpenFileNameW), resizable, with the read-only box hidden; it leaves the working
// directory where the dialog took it. The folder it was left in is not remembered for the
// program (TDialogHistoryGuard), and the file goes to no list of recent documents. It comes up
// centred across the screen of the active window, its top at one third of the free height.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);

    std::wstring Filter() const { return filter_; }
    void SetFilter(const std::wstring& filter) { filter_ = filter; }

    std::wstring FileName() const { return fileName_; }
    void SetFileName(const std::wstring& fileName) { fileName_ = fileName; }
    // The file name as the file streams take it, in the ANSI code page.
    std::string FileNameBytes() const;
    // The file's name without its folder (what follows the last "\", "/" or ":"), as a
    // caption shows it, "&" as a mnemonic mark.
    std::wstring FileTitle() const;

    // Shows the dialog and waits; true when the user chose a file, false when cancelled.
    bool Execute();

    // Takes a file chosen elsewhere (the command line, a drop on the window), named in the
    // ANSI code page, as if the user had chosen it here: its full name is the dialog's file name from
    // now on, and its folder becomes the working directory.
    void Choose(const std::string& fileNameBytes);

private:
    std::wstring filter_;
    std::wstring fileName_;
};

} // namespace quarnet
