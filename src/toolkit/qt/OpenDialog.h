#pragma once

#include "toolkit/OpenDialog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>

namespace quarnet {

// The Qt side of TOpenDialog (toolkit/OpenDialog.h): Qt's file dialog.
class TOpenDialog : public QObject {
    Q_OBJECT

public:
    explicit TOpenDialog(QObject* owner = nullptr);

    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName)
    {
        fileName_ = fileName;
        chosenBytes_.clear();
    }
    // The file name as the file system's bytes, for the file streams.
    std::string FileNameBytes() const;
    // The file's name without its folder, as a caption shows it: control characters as
    // their pictures, "&" as a mnemonic mark.
    QString FileTitle() const;

    // Shows the dialog and waits; true when the user chose a file, false when cancelled.
    // Qt lists no file whose name is not UTF-8 and cannot take one typed in, but a file
    // taken with Choose comes up filled in, and confirming it chooses that file again.
    bool Execute();

    // Takes a file chosen elsewhere (the command line, a drop on the window) as if the user
    // had chosen it here: its name, made absolute, is the dialog's file name from now on,
    // and its folder becomes the working directory. The bytes are kept exactly.
    void Choose(const std::string& fileNameBytes);

    // The filter as Qt's name filters, one "Description (patterns)" per entry.
    static QStringList NameFilters(const QString& filter);

private:
    QString filter_;
    QString fileName_;
    // Set by Choose: the exact bytes of a name that need not be valid UTF-8.
    std::string chosenBytes_;
};

} // namespace quarnet
