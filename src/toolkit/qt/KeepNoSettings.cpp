#include "toolkit/qt/KeepNoSettings.h"

#include <QSettings>
#include <QString>

namespace quarnet {

void KeepNoSettings()
{
    // "/dev/null" is no folder, so nothing below it can be opened or created, not even by
    // root. A path given here also keeps Qt from reading the system's folders in
    // XDG_CONFIG_DIRS.
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
    }
}

} // namespace quarnet
