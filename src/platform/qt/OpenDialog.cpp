/*
 * Runs a modal file chooser and remembers its result. Execute fills a Qt dialog from the stored
 * filter and file name; on acceptance it stores the chosen name and makes that file's folder the
 * current directory, where the next Execute starts. On a cancel it returns false before storing
 * anything.
 */
#include "OpenDialog.h"

#include "Placement.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>

TOpenDialog::TOpenDialog(QObject* owner)
    : QObject(owner)
{
}

std::string TOpenDialog::FileNameBytes() const
{
    return QFile::encodeName(fileName_).toStdString();
}

QStringList TOpenDialog::NameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    // Takes description and patterns in pairs: "Images|*.bin;*.img" becomes "Images (*.bin
    // *.img)". A last description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        // Qt takes the patterns from the parentheses at the end of the entry.
        if (description.endsWith(u'(' + patterns + u')'))
            result.append(description);
        else
            result.append(description + QStringLiteral(" (") + patterns + u')');
    }
    return result;
}

bool TOpenDialog::Execute()
{
    // Qt's own dialog: the desktop's native one insists that an opened file exists.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(NameFilters(filter_));
    dialog.setDirectory(QDir::currentPath());
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);
    PlaceWhenShown(dialog, TPlacement::UpperThird);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    fileName_ = chosen.first();
    // This holds for the whole process: relative file names used afterwards resolve against the
    // chosen file's folder.
    QDir::setCurrent(QFileInfo(fileName_).absolutePath());
    return true;
}
