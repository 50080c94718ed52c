#pragma once

#include <map>
#include <string>
#include <vector>

namespace quarnet {

// Keeps the system's open dialog from remembering this program's folder from one run to the
// next. The dialog records, per program, the folder it was left in (under ComDlg32 in the
// user's registry: LastVisitedMRU, and LastVisitedPidlMRU on newer Windows), and the next
// run's dialog opens there. Made before the dialog comes up, it notes this program's entries
// and the lists' order; when it ends, after the dialog, it puts them back as they were: an
// entry the dialog added is removed, one it changed gets its old bytes, the list its old
// order. Other programs' entries, and changes they made meanwhile, are left as they are.
class TDialogHistoryGuard {
public:
    TDialogHistoryGuard();
    ~TDialogHistoryGuard();
    TDialogHistoryGuard(const TDialogHistoryGuard&) = delete;
    TDialogHistoryGuard& operator=(const TDialogHistoryGuard&) = delete;

    // The registry keys (under HKEY_CURRENT_USER) that the guard keeps as they were.
    static const std::vector<std::wstring>& Keys();

private:
    struct TValue {
        unsigned long Type = 0;
        std::vector<unsigned char> Data;
        bool operator==(const TValue&) const = default;
    };
    using TValues = std::map<std::wstring, TValue>;
    struct TKey {
        std::wstring Path;
        bool Existed = false;
        TValues Values;
    };

    static bool ReadKey(const std::wstring& path, TValues& values);
    void Restore(const TKey& before) const noexcept;
    bool IsOurs(const TValue& value) const;

    std::wstring program_; // the program file's name, as the dialog records it
    std::vector<TKey> keys_;
};

} // namespace quarnet
