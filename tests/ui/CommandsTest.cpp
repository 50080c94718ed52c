// The window's commands end to end: Open, choosing a block and Save Block, driven through the
// real window: clicks and keys on its controls, the real file dialog filled in and confirmed,
// and every message and error box answered while it is up.
#include "toolkit/qt/Application.h"
#include "toolkit/qt/Button.h"
#include "toolkit/qt/CaptionText.h"
#include "toolkit/qt/ComboBox.h"
#include "ImageBuilder.h"
#include "image/ImageLayout.h"
#include "toolkit/qt/MessageText.h"
#include "ModalAnswerer.h"
#include "toolkit/qt/Panel.h"
#include "TempDir.h"
#include "ui/Unit1.h"
#include "UiTestSupport.h"
#include "toolkit/qt/WalkProgress.h"

#include <QAbstractItemView>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

// One block to put into an image. The three texts are raw bytes rather than characters, which lets
// the tests use control bytes and bytes above 0x7F.
struct TBlock {
    std::string name;
    std::string date;
    std::string version;
    // The distance from this block's header to the next one, and so also the length of the file
    // Save Block writes for it. Tests that leave it out get 0x100.
    std::uint32_t span = 0x100;
};

// A chain of blocks from position 0 over a patterned body, so extracts can be told apart.
// The file ends with the last block, whose header leads to the walk's bound, so the walk
// visits exactly these blocks. The first block's date must start with "SMT" for the image
// to be recognised.
std::vector<std::uint8_t> ImageOf(const std::vector<TBlock>& blocks)
{
    // Blocks follow each other in the order given, so a block's position is the sum of the spans
    // before it. The expected extracts below are worked out that way: in ThreeBlocks, maincode
    // lies at 0x100 and rootfs at 0x100 + 0x200 = 0x300.
    std::vector<ImageBuilder::ChainBlock> chain;
    for (const TBlock& block : blocks)
        chain.push_back({.name = block.name, .span = block.span, .date = block.date, .version = block.version});
    return ImageBuilder::Chain(chain, {.fill = ImageBuilder::Fill::Pattern, .lastToBound = true}).Bytes();
}

// There is no bounds check: pos + count must not go past the end of bytes.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t pos, std::size_t count)
{
    return {bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(pos + count)};
}

// boot, maincode and rootfs: a device "Ali3329B" of type "alpha".
const std::vector<TBlock> ThreeBlocks{
    {"boot", "SMT 2007-05-21", "b1.0", 0x100},
    {"maincode", "2007-06-02", "m2.1", 0x200},
    {"rootfs", "2007-06-03", "r3.4", 0x100},
};

// Each byte becomes the character of the same number, 0xFF becoming U+00FF. The length is passed
// along, so a zero byte would not end the text.
QString Latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Tells a window that has drawn its contents from one that is still an even area.
int DistinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// What a caption draws: its "&" marks taken out, and "_" before a character they underline.
QString Drawn(const QString& caption)
{
    const TMnemonicText parsed = ParseMnemonics(caption);
    QString drawn = parsed.text;
    // Goes from the last mark to the first, since each insertion moves everything behind it by one
    // and would put the later positions out. A caption "&Open" comes out as "_Open".
    for (qsizetype i = parsed.underlined.size() - 1; i >= 0; --i)
        drawn.insert(parsed.underlined[i], u'_');
    return drawn;
}

// The rectangle of pixels where two pictures of the same size differ.
QRect DifferenceRect(const QImage& a, const QImage& b)
{
    // Starts as a null rectangle and grows by each differing pixel. Equal pictures therefore give
    // a rectangle with no width and no height, which passes any "not higher than" check; the
    // callers check the width too.
    QRect differ;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                differ |= QRect(x, y, 1, 1);
        }
    }
    return differ;
}

// Drops the list down and waits until its rows are shown.
QAbstractItemView* DropDown(TComboBox* list)
{
    // The view belongs to the list, so callers must not delete it. It is returned even when the
    // wait ran out.
    list->showPopup();
    QAbstractItemView* view = list->view();
    static_cast<void>(QTest::qWaitFor([view] { return view->isVisible(); })); // callers check
    return view;
}

} // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so every one of them gets
// its own folder, window and answerer, while the application object is shared by all. Commands run
// inside the click or key press that starts them, and the answerer closes their dialogs and boxes
// from within, so a test can check the results on the next line.
class CommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> application;
    // Must outlive the window, whose commands work with files in this folder; cleanup() sees to
    // the order.
    std::unique_ptr<StartFolder> start;
    std::filesystem::path folder;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TModalAnswerer> answerer;

    // The images lie in a folder below the one the program starts in.
    std::string FileIn(const std::string& name) const { return (folder / name).string(); }

    // Returns the full path, ready to be handed to Open.
    std::string WriteImage(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::string fileName = FileIn(name);
        WriteFile(fileName, bytes);
        return fileName;
    }

    // Clicks Open and answers the dialog with fileName; true when the dialog came and was answered.
    bool Open(const std::string& fileName)
    {
        // The count runs on through a whole test, so it is compared with its value before the
        // click: exactly one more dialog must have come.
        const int before = answerer->DialogsAnswered();
        // The answer has to be ready before the click, because the click returns only when the
        // dialog has closed.
        answerer->ChooseFile(QString::fromStdString(fileName));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        return answerer->DialogsAnswered() == before + 1 && answerer->AllDialogsAnswered();
    }

    // Chooses an entry as the user does, with the Down key from the entry before it.
    bool Choose(int row)
    {
        // One Down key from row - 1 lands on row; for row 0 the start is -1, no entry. The result
        // tells only that the list moved, not that the block was found: it is true as well when
        // the lookup ended in an error box.
        form->ComboBox1->setFocus();
        form->ComboBox1->SetItemIndex(row - 1);
        QTest::keyClick(form->ComboBox1, Qt::Key_Down);
        return form->ComboBox1->ItemIndex() == row;
    }

    // Returns when the command is over, with its confirmation or error box already answered and
    // recorded in answerer.
    void SaveBlock() { QTest::mouseClick(form->BitBtn2, Qt::LeftButton); }

    std::vector<std::string> Entries() const
    {
        // Item gives the name's raw bytes; what the list displays for them comes from itemText and
        // is checked in NamesAreBytes.
        std::vector<std::string> entries;
        for (int row = 0; row < form->ComboBox1->Count(); ++row)
            entries.push_back(form->ComboBox1->Item(row));
        return entries;
    }

    // The texts the window shows: File Size, CPU, Type, Date, Version and the Open button.
    QStringList Shown() const
    {
        // These are captions as they were set, with any "&" marks still in them. Tests whose texts
        // contain "&" compare through Drawn instead.
        return {form->Panel1->Caption(), form->Panel2->Caption(), form->Panel3->Caption(),
                form->Panel4->Caption(), form->Panel5->Caption(), form->BitBtn1->text()};
    }

    // The order of a directory iterator is unspecified, hence the sorting. Names of subfolders are
    // included, which is why the start folder is expected to hold "images".
    std::vector<std::string> FilesIn(const std::filesystem::path& dir) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    QString OpenErrorText() const
    {
        // Takes the name from the window at the time of the call, so it must be called after the
        // command that failed. For a failed Open this also requires that the window has taken over
        // the new name.
        return QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(QString::fromStdString(form->ImageFileName));
    }

private slots:
    void initTestCase()
    {
        application = std::make_unique<TApplication>();
        // The message and error boxes are expected to carry this title.
        application->SetTitle(QStringLiteral("Quarnet"));
    }

    void cleanupTestCase() { application.reset(); }

    void init()
    {
        // The folder comes first, so that the window is made and shown with the working directory
        // already changed.
        start = std::make_unique<StartFolder>();
        folder = start->Images();
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        // Key presses and the focus checks need an active window; without the wait they would
        // depend on how fast the window system is.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        answerer = std::make_unique<TModalAnswerer>();
    }

    void cleanup()
    {
        // The reverse of the order in init(): the window is gone before the working directory is
        // put back.
        answerer.reset();
        form.reset();
        start.reset();
    }

    void OneUseEndToEnd()
    {
        const std::vector<std::uint8_t> bytes = ImageOf(ThreeBlocks);
        const std::string image = WriteImage("fw.bin", bytes);

        QVERIFY(Open(image));
        // The File Size is the sum of the spans: 0x100 + 0x200 + 0x100 = 0x400 = 1024. Date and
        // Version stay empty because Open chooses no block.
        QCOMPARE(Shown(), (QStringList{"1024", "Ali3329B", "alpha", "", "", "fw.bin"}));
        QCOMPARE(Entries(), (std::vector<std::string>{"boot", "maincode", "rootfs"}));
        // The toolkit's own Count() and the count() of Qt's combo box must agree.
        QCOMPARE(form->ComboBox1->count(), 3);
        QCOMPARE(form->ComboBox1->ItemIndex(), -1);
        QCOMPARE(form->ComboBox1->currentText(), QString());
        QCOMPARE(form->ImageFileName, image);

        QVERIFY(Choose(1));
        QCOMPARE(form->Panel5->Caption(), QStringLiteral("m2.1"));
        QCOMPARE(form->Panel4->Caption(), QStringLiteral("2007-06-02"));

        SaveBlock();
        // A failing QCOMPARE leaves the test function, so the first box is looked at below only
        // when there is one. The same order is kept wherever Boxes()[0] is used.
        QCOMPARE(answerer->Boxes().size(), 1);
        QCOMPARE(answerer->Boxes()[0].kind, TBoxSeen::Kind::Message);
        QCOMPARE(answerer->Boxes()[0].title, QStringLiteral("Quarnet"));
        QCOMPARE(answerer->Boxes()[0].text, QStringLiteral("Ok  maincode.bin"));
        // boot takes the first 0x100 bytes, so maincode is the 0x200 bytes after them, header
        // included.
        QCOMPARE(ReadFile(FileIn("maincode.bin")), Slice(bytes, 0x100, 0x200));
        // Next to the image, not in the folder the program started in.
        QCOMPARE(FilesIn(start->Path()), std::vector<std::string>{"images"});
        QCOMPARE(Shown(), (QStringList{"1024", "Ali3329B", "alpha", "2007-06-02", "m2.1", "fw.bin"}));
    }

    void LookupsReadTheFileAsItIsNow()
    {
        const std::string image = WriteImage("fw.bin", ImageOf(ThreeBlocks));
        QVERIFY(Open(image));
        // The spans are left alone, so each block stays where it was and only its texts differ.
        // The file is rewritten without another Open: the list still comes from the old contents,
        // while the texts and the extract must come from the new.
        std::vector<TBlock> changed = ThreeBlocks;
        changed[1].date = "2008-01-01";
        changed[1].version = "m9.9";
        const std::vector<std::uint8_t> now = ImageOf(changed);
        WriteFile(image, now);

        QVERIFY(Choose(1));
        QCOMPARE(form->Panel4->Caption(), QStringLiteral("2008-01-01"));
        QCOMPARE(form->Panel5->Caption(), QStringLiteral("m9.9"));
        SaveBlock();
        QCOMPARE(ReadFile(FileIn("maincode.bin")), Slice(now, 0x100, 0x200));
    }

    void UnrecognisedFileAfterARecognisedOne_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("text");
        // Rows with text true are filled with the letter "t", the others with zero bytes.
        QTest::newRow("a text file") << 300 << true;
        QTest::newRow("an empty file") << 0 << false;
        QTest::newRow("no longer than a header's name") << 32 << true;
        QTest::newRow("larger than what is examined") << 3000000 << false;
    }

    // Nothing of the earlier image stays: only the new file's size, and the button says Open.
    void UnrecognisedFileAfterARecognisedOne()
    {
        QFETCH(int, size);
        QFETCH(bool, text);
        // Opening a recognised image and choosing a block fills every panel, so anything left
        // behind by the second Open would show.
        QVERIFY(Open(WriteImage("fw.bin", ImageOf(ThreeBlocks))));
        QVERIFY(Choose(2));
        QCOMPARE(Shown(), (QStringList{"1024", "Ali3329B", "alpha", "2007-06-03", "r3.4", "fw.bin"}));

        std::vector<std::uint8_t> other(static_cast<std::size_t>(size), 0);
        if (text)
            std::fill(other.begin(), other.end(), std::uint8_t{'t'});
        const std::string unrecognised = WriteImage("other.bin", other);
        QVERIFY(Open(unrecognised));
        QCOMPARE(form->ComboBox1->Count(), 0);
        QCOMPARE(form->ComboBox1->count(), 0);
        QCOMPARE(Shown(), (QStringList{QString::number(size), "", "", "", "", "Open"}));
        QCOMPARE(form->BitBtn1->shortcut(), QKeySequence());
        QCOMPARE(form->ImageFileName, unrecognised);

        // Taken just before the command, to show that Save Block writes nothing and says nothing
        // when the list is empty.
        const std::vector<std::string> files = FilesIn(folder);
        SaveBlock();
        QVERIFY(answerer->Boxes().isEmpty());
        QCOMPARE(FilesIn(folder), files);
    }

    void CancelledDialogChangesNothing()
    {
        const std::string image = WriteImage("fw.bin", ImageOf(ThreeBlocks));
        QVERIFY(Open(image));
        QVERIFY(Choose(1));
        const QStringList shown = Shown();

        answerer->CancelDialog();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // Two dialogs: the one answered by Open above and the one cancelled here.
        QCOMPARE(answerer->DialogsAnswered(), 2);
        QCOMPARE(Shown(), shown);
        QCOMPARE(Entries(), (std::vector<std::string>{"boot", "maincode", "rootfs"}));
        QCOMPARE(form->ComboBox1->ItemIndex(), 1);
        QCOMPARE(form->ImageFileName, image);
        QVERIFY(answerer->Boxes().isEmpty());

        // The later commands still use the earlier file.
        SaveBlock();
        QCOMPARE(answerer->Boxes().size(), 1);
        QCOMPARE(ReadFile(FileIn("maincode.bin")), Slice(ImageOf(ThreeBlocks), 0x100, 0x200));
    }

    void DuplicateNamesTheLastWinsAndItsFileIsWrittenOnce()
    {
        // The second maincode lies at 0x100 + 0x180 + 0x100 = 0x380. Its span differs from the
        // first one's, so an extract of the wrong block would differ in length as well as in
        // bytes.
        const std::vector<std::uint8_t> bytes = ImageOf({
            {"boot", "SMT 2007", "b1", 0x100},
            {"maincode", "first-date", "first-version", 0x180},
            {"rootfs", "", "", 0x100},
            {"maincode", "second-date", "second-version", 0x200},
        });
        QVERIFY(Open(WriteImage("fw.bin", bytes)));
        // Row 1 is the first maincode, yet the lookup goes by name and ends with the texts of the
        // last block of that name.
        QVERIFY(Choose(1));
        QCOMPARE(form->Panel4->Caption(), QStringLiteral("second-date"));
        QCOMPARE(form->Panel5->Caption(), QStringLiteral("second-version"));

        // Both blocks go to one file, which ends up holding the last: it alone is written
        // and confirmed, and it is complete while its box is up.
        std::vector<std::vector<std::uint8_t>> whileUp;
        // Runs inside the box's own event loop, so it sees the file as it is before the user
        // confirms. It refers to a local of this test, and cleanup() removes the answerer before
        // another box could come up.
        answerer->WhileUp = [&](int) { whileUp.push_back(ReadFile(FileIn("maincode.bin"))); };
        SaveBlock();
        QCOMPARE(answerer->Boxes().size(), 1);
        QCOMPARE(answerer->Boxes()[0].text, QStringLiteral("Ok  maincode.bin"));
        // A single element also shows that just one box came up.
        QCOMPARE(whileUp, (std::vector<std::vector<std::uint8_t>>{Slice(bytes, 0x380, 0x200)}));
        QCOMPARE(ReadFile(FileIn("maincode.bin")), Slice(bytes, 0x380, 0x200));
    }

    // An archive can carry a link where a block's file goes; the link is replaced, and the
    // file it leads to, outside the folder, is never written.
    void SaveBlockOverAPlantedLinkLeavesItsTargetAlone()
    {
        const std::vector<std::uint8_t> bytes = ImageOf(ThreeBlocks);
        QVERIFY(Open(WriteImage("fw.bin", bytes)));
        const std::string victim = (start->Path() / "victim").string();
        // Twice as long as the block's 0x200 bytes and of one repeated value, so that writing
        // through the link would show in the contents or in the length.
        const std::vector<std::uint8_t> victimBytes(0x400, 0x5C);
        WriteFile(victim, victimBytes);
        std::filesystem::create_symlink(victim, FileIn("maincode.bin"));

        bool inPlaceWhileUp = false;
        answerer->WhileUp = [&](int) {
            // symlink_status looks at the entry itself. Asking is_regular_file for the path alone
            // would follow the link and be true even if it were still there.
            inPlaceWhileUp = std::filesystem::is_regular_file(std::filesystem::symlink_status(FileIn("maincode.bin")));
        };
        QVERIFY(Choose(1));
        SaveBlock();
        QCOMPARE(answerer->Boxes().size(), 1);
        QCOMPARE(answerer->Boxes()[0].text, QStringLiteral("Ok  maincode.bin"));
        QVERIFY(inPlaceWhileUp);
        QVERIFY(std::filesystem::is_regular_file(std::filesystem::symlink_status(FileIn("maincode.bin"))));
        QCOMPARE(ReadFile(FileIn("maincode.bin")), Slice(bytes, 0x100, 0x200));
        QCOMPARE(ReadFile(victim), victimBytes);
        // The two listings also show that no temporary file is left in either folder.
        QCOMPARE(FilesIn(start->Path()), (std::vector<std::string>{"images", "victim"}));
        QCOMPARE(FilesIn(folder), (std::vector<std::string>{"fw.bin", "maincode.bin"}));
    }

    // The worst case: 2,031,575 headers, all but 15 of one name, every extract running to
    // the end of the file. The progress box comes up at once here; a timer answers it.
    void LongWalksCanBeCancelled_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("choosing a block, cancelled") << false << true;
        QTest::newRow("choosing a block, to the end") << false << false;
        QTest::newRow("Save Block, cancelled") << true << true;
        QTest::newRow("Save Block, to the end") << true << false;
    }

    void LongWalksCanBeCancelled()
    {
        QFETCH(bool, save);
        QFETCH(bool, cancel);
        const std::vector<std::uint8_t> bytes = ImageBuilder::WorstCase().Bytes();
        QVERIFY(Open(WriteImage("worst.bin", bytes)));
        QCOMPARE(form->ComboBox1->Count(), 2031575);
        // Entries 1 to 15 are the highest headers, whose names reach the zero tail; entry 16
        // has the name of sixteen 0xFF bytes again.
        form->ComboBox1->setFocus();
        // Save Block works on the chosen entry, so it starts on 16 itself. The other rows start on
        // 15, and the Down key sent below moves to 16 and sets off the lookup.
        form->ComboBox1->SetItemIndex(save ? 16 : 15);
        // Marker texts, so that a cancelled lookup that had already cleared or set a panel would
        // be noticed. The pictures taken next do the same for what is drawn.
        form->Panel4->SetCaption(QStringLiteral("earlier date"));
        form->Panel5->SetCaption(QStringLiteral("earlier version"));
        const QImage dateBefore = form->Panel4->grab().toImage();
        const QImage versionBefore = form->Panel5->grab().toImage();
        const std::vector<std::string> filesBefore = FilesIn(folder);

        // A static setting, so it holds for every later walk in the program until it is put back.
        TWalkProgress::ShowAfter = std::chrono::milliseconds(0);
        bool boxDrawn = false;
        int boxesUp = 0;
        // The command keeps this function waiting until it ends, so the progress box can only be
        // reached by a timer that fires while the walk lets events through.
        QTimer watcher;
        watcher.setInterval(1);
        // Becomes null when the box is deleted, so a second box made at the same address would
        // still be counted as a new one.
        QPointer<QProgressDialog> seen;
        connect(&watcher, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            // Each box is dealt with once: later ticks find it equal to seen and leave, so boxesUp
            // counts boxes and not ticks.
            if (!box || !box->isVisible() || box == seen)
                return;
            seen = box;
            ++boxesUp;
            // More than two colours means that the box has drawn its contents. The picture is
            // taken before the click on Cancel, which may close the box.
            boxDrawn = DistinctColours(box->grab().toImage()) > 2 && box->labelText().startsWith("Looking for the block");
            if (cancel)
                QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        });
        watcher.start();
        if (save)
            SaveBlock();
        else
            QTest::keyClick(form->ComboBox1, Qt::Key_Down);
        watcher.stop();
        // Put back before the first check, because a failing check leaves the function and the
        // later tests would run with no delay.
        TWalkProgress::ShowAfter = std::chrono::milliseconds(500);

        // One box for the whole command, for Save Block too.
        QCOMPARE(boxesUp, 1);
        QVERIFY(boxDrawn);
        QVERIFY(answerer->Boxes().size() <= 1);
        const std::string name(16, '\xFF');
        if (cancel) {
            QVERIFY(answerer->Boxes().isEmpty()); // no error box either
            QCOMPARE(FilesIn(folder), filesBefore);
            QCOMPARE(form->Panel4->Caption(), QStringLiteral("earlier date"));
            QCOMPARE(form->Panel5->Caption(), QStringLiteral("earlier version"));
            QCOMPARE(form->Panel4->grab().toImage(), dateBefore);
            QCOMPARE(form->Panel5->grab().toImage(), versionBefore);
        } else if (save) {
            QCOMPARE(answerer->Boxes().size(), 1);
            // The byte 0xFF shows as U+00FF, so the confirmation holds sixteen of that character.
            QCOMPARE(Drawn(answerer->Boxes()[0].text), "Ok  " + Latin1(name) + ".bin");
            // The last header of the name lies at 26 and spans past the end of the file.
            QCOMPARE(ReadFile(FileIn(name + ".bin")), Slice(bytes, 26, bytes.size() - 26));
        } else {
            QVERIFY(answerer->Boxes().isEmpty());
            QCOMPARE(form->Panel4->Caption(), Latin1(name));
            QCOMPARE(form->Panel5->Caption(), Latin1(name));
        }
    }

    void BackspaceInTheList_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("version");
        // A chosen value of -1 stands for no entry. The lookup then goes by the empty name, which
        // in this image belongs to the third block.
        QTest::newRow("before any image") << false << -1 << "" << "";
        QTest::newRow("no entry chosen: the block with no name") << true << -1 << "nameless-date" << "nameless-v";
        QTest::newRow("an entry chosen: that block again") << true << 0 << "SMT boot" << "boot-v";
    }

    void BackspaceInTheList()
    {
        QFETCH(bool, opened);
        QFETCH(int, chosen);
        QFETCH(QString, date);
        QFETCH(QString, version);
        // The list is the first tab stop, so it has the focus when the window comes up.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ComboBox1));
        if (opened) {
            // No span is given for these blocks, so each takes the default of 0x100.
            QVERIFY(Open(WriteImage("fw.bin", ImageOf({{"boot", "SMT boot", "boot-v"},
                                                       {"maincode", "main-date", "main-v"},
                                                       {"", "nameless-date", "nameless-v"},
                                                       {"rootfs", "root-date", "root-v"}}))));
            // The file dialog took the activation; until the window has it back there may be no
            // focus widget to send the key to.
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            form->ComboBox1->setFocus();
            form->ComboBox1->SetItemIndex(chosen);
        }
        // Sent to whichever widget has the focus rather than to the list by name, so the test also
        // depends on the list really having it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(form->Panel4->Caption(), date);
        QCOMPARE(form->Panel5->Caption(), version);
        QCOMPARE(form->ComboBox1->ItemIndex(), chosen);
        QVERIFY(answerer->Boxes().isEmpty());
    }

    void SaveBlockWithNoEntryChosen()
    {
        // No chosen entry means the empty name, and of the two blocks with that name the last one
        // wins. It lies at 0x100 + 0x140 + 0x100 = 0x340 and is 0x80 long, and its file is just
        // ".bin".
        const std::vector<std::uint8_t> bytes = ImageOf({
            {"boot", "SMT", "", 0x100},
            {"", "", "", 0x140},
            {"rootfs", "", "", 0x100},
            {"", "", "", 0x80},
        });
        QVERIFY(Open(WriteImage("fw.bin", bytes)));
        QCOMPARE(form->ComboBox1->ItemIndex(), -1);
        SaveBlock();
        QCOMPARE(answerer->Boxes().size(), 1);
        QCOMPARE(answerer->Boxes()[0].text, QStringLiteral("Ok  .bin"));
        QCOMPARE(ReadFile(FileIn(".bin")), Slice(bytes, 0x340, 0x80));
    }

    void ChoosingABlockByEveryMeans_data()
    {
        QTest::addColumn<QString>("means");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("chosen");
        // from is the entry set before the action and chosen the one expected after it; -1 is no
        // entry.
        QTest::newRow("Down key from no entry") << "Down" << -1 << 0;
        QTest::newRow("Up key") << "Up" << 2 << 1;
        QTest::newRow("wheel") << "wheel" << 0 << 1;
        QTest::newRow("typing the start of a name in any case") << "typing R" << -1 << 2;
        QTest::newRow("mouse in the dropped-down list") << "mouse" << 0 << 2;
    }

    void ChoosingABlockByEveryMeans()
    {
        QFETCH(QString, means);
        QFETCH(int, from);
        QFETCH(int, chosen);
        QVERIFY(Open(WriteImage("fw.bin", ImageOf(ThreeBlocks))));
        TComboBox* list = form->ComboBox1;
        list->setFocus();
        list->SetItemIndex(from);
        if (means == "Down" || means == "Up") {
            QTest::keyClick(list, means == "Down" ? Qt::Key_Down : Qt::Key_Up);
        } else if (means == "wheel") {
            const QPointF inside(10, 10);
            // An angle of -120 is one notch of the wheel towards the user, which moves the list on
            // by one entry.
            QWheelEvent wheel(inside, list->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list, &wheel);
        } else if (means == "typing R") {
            QTest::keyClick(list, 'R');
        } else {
            QAbstractItemView* view = DropDown(list);
            QVERIFY(view->isVisible());
            // The list ignores a release that follows its opening too closely.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            // The rows are drawn on the view's viewport and visualRect is in its coordinates, so
            // the click goes there and not to the view.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(view->model()->index(chosen, 0)).center());
            // The list may close a little after the click, so this waits for it instead of
            // checking once.
            QTRY_VERIFY(!view->isVisible());
        }
        QCOMPARE(list->ItemIndex(), chosen);
        // The right entry alone isn't enough: each way of choosing must also have set off the
        // lookup that fills Date and Version.
        const TBlock& block = ThreeBlocks[static_cast<std::size_t>(chosen)];
        QCOMPARE(form->Panel4->Caption(), Latin1(block.date));
        QCOMPARE(form->Panel5->Caption(), Latin1(block.version));
    }

    void DeviceFromTheSecondName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("type");
        // The window showed "Ali3329B", "alpha" and a block's texts for an earlier image:
        // with no answer, CPU and Type show nothing rather than the earlier device.
        QTest::newRow("maincodeES") << QStringList{"boot", "maincodeES", "x"} << "Ali3329E" << "eta";
        QTest::newRow("maincodeB") << QStringList{"boot", "maincodeB"} << "Ali3329B" << "dvr ci";
        QTest::newRow("MAINCODE: no answer") << QStringList{"boot", "MAINCODE"} << "" << "";
        QTest::newRow("trailing space: no answer") << QStringList{"boot", "maincodeC "} << "" << "";
        QTest::newRow("one block: no answer") << QStringList{"maincodeE"} << "" << "";
        QTest::newRow("only the first named: no answer") << QStringList{"maincodeC", "other"} << "" << "";
    }

    void DeviceFromTheSecondName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, cpu);
        QFETCH(QString, type);
        // The earlier image leaves texts in every panel, so the rows with no answer would show
        // them if they weren't cleared.
        QVERIFY(Open(WriteImage("first.bin", ImageOf(ThreeBlocks))));
        QVERIFY(Choose(1));
        std::vector<TBlock> blocks;
        // The conditional is worked out before the block is added, so only the first block gets
        // the date "SMT" that makes the image recognised.
        for (const QString& name : names)
            blocks.push_back({name.toStdString(), blocks.empty() ? "SMT" : "", "", 0x100});
        QVERIFY(Open(WriteImage("second.bin", ImageOf(blocks))));
        QCOMPARE(static_cast<qsizetype>(form->ComboBox1->Count()), names.size());
        QCOMPARE(form->ComboBox1->ItemIndex(), -1);
        // No block is chosen, so no block's Version and Date either.
        QCOMPARE(Shown(), (QStringList{QString::number(0x100 * names.size()), cpu, type, "", "", "second.bin"}));
    }

    void NamesAreBytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        // A byte from 0x80 up shows as the character of the same number. A control byte shows as
        // the picture at U+2400 plus its value, 0x1B as U+241B, and 0x7F has its own picture at
        // U+2421.
        QTest::newRow("bytes 0x80 to 0xFF") << QByteArray("\x80\xA0\xC9\xE9\xFF") << QStringLiteral("\u0080\u00A0\u00C9\u00E9\u00FF");
        QTest::newRow("control bytes") << QByteArray("\x01\x1B\x7F") << QStringLiteral("\u2401\u241B\u2421");
        QTest::newRow("line breaks and a tab") << QByteArray("a\rb\nc\td\r\n") << QStringLiteral("a\u240Db\u240Ac\u2409d\u240D\u240A");
        QTest::newRow("ampersands") << QByteArray("A&B&&") << QStringLiteral("A&B&&");
        QTest::newRow("markup") << QByteArray("<b>x") << QStringLiteral("<b>x");
        QTest::newRow("sixteen bytes") << QByteArray("abcdefghijklmnop") << QStringLiteral("abcdefghijklmnop");
    }

    // Each byte shows as one character, in the list, the panels and the confirmation, and the
    // file written has the name's very bytes.
    void NamesAreBytes()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        const std::string raw = name.toStdString();
        // The name is used again in the Date and the Version, so the same bytes go through the
        // panels. The third block's name merely ends in the one looked up and must not be taken
        // for it.
        const std::vector<std::uint8_t> bytes = ImageOf({
            {"boot", "SMT", "", 0x100},
            {raw, raw + "d", raw.substr(0, 8) + "<i>v", 0x200},
            {"\xE9" + raw, "", "", 0x100},
        });
        QVERIFY(Open(WriteImage("fw.bin", bytes)));
        QCOMPARE(form->ComboBox1->Item(1), raw);
        QCOMPARE(form->ComboBox1->itemText(1), shown);

        QVERIFY(Choose(1));
        QCOMPARE(form->ComboBox1->currentText(), shown);
        // The Date holds sixteen bytes at most: for the row with a sixteen-byte name the added "d"
        // falls away, for the shorter names it stays.
        QCOMPARE(Drawn(form->Panel4->Caption()), (shown + "d").left(16));
        QCOMPARE(Drawn(form->Panel5->Caption()), shown.left(8) + "<i>v");

        SaveBlock();
        QCOMPARE(answerer->Boxes().size(), 1);
        QCOMPARE(Drawn(answerer->Boxes()[0].text), "Ok  " + shown + ".bin");
        QCOMPARE(ReadFile(FileIn(raw + ".bin")), Slice(bytes, 0x100, 0x200));
        // Sorted as in FilesIn, since a name may come before or after "fw.bin" depending on its
        // first byte.
        std::vector<std::string> files{"fw.bin", raw + ".bin"};
        std::sort(files.begin(), files.end());
        QCOMPARE(FilesIn(folder), files);
    }

    // "&" in a Version, a file name and a block name is drawn as itself, underlines nothing
    // and gives no shortcut.
    void AmpersandsAreDrawnAsThemselves()
    {
        QVERIFY(Open(WriteImage("R&D.bin", ImageOf({{"boot", "SMT", "", 0x100}, {"A&B", "D&ate", "&V", 0x200}}))));
        QCOMPARE(Drawn(form->BitBtn1->text()), QStringLiteral("R&D.bin"));
        QCOMPARE(form->BitBtn1->shortcut(), QKeySequence());

        QVERIFY(Choose(1));
        QCOMPARE(Drawn(form->Panel5->Caption()), QStringLiteral("&V"));
        QCOMPARE(Drawn(form->Panel4->Caption()), QStringLiteral("D&ate"));
        // Measures what is really drawn. A "&" that was swallowed or drawn twice would make the
        // ink clearly narrower or wider than "&V". The outermost pixels are left out so that an
        // edge isn't counted as ink, and three pixels allow for the space a font leaves beside its
        // characters.
        const QImage version = form->Panel5->grab().toImage();
        const QRect ink = InkRect(version, version.rect().adjusted(1, 1, -1, -1));
        const int width = QFontMetrics(form->Panel5->font()).horizontalAdvance(QStringLiteral("&V"));
        QVERIFY2(qAbs(ink.width() - width) <= 3, qPrintable(QStringLiteral("ink %1, text %2").arg(ink.width()).arg(width)));

        SaveBlock();
        QCOMPARE(answerer->Boxes().size(), 1);
        QCOMPARE(Drawn(answerer->Boxes()[0].text), QStringLiteral("Ok  A&B.bin"));
        QVERIFY(std::filesystem::exists(FileIn("A&B.bin")));
    }

    // A name with CR, LF and TAB is drawn on one line, every byte a character: in the closed
    // and the dropped-down list, in a panel and in the confirmation.
    void LineBreaksAndTabsAreDrawnOnOneLine()
    {
        const std::string name = "ab\rcd\nef\tgh";
        const QString shown = QStringLiteral("ab\u240Dcd\u240Aef\u2409gh");
        // The third block has no name, so its row and its closed list serve as the blank picture
        // to compare with.
        QVERIFY(Open(WriteImage("fw.bin", ImageOf({{"boot", "SMT", "", 0x100}, {name, name, "", 0x100}, {"", "", "", 0x100}}))));
        TComboBox* list = form->ComboBox1;
        const QFontMetrics metrics(list->font());
        const int width = metrics.horizontalAdvance(shown);

        // The closed list: the text against the same list showing the empty name.
        QVERIFY(Choose(2));
        // Both pictures are taken right after Choose, with the focus on the list each time, so the
        // difference is the text and not a focus mark.
        const QImage empty = list->grab().toImage();
        QVERIFY(Choose(1));
        const QRect closed = DifferenceRect(list->grab().toImage(), empty);
        // The text is no higher than one line and its middle is within two pixels of the list's
        // middle. A line break that took effect would break the first condition or the second.
        QVERIFY2(closed.height() <= metrics.height() && qAbs(closed.center().y() - list->height() / 2) <= 2,
                 qPrintable(QStringLiteral("text at %1..%2 in a list %3 high").arg(closed.top()).arg(closed.bottom()).arg(list->height())));
        QVERIFY2(qAbs(closed.width() - width) <= 3, qPrintable(QStringLiteral("ink %1, text %2").arg(closed.width()).arg(width)));

        // The dropped-down list: the name's row against the empty name's row, none chosen.
        list->SetItemIndex(0);
        QAbstractItemView* view = DropDown(list);
        QVERIFY(view->isVisible());
        // One picture of all rows, from which both rows are cut, so they are compared in the same
        // state.
        const QImage rows = view->viewport()->grab().toImage();
        const QRect nameRow = view->visualRect(view->model()->index(1, 0));
        const QRect emptyRow = view->visualRect(view->model()->index(2, 0));
        const QRect dropped = DifferenceRect(rows.copy(nameRow), rows.copy(emptyRow));
        // Closed before the checks, so that the popup doesn't stay up over the keys and clicks
        // that follow.
        view->hide();
        QVERIFY2(dropped.height() <= nameRow.height(), qPrintable(QString::number(dropped.height())));
        QVERIFY2(qAbs(dropped.width() - width) <= 3, qPrintable(QStringLiteral("ink %1, text %2").arg(dropped.width()).arg(width)));

        // The Date panel.
        QVERIFY(Choose(1));
        const QImage date = form->Panel4->grab().toImage();
        const QRect panelInk = InkRect(date, date.rect().adjusted(1, 1, -1, -1));
        const QFontMetrics bold(form->Panel4->font());
        QVERIFY2(panelInk.height() <= bold.height() && qAbs(panelInk.center().y() - date.height() / 2) <= 2,
                 qPrintable(QStringLiteral("text at %1..%2").arg(panelInk.top()).arg(panelInk.bottom())));
        QVERIFY2(qAbs(panelInk.width() - bold.horizontalAdvance(shown)) <= 3, qPrintable(QString::number(panelInk.width())));

        // Each stand-in is a picture of its own, not the box drawn for a character that no
        // font on the machine has.
        auto picture = [&](char16_t character) {
            // The same size, font and colours for every character, so two pictures differ only if
            // the drawn shapes do.
            QImage image(3 * bold.height(), 2 * bold.height(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(form->Panel4->font());
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(character)));
            return image;
        };
        // Characters a font lacks may all be drawn as one and the same box; three pictures that
        // differ from each other in every pairing rule that out.
        QVERIFY(picture(u'\u240D') != picture(u'\u240A'));
        QVERIFY(picture(u'\u240A') != picture(u'\u2409'));
        QVERIFY(picture(u'\u240D') != picture(u'\u2409'));

        // The confirmation: one line of text.
        int lines = 0;
        answerer->WhileUp = [&](int) {
            if (auto* text = QApplication::activeModalWidget()->findChild<TMessageText*>())
                lines = text->height() / QFontMetrics(text->font()).height();
        };
        SaveBlock();
        QCOMPARE(answerer->Boxes().size(), 1);
        QCOMPARE(lines, 1);
        QVERIFY(std::filesystem::exists(FileIn(name + ".bin")));
    }

    void ErrorsEndTheCommandAndWhatWasDoneStays_data()
    {
        QTest::addColumn<QString>("command");
        // The text after the name selects the branch in the test; "folder" is the one its final
        // else handles.
        QTest::newRow("choosing a block after the image vanished") << "choose";
        QTest::newRow("Save Block after the image vanished") << "save";
        QTest::newRow("Open of a file that vanished") << "open";
        QTest::newRow("Save Block into a name that is a folder") << "folder";
    }

    void ErrorsEndTheCommandAndWhatWasDoneStays()
    {
        QFETCH(QString, command);
        const std::vector<std::uint8_t> bytes = ImageOf({
            {"boot", "SMT boot", "b1", 0x100},
            {"maincode", "first-date", "first-v", 0x180},
            {"maincode", "second-date", "second-v", 0x200},
        });
        const std::string image = WriteImage("fw.bin", bytes);
        QVERIFY(Open(image));
        QVERIFY(Choose(0));
        // Taken with boot chosen, so Date and Version hold texts that a failed command must leave
        // alone.
        const QStringList shown = Shown();
        const std::vector<std::string> entries{"boot", "maincode", "maincode"};

        if (command == "choose") {
            std::filesystem::remove(image);
            // Choose still succeeds: the list moves to the new entry, the lookup then fails, and
            // the panels keep the texts of boot.
            QVERIFY(Choose(1));
            QCOMPARE(answerer->Boxes().size(), 1);
            QCOMPARE(answerer->Boxes()[0].kind, TBoxSeen::Kind::Error);
            QCOMPARE(answerer->Boxes()[0].title, QStringLiteral("Quarnet"));
            QCOMPARE(answerer->Boxes()[0].text, OpenErrorText());
            QCOMPARE(Shown(), shown);
            QCOMPARE(Entries(), entries);
        } else if (command == "save") {
            // Chosen while the image is still there, so that the single box counted below comes
            // from Save Block.
            QVERIFY(Choose(1));
            std::filesystem::remove(image);
            SaveBlock();
            QCOMPARE(answerer->Boxes().size(), 1);
            QCOMPARE(answerer->Boxes()[0].kind, TBoxSeen::Kind::Error);
            QCOMPARE(answerer->Boxes()[0].text, OpenErrorText());
            QVERIFY(!std::filesystem::exists(FileIn("maincode.bin")));
            QCOMPARE(Entries(), entries);
        } else if (command == "open") {
            std::filesystem::remove(image);
            // Open is true because the dialog was answered; the failure comes afterwards as an
            // error box.
            QVERIFY(Open(image));
            QCOMPARE(answerer->Boxes().size(), 1);
            QCOMPARE(answerer->Boxes()[0].kind, TBoxSeen::Kind::Error);
            QCOMPARE(answerer->Boxes()[0].text, OpenErrorText());
            QCOMPARE(form->ComboBox1->Count(), 0);
            // No file is open now: nothing of the earlier one is shown.
            QCOMPARE(Shown(), (QStringList{"", "", "", "", "", "Open"}));
        } else {
            // boot is still the chosen entry, so Save Block wants to write boot.bin, and a folder
            // of that name is in its way.
            std::filesystem::create_directory(FileIn("boot.bin"));
            SaveBlock();
            QCOMPARE(answerer->Boxes().size(), 1);
            QCOMPARE(answerer->Boxes()[0].kind, TBoxSeen::Kind::Error);
            // The message gives the full path of the output below the working directory, which by
            // now is the image's folder: that is where boot.bin is a folder.
            const std::string output = (std::filesystem::current_path() / "boot.bin").string();
            QCOMPARE(answerer->Boxes()[0].text,
                     QStringLiteral("Cannot create file \"%1\". Is a directory.").arg(QString::fromStdString(output)));
            QCOMPARE(Shown(), shown);
        }

        // The program carries on: the next command works as before once the file is back.
        WriteFile(image, bytes);
        // Without this the error box from above would still be counted by the last check.
        answerer->ForgetBoxes();
        answerer->WhileUp = nullptr;
        QVERIFY(Open(image));
        QVERIFY(Choose(2));
        QCOMPARE(form->Panel4->Caption(), QStringLiteral("second-date"));
        QVERIFY(answerer->Boxes().isEmpty());
    }

    void ListRefusingAnotherEntry_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("room for two") << 2;
        QTest::newRow("no room") << 0;
    }

    void ListRefusingAnotherEntry()
    {
        QFETCH(int, room);
        // Qt's combo box takes no more entries than this, so inserting the one after it is
        // refused.
        form->ComboBox1->setMaxCount(room);
        const std::vector<std::string> names{"boot", "maincode", "rootfs", "logo"};
        std::vector<TBlock> blocks;
        for (const std::string& name : names)
            blocks.push_back({name, blocks.empty() ? "SMT" : "", "", 0x100});
        QVERIFY(Open(WriteImage("fw.bin", ImageOf(blocks))));
        // One box, though with no room all four names would be refused: the first refusal ends the
        // command.
        QCOMPARE(answerer->Boxes().size(), 1);
        QCOMPARE(answerer->Boxes()[0].kind, TBoxSeen::Kind::Error);
        QCOMPARE(answerer->Boxes()[0].text, QStringLiteral("Unable to insert a line."));
        // The entries that went in before the refusal stay in the list, in the image's order.
        const std::vector<std::string> kept(names.begin(), names.begin() + room);
        QCOMPARE(Entries(), kept);
        QCOMPARE(form->ComboBox1->count(), room);
        QCOMPARE(form->ComboBox1->ItemIndex(), -1);
        // Open ended at the list: the caption was set before it, the device is not told.
        QCOMPARE(Shown(), (QStringList{"1024", "", "", "", "", "fw.bin"}));
    }

    void PictureOfTheOpenedWindow()
    {
        QVERIFY(Open(WriteImage("receiver-2007.bin", ImageOf({
            {"bootloader", "SMT 2007-05-21", "1.02", 0x100},
            {"maincodeES", "2007-06-02", "3.41", 0x200},
            {"<b>rootfs</b>", "2007-06-03", "r\xE9v 7", 0x100},
        }))));
        QVERIFY(Choose(1));
        // Waits until the window is really on the screen before its picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QString picture = PictureFolder() + QStringLiteral("/quarnet-window-opened.png");
        // The check is only that the picture could be saved; its contents are for people to look
        // at.
        QVERIFY(form->grab().save(picture));
        qInfo("Picture of the window after Open: %s", qPrintable(picture));
    }

    void TypingInTheDroppedDownListStartsANewPrefixAfterTheSamePause()
    {
        // Qt's item views begin a new typed prefix after keyboardInputInterval(). The list's own
        // constant has to equal it, or typing would behave differently with the list closed and
        // dropped down.
        QCOMPARE(QApplication::keyboardInputInterval(), static_cast<int>(TComboBox::NewPrefixAfterMs));
    }
};

// Supplies main() with a QApplication and runs the private slots, each once for every row its
// _data slot adds. The class is declared in a .cpp file, so the moc output has to be included
// after it.
QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
