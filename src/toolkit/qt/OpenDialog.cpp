#include "toolkit/qt/OpenDialog.h"

#include "toolkit/qt/ImageText.h"
#include "toolkit/qt/KeepNoSettings.h"
#include "toolkit/qt/Placement.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <filesystem>
#include <system_error>

namespace quarnet {

TOpenDialog::TOpenDialog(QObject* owner)
    : QObject(owner)
{
}

std::string TOpenDialog::FileNameBytes() const
{
    if (!chosenBytes_.empty())
        return chosenBytes_;
    return QFile::encodeName(fileName_).toStdString();
}

QString TOpenDialog::FileTitle() const
{
    return VisibleText(QFileInfo(fileName_).fileName());
}

void TOpenDialog::Choose(const std::string& fileNameBytes)
{
    std::filesystem::path name(fileNameBytes);
    std::error_code ignored;
    if (!name.empty() && name.is_relative())
        name = std::filesystem::current_path(ignored) / name;
    fileName_ = QFile::decodeName(QByteArray::fromStdString(name.native()));
    chosenBytes_ = name.native();
    // As after the dialog: a folder that cannot be entered leaves the working directory as it was.
    if (name.has_parent_path())
        std::filesystem::current_path(name.parent_path(), ignored);
}

QStringList TOpenDialog::NameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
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
    KeepNoSettings();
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
    // Qt shows a name that is not UTF-8 (chosen elsewhere) with U+FFFD for the bytes it
    // cannot decode; confirmed as it was filled in, the name still stands for that file.
    if (!chosenBytes_.empty() && QDir::cleanPath(chosen.first()) == QDir::cleanPath(fileName_)) {
        Choose(chosenBytes_);
        return true;
    }
    fileName_ = chosen.first();
    chosenBytes_.clear();
    QDir::setCurrent(QFileInfo(fileName_).absolutePath());
    return true;
}

} // namespace quarnet
