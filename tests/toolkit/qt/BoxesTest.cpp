// The plain message box, and the error box that the application's default handler shows
// when an error escapes an event handler.
#include "toolkit/qt/Application.h"
#include "toolkit/qt/ConnectHandler.h"
#include "toolkit/qt/DisplayText.h"
#include "toolkit/qt/MessageBox.h"
#include "toolkit/qt/MessageText.h"
#include "platform/stream/FileError.h"
#include "UiTestSupport.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <new>
#include <string>

using namespace quarnet;

namespace {

// Stands in for a form: one handler fails the way a file operation does, the other works.
class TFailingForm : public QObject {
public:
    std::string message;
    int failures = 0;
    int works = 0;
    // Set only by the destructor of a local in Fail, so it turns true when the exception has left
    // that frame. It is never reset, and FailOutOfMemory does not touch it.
    bool unwound = false;

    void Fail()
    {
        // The destructor runs while the stack unwinds, after the throw and before a catching
        // handler's body is entered. A box that came up while Fail was still on the stack would
        // therefore find the flag false.
        struct Unwinding {
            bool& flag;
            ~Unwinding() { flag = true; }
        } unwinding{unwound};
        // Counted before the throw, since nothing after it would run.
        ++failures;
        throw EFOpenError(message);
    }

    void Work() { ++works; }

    void FailOutOfMemory()
    {
        ++failures;
        throw std::bad_alloc();
    }
};

// What is copied from the box while it is up. The defaults differ from what the tests expect (no
// icon, automatic text format, 0 buttons), so a modal of another kind fails the comparisons.
struct TErrorBoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
    bool handlerHadEnded = false;
};

// Tells a picture from a text by the pixmap: a label that only holds text has a null one. The
// search goes through nested children too, so a picture inside an inner layout widget is found as
// well.
QList<QLabel*> PictureLabels(QWidget* box)
{
    QList<QLabel*> pictures;
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            pictures.append(label);
    }
    return pictures;
}

} // namespace

// Qt Test runs the private slots as tests. A slot named X_data fills a table, and X then runs once
// for each of its rows, reading the row with QFETCH by column name; the names and types in both
// must match.
class BoxesTest : public QObject {
    Q_OBJECT

private:
    // Clicks a button wired to a failing handler and records the error box that follows.
    TErrorBoxSeen ClickFailingButton(const std::string& message, void (TFailingForm::*handler)() = &TFailingForm::Fail)
    {
        TFailingForm form;
        form.message = message;
        QPushButton failing;
        ConnectHandler(&failing, &QPushButton::clicked, &form, handler);
        TErrorBoxSeen seen;
        // Set up before the click that brings up the box. The lambda refers to seen and form by
        // reference, so both have to outlive the box.
        WhenModalShows([&](QWidget* modal) {
            // Null when the modal is not a QMessageBox; seen then keeps its defaults.
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box) {
                seen.title = box->windowTitle();
                seen.text = box->text();
                seen.icon = box->icon();
                seen.format = box->textFormat();
                seen.buttons = static_cast<int>(box->buttons().size());
                // Read now, while the box is up: after the click the flag would be true whether
                // the box came before or after the unwinding.
                seen.handlerHadEnded = form.unwound;
            }
            // Sent whatever the modal is, so that an unexpected one is answered too and does not
            // hold up the test.
            QTest::keyClick(modal, Qt::Key_Return);
        });
        failing.click();
        // QVERIFY leaves its function by a return without a value, which would not compile in a
        // function that returns a TErrorBoxSeen. The lambda gives it a void function to leave;
        // after a failure seen is still returned.
        [&] { QVERIFY(ModalCameAndWent()); }();
        return seen;
    }

private slots:
    // The rows pin when a period is added: the last byte must lie above the period's own code,
    // 0x2E. Hyphen (0x2D) and slash (0x2F) are its two neighbours, so "a-" stays as it is and "a/"
    // becomes "a/.". A space (0x20) gets none, and an empty message stays empty but still brings
    // up a box.
    void ErrorBoxText_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << QByteArray("abc") << QStringLiteral("abc.");
        QTest::newRow("period") << QByteArray("abc.") << QStringLiteral("abc.");
        QTest::newRow("space") << QByteArray("abc ") << QStringLiteral("abc ");
        QTest::newRow("empty") << QByteArray("") << QString();
        QTest::newRow("hyphen 0x2D") << QByteArray("a-") << QStringLiteral("a-");
        QTest::newRow("slash 0x2F") << QByteArray("a/") << QStringLiteral("a/.");
        // As a signed char 0xE9 is -23, which is below 0x2E, so this row holds only if the last
        // byte is compared as unsigned. Alone it is not valid UTF-8 and is read as Latin-1.
        QTest::newRow("high byte") << QByteArray("a\xE9") << QStringLiteral("a\u00E9.");
        QTest::newRow("utf-8 letter") << QByteArray("jos\xC3\xA9") << QStringLiteral("jos\u00E9.");
        QTest::newRow("markup") << QByteArray("<b>x") << QStringLiteral("<b>x.");
        QTest::newRow("file error")
            << QByteArray("Cannot open file \"/tmp/a&b.bin\". No such file or directory")
            << QStringLiteral("Cannot open file \"/tmp/a&b.bin\". No such file or directory.");
    }

    void ErrorBoxText()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, shown);
        TApplication application;
        application.SetTitle(QStringLiteral("Quarnet"));
        const TErrorBoxSeen seen = ClickFailingButton(message.toStdString());
        QCOMPARE(seen.text, shown);
        QCOMPARE(seen.title, QStringLiteral("Quarnet"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // text() gives back the string as it was set, tags included, even if the box would draw it
        // as rich text. The "markup" row therefore needs the format checked as well.
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.buttons, 1);
        QVERIFY2(seen.handlerHadEnded, "the error box must come up after the handler has ended");
    }

    void OutOfMemoryIsSaidInWords()
    {
        TApplication application;
        application.SetTitle(QStringLiteral("Quarnet"));
        // The message is empty because this handler throws std::bad_alloc and does not read it.
        // handlerHadEnded is not compared here, since only Fail sets the flag behind it.
        const TErrorBoxSeen seen = ClickFailingButton({}, &TFailingForm::FailOutOfMemory);
        QCOMPARE(seen.text, QStringLiteral("Out of memory."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
    }

    void ProgramCarriesOnAfterAnError()
    {
        TApplication application;
        TFailingForm form;
        form.message = "Cannot open file \"/nowhere/x.bin\". No such file or directory";
        QPushButton failing;
        QPushButton working;
        ConnectHandler(&failing, &QPushButton::clicked, &form, &TFailingForm::Fail);
        ConnectHandler(&working, &QPushButton::clicked, &form, &TFailingForm::Work);

        // The second round shows that the first error left the connections and the box working.
        // The counters are never reset, so after round 2 both must be 2.
        for (int round = 1; round <= 2; ++round) {
            // Set up anew in each round, for one box. Escape closes it because a QMessageBox with
            // a single button takes that button as its escape button.
            WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
            failing.click();
            QVERIFY(ModalCameAndWent());
            QCOMPARE(form.failures, round);
            working.click();
            QCOMPARE(form.works, round);
        }
    }

    void MessageBoxLooks()
    {
        TApplication application;
        application.SetTitle(QStringLiteral("Quarnet"));
        QString title;
        QStringList buttons;
        // Starts at -1 because 0 is the expected answer: a callback that never counted cannot
        // pass.
        int pictures = -1;
        QPoint centreOffset;
        WhenModalShows([&](QWidget* modal) {
            title = modal->windowTitle();
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                buttons.append(button->text());
            pictures = static_cast<int>(PictureLabels(modal).size());
            // The frame counts with its title bar, and the screen without the areas reserved for
            // panels. Centres are whole pixels, so rounding can put them one apart, hence the
            // tolerance of 1 below.
            centreOffset = modal->frameGeometry().center() - modal->screen()->availableGeometry().center();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        ShowMessage(QStringLiteral("Ok  boot.bin"));
        QVERIFY(ModalCameAndWent());
        QCOMPARE(title, QStringLiteral("Quarnet"));
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(pictures, 0);
        QVERIFY2(qAbs(centreOffset.x()) <= 1 && qAbs(centreOffset.y()) <= 1, qPrintable(QStringLiteral("off centre by %1, %2").arg(centreOffset.x()).arg(centreOffset.y())));
    }

    void MessageBoxAnswersEnterAndEsc_data()
    {
        QTest::addColumn<int>("key");
        // Return and keypad Enter are separate key codes in Qt, so each needs its row.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void MessageBoxAnswersEnterAndEsc()
    {
        QFETCH(int, key);
        TApplication application;
        WhenModalShows([key](QWidget* modal) { QTest::keyClick(modal, static_cast<Qt::Key>(key)); });
        ShowMessage(QStringLiteral("a message"));
        QVERIFY(ModalCameAndWent());
    }

    void MessageBoxLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << QStringLiteral("Ok  boot.bin") << 1;
        QTest::newRow("lone carriage return") << QStringLiteral("first\rsecond") << 2;
        QTest::newRow("line feed") << QStringLiteral("first\nsecond") << 2;
        // Taken as two separate breaks this would give 3 lines; the next row, with two carriage
        // returns, does give 3, the middle one empty.
        QTest::newRow("CR LF is one break") << QStringLiteral("first\r\nsecond") << 2;
        QTest::newRow("two carriage returns") << QStringLiteral("first\r\rthird") << 3;
    }

    void MessageBoxLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        // The limit of 10000 pixels is far wider than these short texts, so only the breaks in
        // them add lines.
        TMessageText message(text, 10000);
        const int lineHeight = QFontMetrics(message.font()).height();
        // The division drops a remainder smaller than a line: with a line height of 14, a hint of
        // 30 still counts as 2 lines.
        QCOMPARE(message.sizeHint().height() / lineHeight, lines);
    }

    void MessageBoxWrapsAtHalfTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        // 2000 characters with a space after each word. The next row is about as long but has
        // hardly a space in it, so it can only fit by breaking inside the name.
        QTest::newRow("words") << QStringLiteral("word ").repeated(400);
        QTest::newRow("one long name") << QStringLiteral("Ok  ") + QStringLiteral("x").repeated(2000) + QStringLiteral(".bin");
    }

    void MessageBoxWrapsAtHalfTheScreen()
    {
        QFETCH(QString, text);
        TApplication application;
        int textWidth = 0;
        int textHeight = 0;
        WhenModalShows([&](QWidget* modal) {
            const auto* message = modal->findChild<TMessageText*>();
            textWidth = message->width();
            textHeight = message->height();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        ShowMessage(text);
        QVERIFY(ModalCameAndWent());
        const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
        // The text must fill more than three quarters of the allowed width without passing it. On
        // a screen 800 pixels wide half is 400, so widths from 301 to 400 pass.
        QVERIFY2(textWidth <= half && textWidth > half * 3 / 4, qPrintable(QString::number(textWidth)));
        QVERIFY(textHeight > 3 * QFontMetrics(QApplication::font()).height());
    }

    void MessageBoxShowsMarkupAsText()
    {
        TMessageText markup(QStringLiteral("<b>x</b>"), 10000);
        // The widget is never shown, so no layout gives it a size; grab() draws it at the size it
        // has.
        markup.resize(markup.sizeHint());
        const QImage picture = markup.grab().toImage();
        const QRect ink = InkRect(picture, picture.rect());
        const QFontMetrics metrics(markup.font());
        // Read as markup, only a bold "x" would be drawn, far narrower than the eight characters
        // of the source. The 3 pixels allow for the blank space at the sides of the outer letters.
        QVERIFY2(qAbs(ink.width() - metrics.horizontalAdvance(QStringLiteral("<b>x</b>"))) <= 3,
                 qPrintable(QString::number(ink.width())));
    }

    void DisplayTextReadsBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("boot.bin") << QStringLiteral("boot.bin");
        QTest::newRow("utf-8") << QByteArray("/home/jos\xC3\xA9/a.bin") << QStringLiteral("/home/jos\u00E9/a.bin");
        QTest::newRow("latin-1 byte") << QByteArray("\xE9t\xE9") << QStringLiteral("\u00E9t\u00E9");
        // UTF-8 or Latin-1 is chosen sequence by sequence, not for the whole name: C3 A9 is one
        // valid letter, while C9 before a period is not valid and stands for itself.
        QTest::newRow("mixed") << QByteArray("/jos\xC3\xA9/\xC9.bin") << QStringLiteral("/jos\u00E9/\u00C9.bin");
        // C0 AF would be a two-byte form of "/", which UTF-8 forbids, so both bytes are shown as
        // Latin-1. The next two rows do the same for an encoded surrogate (U+D800) and for a
        // sequence that lacks its third byte.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QStringLiteral("\u00C0\u00AF");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u0080");
        QTest::newRow("cut short") << QByteArray("a\xE2\x82") << QStringLiteral("a\u00E2\u0082");
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
        // The length is given because the constructor would otherwise stop at the zero byte. A
        // control byte is shown as the picture at U+2400 plus its code, so 0 gives U+2400 and a
        // tab (9) gives U+2409; 0x7F has its own, U+2421.
        QTest::newRow("zero byte") << QByteArray("a\0b", 3) << QStringLiteral("a\u2400b");
        QTest::newRow("line breaks and a tab") << QByteArray("a\r\n\tb\x7F") << QStringLiteral("a\u240D\u240A\u2409b\u2421");
    }

    void DisplayTextReadsBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The view is made from pointer and size, so that the row with a zero byte is passed
        // whole.
        QCOMPARE(DisplayText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), text);
    }
};

QTEST_MAIN(BoxesTest)
#include "BoxesTest.moc"
