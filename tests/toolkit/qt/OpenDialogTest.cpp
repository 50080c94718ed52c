// The open-file dialog, driven for real: Qt's file dialog, filled in and confirmed or cancelled.
#include "toolkit/qt/OpenDialog.h"
#include "UiTestSupport.h"

#include <QDialogButtonBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QUrl>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarnet;

namespace {

// Restores the working directory that a confirmed dialog changes.
struct TKeepWorkingDirectory {
    QString saved = QDir::currentPath();
    ~TKeepWorkingDirectory() { QDir::setCurrent(saved); }
};

struct TDialogSeen {
    QStringList nameFilters;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    bool native = true;
    QString defaultSuffix = QStringLiteral("unset");
    QString typedName;
    QString folder;
    QRect frame;
    QRect screen;
    QFileDialog::ViewMode viewMode = QFileDialog::List;
};

enum class TAnswer { Open, Cancel };

// Shows the dialog; when it comes up, records it, types name (unless null) and clicks the
// dialog's Open or Cancel button.
bool RunDialog(TOpenDialog& open, TDialogSeen& seen, const QString& name, TAnswer answer)
{
    WhenModalShows([&seen, name, answer](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!dialog || !edit) {
            modal->close();
            return;
        }
        seen.nameFilters = dialog->nameFilters();
        seen.fileMode = dialog->fileMode();
        seen.native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        seen.defaultSuffix = dialog->defaultSuffix();
        seen.typedName = edit->text();
        seen.folder = dialog->directory().absolutePath();
        seen.frame = dialog->frameGeometry();
        seen.screen = dialog->screen()->availableGeometry();
        seen.viewMode = dialog->viewMode();
        if (!name.isNull()) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, name);
            // Like a user, dismiss the list of suggestions before going for the button.
            if (edit->completer() && edit->completer()->popup()->isVisible())
                QTest::keyClick(edit->completer()->popup(), Qt::Key_Escape);
        }
        auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* button = buttons ? buttons->button(answer == TAnswer::Open ? QDialogButtonBox::Open
                                                                                 : QDialogButtonBox::Cancel)
                                      : nullptr;
        // Qt's dialog may first step into a folder the typing selected, as it would for a user.
        for (int click = 0; button && click < 3 && modal->isVisible(); ++click)
            QTest::mouseClick(button, Qt::LeftButton);
        if (modal->isVisible())
            modal->close(); // the key did not close it: let the test fail rather than hang
    });
    return open.Execute();
}

// Every file below root, with its content: what a folder holds, to tell whether anything
// was written there.
QMap<QString, QByteArray> FilesBelow(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(folder)"));
    }
    return files;
}

// What Qt's file dialog would restore from the user's or the system's settings.
void WriteDialogSettings(const QString& folder, const QString& remembered)
{
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(remembered));
    QFile file(QDir(folder).filePath(QStringLiteral("QtProject.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString url = QUrl::fromLocalFile(remembered).toString();
    file.write(QStringLiteral("[FileDialog]\nhistory=%1\nlastVisited=%1\nviewMode=List\nqtVersion=%2\n")
                   .arg(url, QString::fromLatin1(qVersion()))
                   .toUtf8());
}

} // namespace

class OpenDialogTest : public QObject {
    Q_OBJECT

    // The user's home and configuration, and the system's configuration, for the whole
    // program: Qt reads where they are once, at the first dialog.
    QTemporaryDir user;
    QString home;
    QString config;
    QString systemConfig;

private slots:
    void initTestCase()
    {
        QVERIFY(user.isValid());
        home = user.filePath(QStringLiteral("home"));
        config = user.filePath(QStringLiteral("config"));
        systemConfig = user.filePath(QStringLiteral("xdg"));
        QVERIFY(QDir().mkpath(home));
        WriteDialogSettings(config, user.filePath(QStringLiteral("remembered-by-the-user")));
        WriteDialogSettings(systemConfig, user.filePath(QStringLiteral("remembered-by-the-system")));
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", systemConfig.toLocal8Bit());
    }

    // Opened, cancelled, opened again and a file chosen: the dialog restores nothing that
    // settings hold, and writes nothing: not in the user's home or configuration, nor beside
    // the chosen file.
    void KeepsNoSettings()
    {
        TKeepWorkingDirectory keep;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile image(QDir(folder.path()).filePath(QStringLiteral("fw.bin")));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.close();
        QDir::setCurrent(folder.path());
        const QMap<QString, QByteArray> before = FilesBelow(user.path());
        const QMap<QString, QByteArray> inFolder = FilesBelow(folder.path());

        TOpenDialog open;
        open.SetFilter(QStringLiteral("File(*.bin)|*.bin"));
        TDialogSeen cancelled;
        QVERIFY(!RunDialog(open, cancelled, QString(), TAnswer::Cancel));
        QVERIFY(ModalCameAndWent());
        TDialogSeen chosen;
        QVERIFY(RunDialog(open, chosen, QStringLiteral("fw.bin"), TAnswer::Open));
        QVERIFY(ModalCameAndWent());
        QCOMPARE(QFileInfo(open.FileName()).canonicalFilePath(), QFileInfo(image).canonicalFilePath());
        TDialogSeen again;
        QVERIFY(!RunDialog(open, again, QString(), TAnswer::Cancel));
        QVERIFY(ModalCameAndWent());

        // Qt's own default view, not the list view that the settings ask for.
        for (const TDialogSeen* seen : {&cancelled, &chosen, &again})
            QCOMPARE(seen->viewMode, QFileDialog::Detail);
        QCOMPARE(FilesBelow(user.path()), before);
        QCOMPARE(FilesBelow(folder.path()), inFolder);
    }

    void NameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("the window's") << "File(*.bin)|*.bin" << QStringList{"File(*.bin)"};
        QTest::newRow("no patterns in the description") << "Images|*.bin" << QStringList{"Images (*.bin)"};
        QTest::newRow("two patterns, two entries") << "Text|*.txt;*.log|All|*"
                                                  << QStringList{"Text (*.txt *.log)", "All (*)"};
    }

    void NameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        QCOMPARE(TOpenDialog::NameFilters(filter), nameFilters);
    }

    void ConfirmedNameNeedNotExist()
    {
        TKeepWorkingDirectory keep;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QDir::setCurrent(folder.path());
        TOpenDialog open;
        open.SetFilter(QStringLiteral("File(*.bin)|*.bin"));
        TDialogSeen seen;
        QVERIFY(RunDialog(open, seen, QStringLiteral("new"), TAnswer::Open));
        QVERIFY(ModalCameAndWent());
        QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("File(*.bin)")});
        QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
        QVERIFY(!seen.native);
        QCOMPARE(seen.defaultSuffix, QString());
        QCOMPARE(seen.folder, QDir(folder.path()).canonicalPath());
        // No extension added, and the file need not exist.
        QCOMPARE(QFileInfo(open.FileName()).fileName(), QStringLiteral("new"));
        QVERIFY(!QFileInfo::exists(open.FileName()));
    }

    void ConfirmingMovesTheWorkingDirectoryAndCancellingKeepsIt()
    {
        TKeepWorkingDirectory keep;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString images = QDir(folder.path()).filePath(QStringLiteral("images"));
        QVERIFY(QDir().mkpath(images));
        QFile image(QDir(images).filePath(QStringLiteral("fw.bin")));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.close();
        QDir::setCurrent(folder.path());

        TOpenDialog open;
        open.SetFilter(QStringLiteral("File(*.bin)|*.bin"));
        TDialogSeen first;
        QVERIFY(RunDialog(open, first, QStringLiteral("images/fw.bin"), TAnswer::Open));
        const QString chosen = QFileInfo(image).canonicalFilePath();
        QCOMPARE(QFileInfo(open.FileName()).canonicalFilePath(), chosen);
        QCOMPARE(QDir::current().canonicalPath(), QFileInfo(chosen).absolutePath());
        QCOMPARE(QString::fromStdString(open.FileNameBytes()), open.FileName());

        // Opened again, it shows the last chosen file; cancelled, nothing changes.
        QDir::setCurrent(folder.path());
        TDialogSeen second;
        QVERIFY(!RunDialog(open, second, QString(), TAnswer::Cancel));
        QVERIFY(ModalCameAndWent());
        QCOMPARE(second.typedName, QStringLiteral("fw.bin"));
        QCOMPARE(QDir(second.folder).canonicalPath(), QFileInfo(chosen).absolutePath());
        QCOMPARE(QFileInfo(open.FileName()).canonicalFilePath(), chosen);
        QCOMPARE(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
    }

    void PlacedCentredAtOneThirdOfTheFreeHeight()
    {
        TOpenDialog open;
        TDialogSeen seen;
        QVERIFY(!RunDialog(open, seen, QString(), TAnswer::Cancel));
        const int freeWidth = seen.screen.width() - seen.frame.width();
        const int freeHeight = seen.screen.height() - seen.frame.height();
        QVERIFY(qAbs(seen.frame.left() - seen.screen.left() - freeWidth / 2) <= 1);
        QVERIFY(qAbs(seen.frame.top() - seen.screen.top() - freeHeight / 3) <= 1);
    }
};

QTEST_MAIN(OpenDialogTest)
#include "OpenDialogTest.moc"
