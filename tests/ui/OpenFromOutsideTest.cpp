// Files that come from outside the window: the one named on the command line, opened once the
// window is up, and a file dropped on the window. Both do what Open does with a chosen file.
#include "toolkit/qt/Application.h"
#include "toolkit/qt/Button.h"
#include "toolkit/qt/ComboBox.h"
#include "toolkit/qt/ConnectHandler.h"
#include "ImageBuilder.h"
#include "image/ImageLayout.h"
#include "ModalAnswerer.h"
#include "toolkit/qt/OpenDialog.h"
#include "toolkit/qt/Panel.h"
#include "ui/StartOptions.h"
#include "TempDir.h"
#include "ui/Unit1.h"
#include "UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

// boot, maincode (an "Ali3329B" of type "alpha") and rootfs, 1024 bytes in all. The last
// block spans up to the bound of the walk, so the walk ends there.
std::vector<std::uint8_t> ThreeBlockImage()
{
    ImageBuilder image = ImageBuilder::Chain({{"boot", 0x100}, {"maincode", 0x200}, {"rootfs", ImageLoadSize - 0x300}}, 0x400);
    image.Resize(0x400);
    image.PutText(0x100 + 32, "2007-06-02");
    image.PutText(0x100 + 48, "m2.1");
    return image.Bytes();
}

QMimeData* Urls(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

} // namespace

class OpenFromOutsideTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StartFolder> start;
    std::filesystem::path folder;

    // The three ways in: "command line" (the program's start, credit box first), "drop".
    enum class TWay { CommandLine, Drop };

    struct TWindow {
        std::unique_ptr<TApplication> application;
        TForm1* form = nullptr;
        std::unique_ptr<TModalAnswerer> answerer;
    };

    // Starts the window as the program does: the credit box, answered with Enter, then the
    // window. With a file on the command line, the program asks the window to open it.
    static void StartWindow(TWindow& window, const std::string* commandLineFile, QString* panelAtCredit = nullptr)
    {
        window.application = std::make_unique<TApplication>();
        window.application->SetTitle(QStringLiteral("Quarnet"));
        WhenModalShows([&window, panelAtCredit](QWidget* modal) {
            if (panelAtCredit && window.form)
                *panelAtCredit = window.form->Panel1->Caption();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        window.application->CreateForm(window.form);
        QVERIFY(ModalCameAndWent());
        window.answerer = std::make_unique<TModalAnswerer>();
        if (commandLineFile)
            window.form->Post([form = window.form, file = *commandLineFile] { form->OpenFile(file); });
        window.form->show();
        window.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.form));
    }

    // Sends a drag over the Save Block button and, when the window takes it, the drop, as the
    // window system does. True when the window took the drag.
    static bool Drop(TForm1& form, QMimeData* data)
    {
        std::unique_ptr<QMimeData> owned(data);
        QWindow* window = form.windowHandle();
        const QPoint over = form.BitBtn2->mapTo(&form, QPoint(10, 10));
        QDragEnterEvent enter(over, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        if (!enter.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
            return false;
        }
        QDropEvent drop(over, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }

    QStringList Shown(const TForm1& form) const
    {
        return {form.Panel1->Caption(), form.Panel2->Caption(), form.Panel3->Caption(), form.BitBtn1->text()};
    }

    static QStringList Entries(const TForm1& form)
    {
        QStringList entries;
        for (int row = 0; row < form.ComboBox1->Count(); ++row)
            entries.append(QString::fromStdString(form.ComboBox1->Item(row)));
        return entries;
    }

private slots:
    void init()
    {
        start = std::make_unique<StartFolder>();
        folder = start->Images();
    }

    void cleanup()
    {
        start.reset();
    }

    void OpensAsOpenDoes_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("errorBox");
        const QStringList image{"1024", "Ali3329B", "alpha", "fw.bin"};
        const QStringList blocks{"boot", "maincode", "rootfs"};
        const QStringList other{"300", "", "", "Open"};
        const QStringList missing{"", "", "", "Open"};
        for (const TWay way : {TWay::CommandLine, TWay::Drop}) {
            const char* in = way == TWay::CommandLine ? "command line" : "drop";
            const int w = static_cast<int>(way);
            QTest::addRow("%s: an image", in) << w << "fw.bin" << image << blocks << false;
            QTest::addRow("%s: not an image", in) << w << "notes.bin" << other << QStringList{} << false;
            QTest::addRow("%s: a missing file", in) << w << "gone.bin" << missing << QStringList{} << true;
        }
    }

    void OpensAsOpenDoes()
    {
        QFETCH(int, way);
        QFETCH(QString, file);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, entries);
        QFETCH(bool, errorBox);
        WriteFile((folder / "fw.bin").string(), ThreeBlockImage());
        WriteFile((folder / "notes.bin").string(), std::vector<std::uint8_t>(300, 't'));
        // A name relative to the folder the program starts in, as a shell passes it.
        const std::string relative = "images/" + file.toStdString();
        const std::string absolute = (folder / file.toStdString()).string();

        TWindow window;
        QString panelAtCredit = QStringLiteral("unset");
        if (static_cast<TWay>(way) == TWay::CommandLine) {
            StartWindow(window, &relative, &panelAtCredit);
        } else {
            StartWindow(window, nullptr, &panelAtCredit);
            QVERIFY(Drop(*window.form, Urls({QUrl::fromLocalFile(QString::fromStdString(absolute))})));
        }
        TForm1& form = *window.form;
        QTRY_COMPARE(form.ImageFileName, absolute);
        QTRY_COMPARE(window.answerer->Boxes().size(), errorBox ? 1 : 0);
        // The credit box came first, before the file was opened.
        QCOMPARE(panelAtCredit, QString());
        QCOMPARE(Shown(form), shown);
        QCOMPARE(Entries(form), entries);
        QCOMPARE(form.ComboBox1->ItemIndex(), -1);
        // Blocks are saved next to the image, as after Open.
        QCOMPARE(std::filesystem::current_path(), folder);
        if (errorBox) {
            QCOMPARE(window.answerer->Boxes()[0].kind, TBoxSeen::Kind::Error);
            QCOMPARE(window.answerer->Boxes()[0].text,
                     QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(QString::fromStdString(absolute)));
            return;
        }
        // What the window draws: the file size in File Size.
        const QImage panel = form.Panel1->grab().toImage();
        QVERIFY(!InkRect(panel, panel.rect().adjusted(2, 2, -2, -2)).isEmpty());
        if (entries.isEmpty())
            return;
        // The name is absolute, so the lookups find the file after the move to its folder.
        form.ComboBox1->setFocus();
        form.ComboBox1->SetItemIndex(0);
        QTest::keyClick(form.ComboBox1, Qt::Key_Down);
        QCOMPARE(form.Panel4->Caption(), QStringLiteral("2007-06-02"));
        QCOMPARE(form.Panel5->Caption(), QStringLiteral("m2.1"));
        // The open dialog comes up with the file filled in, as after choosing it there.
        QCOMPARE(form.OpenDialog1->FileName(), QString::fromStdString(absolute));
    }

    void OtherDropsAreRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("two files") << 0;
        QTest::newRow("a folder") << 1;
        QTest::newRow("a web address") << 2;
        QTest::newRow("text") << 3;
    }

    void OtherDropsAreRefused()
    {
        QFETCH(int, kind);
        const QString image = QString::fromStdString((folder / "fw.bin").string());
        WriteFile(image.toStdString(), ThreeBlockImage());
        TWindow window;
        StartWindow(window, nullptr);
        QMimeData* data = nullptr;
        switch (kind) {
        case 0: data = Urls({QUrl::fromLocalFile(image), QUrl::fromLocalFile(image)}); break;
        case 1: data = Urls({QUrl::fromLocalFile(QString::fromStdString(folder.string()))}); break;
        case 2: data = Urls({QUrl(QStringLiteral("https://example.org/fw.bin"))}); break;
        default:
            data = new QMimeData;
            data->setText(image);
        }
        QVERIFY(!Drop(*window.form, data));
        QTest::qWait(50);
        QCOMPARE(window.form->ImageFileName, std::string());
        QCOMPARE(Shown(*window.form), (QStringList{"", "", "", "Open"}));
        QCOMPARE(window.answerer->Boxes().size(), 0);
    }

    void NameThatIsNotUtf8KeepsItsBytes_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("command line") << static_cast<int>(TWay::CommandLine);
        QTest::newRow("drop") << static_cast<int>(TWay::Drop);
    }

    // A Latin-1 name, not valid UTF-8: it reaches the file system as the same bytes when the
    // file is opened, looked up, saved from, and chosen again in the open dialog, where it
    // comes up filled in.
    void NameThatIsNotUtf8KeepsItsBytes()
    {
        QFETCH(int, way);
        const std::string name = (folder / "caf\xE9.bin").string();
        WriteFile(name, ThreeBlockImage());
        TWindow window;
        if (static_cast<TWay>(way) == TWay::CommandLine) {
            // As the program reads its command line, relative to the folder it starts in.
            const char* arguments[] = {"quarnet", "images/caf\xE9.bin"};
            const TStartOptions options = ReadStartOptions(2, arguments);
            QVERIFY(options.FileName);
            StartWindow(window, &*options.FileName);
        } else {
            StartWindow(window, nullptr);
            QUrl url;
            url.setScheme(QStringLiteral("file"));
            url.setPath(QString::fromLatin1(QByteArray(name.c_str()).toPercentEncoding("/")), QUrl::TolerantMode);
            QVERIFY(Drop(*window.form, Urls({url})));
        }
        TForm1& form = *window.form;
        QTRY_COMPARE(form.ImageFileName, name);
        QCOMPARE(Entries(form), (QStringList{"boot", "maincode", "rootfs"}));
        QCOMPARE(form.Panel2->Caption(), QStringLiteral("Ali3329B"));

        form.ComboBox1->setFocus();
        form.ComboBox1->SetItemIndex(0);
        QTest::keyClick(form.ComboBox1, Qt::Key_Down);
        QCOMPARE(form.Panel5->Caption(), QStringLiteral("m2.1"));
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        QCOMPARE(window.answerer->Boxes().size(), 1);
        QCOMPARE(window.answerer->Boxes()[0].text, QStringLiteral("Ok  maincode.bin"));
        QVERIFY(std::filesystem::exists(folder / "maincode.bin"));

        // Qt decodes the name with U+FFFD for the byte; confirmed as filled in, it is the same file.
        const QString shown = QFile::decodeName(QByteArray::fromStdString(name));
        QCOMPARE(form.OpenDialog1->FileName(), shown);
        window.answerer->ConfirmDialog();
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QCOMPARE(window.answerer->DialogsAnswered(), 1);
        QCOMPARE(form.ImageFileName, name);
        QCOMPARE(Entries(form), (QStringList{"boot", "maincode", "rootfs"}));
        QCOMPARE(form.Panel1->Caption(), QStringLiteral("1024"));
        QCOMPARE(window.answerer->Boxes().size(), 1);
        QCOMPARE(std::filesystem::current_path(), folder);
    }
};

QTEST_MAIN(OpenFromOutsideTest)
#include "OpenFromOutsideTest.moc"
