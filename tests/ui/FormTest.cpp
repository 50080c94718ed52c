// The main window: its controls, start-up with the credit box, and Exit.
#include "toolkit/qt/Application.h"
#include "toolkit/qt/Button.h"
#include "toolkit/qt/ComboBox.h"
#include "toolkit/qt/GroupBox.h"
#include "toolkit/qt/MessageBox.h"
#include "toolkit/qt/MessageText.h"
#include "ModalAnswerer.h"
#include "toolkit/qt/OpenDialog.h"
#include "toolkit/qt/Panel.h"
#include "ui/Unit1.h"
#include "UiTestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

using namespace quarnet;

namespace {

// Maps a control's name, as used in the test tables, to the widget held by that form. The form
// keeps ownership. An unknown name gives null, which Controls() checks for and
// LabelsStandOverTheirControls() does not, so the names in its table must all be listed here.
QWidget* Control(TForm1& form, const QString& name)
{
    const std::map<QString, QWidget*> controls{
        {"Image1", form.Image1},   {"GroupBox2", form.GroupBox2}, {"Label1", form.Label1},
        {"Label2", form.Label2},   {"Label8", form.Label8},       {"Panel1", form.Panel1},
        {"Panel2", form.Panel2},   {"Panel3", form.Panel3},       {"Label4", form.Label4},
        {"Label9", form.Label9},   {"Label10", form.Label10},     {"ComboBox1", form.ComboBox1},
        {"Panel5", form.Panel5},   {"Panel4", form.Panel4},       {"BitBtn2", form.BitBtn2},
        {"BitBtn1", form.BitBtn1}, {"Button1", form.Button1},
    };
    const auto found = controls.find(name);
    return found == controls.end() ? nullptr : found->second;
}

// Reads the visible text by trying each kind of widget in turn. A null or unexpected widget gives
// "?", which no row of Controls_data() expects, so the comparison there fails.
QString ShownText(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->title();
    if (auto* button = qobject_cast<QPushButton*>(control))
        return button->text();
    if (auto* panel = qobject_cast<TPanel*>(control))
        return panel->Caption();
    // The toolkit's list hands its text over as Latin-1 bytes, so it is converted before being
    // compared with a QString.
    if (auto* list = qobject_cast<TComboBox*>(control))
        return QString::fromLatin1(list->Text());
    return QStringLiteral("?");
}

// Builds a form directly, without TApplication::CreateForm(), so the caller owns it and it is
// destroyed when the test returns, even on a failed check.
std::unique_ptr<TForm1> ShownForm()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    // Activation is only requested here and may come later. Tests that send keys must still wait
    // with qWaitForWindowActive().
    form->activateWindow();
    return form;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name. Each test builds its own form or starts its own process, so no test
// depends on what another left behind.
class FormTest : public QObject {
    Q_OBJECT

private slots:
    // The row's name is also the key that Controls() passes to Control(), so the two must match
    // exactly. Places are relative to the parent named in the second column, not to the window.
    void Controls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::newRow("Image1") << "QLabel" << "window" << QRect(248, 0, 137, 65) << "";
        QTest::newRow("GroupBox2") << "TGroupBox" << "window" << QRect(8, 64, 377, 161) << "Info File";
        QTest::newRow("Label1") << "QLabel" << "GroupBox2" << QRect(40, 16, 39, 13) << "File Size";
        QTest::newRow("Label2") << "QLabel" << "GroupBox2" << QRect(168, 16, 22, 13) << "CPU";
        QTest::newRow("Label8") << "QLabel" << "GroupBox2" << QRect(288, 16, 24, 13) << "Type";
        QTest::newRow("Panel1") << "TPanel" << "GroupBox2" << QRect(8, 32, 113, 17) << "";
        QTest::newRow("Panel2") << "TPanel" << "GroupBox2" << QRect(128, 32, 113, 17) << "";
        QTest::newRow("Panel3") << "TPanel" << "GroupBox2" << QRect(248, 32, 113, 17) << "";
        // "Block" stands at 66 while "Version" and "Date" stand at 64, so the captions of this row
        // do not share one top.
        QTest::newRow("Label4") << "QLabel" << "GroupBox2" << QRect(48, 66, 27, 13) << "Block";
        QTest::newRow("Label9") << "QLabel" << "GroupBox2" << QRect(160, 64, 35, 13) << "Version";
        QTest::newRow("Label10") << "QLabel" << "GroupBox2" << QRect(288, 64, 23, 13) << "Date";
        QTest::newRow("ComboBox1") << "TComboBox" << "GroupBox2" << QRect(8, 86, 113, 21) << "";
        QTest::newRow("Panel5") << "TPanel" << "GroupBox2" << QRect(128, 88, 113, 17) << "";
        QTest::newRow("Panel4") << "TPanel" << "GroupBox2" << QRect(248, 88, 113, 17) << "";
        QTest::newRow("BitBtn2") << "TButton" << "GroupBox2" << QRect(8, 120, 113, 25) << "Save Block";
        QTest::newRow("BitBtn1") << "TButton" << "window" << QRect(8, 8, 201, 33) << "Open";
        // The Exit button ends at 224 + 33 = 257, exactly the window height that Window() checks.
        QTest::newRow("Button1") << "TButton" << "window" << QRect(136, 224, 121, 33) << "Exit";
    }

    // The form is never shown here, so parents, places and texts must already be right when the
    // constructor returns.
    void Controls()
    {
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        TForm1 form;
        QWidget* control = Control(form, QString::fromLatin1(QTest::currentDataTag()));
        // A name missing from the lookup ends the row here, before the pointer is used.
        QVERIFY(control);
        // The window's own components live in the program's namespace; Qt's are plain.
        QString className = QString::fromLatin1(control->metaObject()->className());
        className.remove(QStringLiteral("quarnet::"));
        QCOMPARE(className, kind);
        // Any parent other than "window" means the group box. The cast gives both branches of the
        // conditional a common pointer type.
        QCOMPARE(control->parentWidget(), parent == "window" ? static_cast<QWidget*>(&form) : form.GroupBox2);
        QCOMPARE(control->pos(), place.topLeft());
        // Image1 is a QLabel too, but its text is empty, so it takes the other branch and must be
        // exactly 137 by 65.
        if (kind == "QLabel" && !text.isEmpty()) {
            // A label grows to the right when the font's text is wider than its room.
            QCOMPARE(control->height(), place.height());
            QVERIFY(control->width() >= place.width());
            QVERIFY(control->width() >= control->sizeHint().width());
        } else {
            QCOMPARE(control->size(), place.size());
        }
        QCOMPARE(ShownText(control), text);
    }

    void LabelsStandOverTheirControls_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("control");
        QTest::newRow("File Size") << "Label1" << "Panel1";
        QTest::newRow("CPU") << "Label2" << "Panel2";
        QTest::newRow("Type") << "Label8" << "Panel3";
        QTest::newRow("Block") << "Label4" << "ComboBox1";
        QTest::newRow("Version") << "Label9" << "Panel5";
        QTest::newRow("Date") << "Label10" << "Panel4";
    }

    // Label and control are both children of GroupBox2, so their rectangles can be compared
    // directly. QRect's right and bottom are the last pixels inside: Label1 ends at 16 + 13 - 1 =
    // 28, above Panel1's top at 32.
    void LabelsStandOverTheirControls()
    {
        QFETCH(QString, label);
        QFETCH(QString, control);
        TForm1 form;
        const QRect above = Control(form, label)->geometry();
        const QRect below = Control(form, control)->geometry();
        QVERIFY(above.bottom() < below.top());
        // This also limits how far a label may grow with a wider font. Label8 starts at 288 and
        // Panel3 ends at 248 + 113 - 1 = 360, which leaves it at most 73 pixels.
        QVERIFY(above.left() >= below.left() && above.right() <= below.right());
    }

    void PanelsAndList()
    {
        TForm1 form;
        for (TPanel* panel : {form.Panel1, form.Panel2, form.Panel3, form.Panel4, form.Panel5}) {
            QCOMPARE(panel->frameShape(), QFrame::Panel);
            QCOMPARE(panel->frameShadow(), QFrame::Sunken);
            QCOMPARE(panel->lineWidth(), 1);
            QVERIFY(panel->font().bold());
            // QFontInfo reports the font actually matched on this machine, so this checks the size
            // drawn and not just the size requested.
            QCOMPARE(QFontInfo(panel->font()).pixelSize(), 11);
            QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        }
        QVERIFY(!form.ComboBox1->isEditable());
        QCOMPARE(form.ComboBox1->maxVisibleItems(), 8);
        QCOMPARE(form.ComboBox1->Count(), 0);
        // With no items in the list, nothing can be selected, and -1 stands for that.
        QCOMPARE(form.ComboBox1->ItemIndex(), -1);
        // The toolkit's filter string goes through the same conversion to Qt's list of filters,
        // and must yield exactly one entry.
        QCOMPARE(TOpenDialog::NameFilters(form.OpenDialog1->Filter()), QStringList{QStringLiteral("File(*.bin)")});
        QCOMPARE(form.OpenDialog1->FileName(), QString());
    }

    void Window()
    {
        TForm1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("3Quarnet V1 by the Quarnet developers"));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes are what keep the window from being resized; both must
        // change together.
        QCOMPARE(form.minimumSize(), QSize(384, 257));
        QCOMPARE(form.maximumSize(), QSize(384, 257));
        QCOMPARE(form.pos(), QPoint(266, 221));
        // The window takes the colour of button faces. Without autoFillBackground(), checked next,
        // the palette entry alone would not make the widget fill its own background.
        QCOMPARE(form.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
        QVERIFY(form.autoFillBackground());
        // family() returns the name that was requested, so this holds even where the font is not
        // installed and another is substituted.
        QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(QFontInfo(form.font()).pixelSize(), 11);
        QVERIFY(form.windowIcon().availableSizes().contains(QSize(32, 25)));
    }

    void CaptionIsNotChangedByTheTitle()
    {
        TApplication application;
        application.SetTitle(QStringLiteral("Quarnet"));
        TForm1 form;
        // The native window, and with it windowHandle(), exists only once the form has been shown;
        // before that the handle used below is null.
        form.show();
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Quarnet"));
        QCOMPARE(form.windowTitle(), QStringLiteral("3Quarnet V1 by the Quarnet developers"));
        QCOMPARE(form.windowHandle()->title(), QStringLiteral("3Quarnet V1 by the Quarnet developers"));
    }

    // The label is 137 by 65 and the logo 133 by 63, so an unscaled logo leaves 4 columns at the
    // right and 2 rows at the bottom in the background colour.
    void LogoIsDrawnUnscaledAtTheTopLeft()
    {
        const QImage logo(QStringLiteral(":/quarnet/logo.jpg"));
        QCOMPARE(logo.size(), QSize(133, 63));
        auto form = ShownForm();
        QCOMPARE(form->Image1->pixmap().size(), QSize(133, 63));
        const QImage shown = form->Image1->grab().toImage();
        const QColor background = form->palette().color(QPalette::Window);
        // Each channel may differ by up to 2, so 100 against 102 passes and 100 against 103 does
        // not.
        auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
        };
        // The four corners and the middle of the logo: the last column is 132 and the last row 62.
        // A scaled or centred picture would move them.
        for (const QPoint point : {QPoint(0, 0), QPoint(132, 0), QPoint(0, 62), QPoint(132, 62), QPoint(66, 31)})
            QVERIFY2(near(shown.pixelColor(point), logo.pixelColor(point)), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
        // Column 133 and row 63 are the first ones outside the logo, so these points catch a
        // picture even one pixel too large.
        for (const QPoint point : {QPoint(133, 0), QPoint(136, 30), QPoint(0, 63), QPoint(100, 64), QPoint(136, 64)})
            QVERIFY2(near(shown.pixelColor(point), background), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    }

    // The classic group box: the frame's top line runs through the middle of the title's line,
    // the title sits on it 8 pixels in, over the background, and the line passes above the
    // labels of the first row.
    void GroupBoxTitleSitsOnTheFrameAboveTheLabels()
    {
        auto form = ShownForm();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QImage box = form->GroupBox2->grab().toImage();
        const QRgb background = form->palette().color(QPalette::Window).rgb();
        const int width = box.width();
        // The frame's top line: the first row that one colour, not the background's, fills
        // along most of the box's width.
        auto lineColour = [&](int y) -> std::optional<QRgb> {
            // Column 3 supplies the candidate colour. It lies right of the frame's left side and
            // left of the title at 8, so a row crossed only by the side line yields the background
            // and is rejected.
            const QRgb colour = box.pixel(3, y);
            // This counts matching pixels over the whole row, not an unbroken stretch, so the gap
            // for the title does not hide the line. In a box 377 wide, 188 matches are enough.
            int run = 0;
            for (int x = 0; x < width; ++x)
                run += box.pixel(x, y) == colour ? 1 : 0;
            if (colour == background || run < width / 2)
                return std::nullopt;
            return colour;
        };
        int top = 0;
        // The height is tested first so that no row beyond the image is read.
        while (top < box.height() && !lineColour(top))
            ++top;
        // If no row qualified, the optional would be empty; stopping here keeps the dereference
        // below valid.
        QVERIFY(top < box.height());
        const QRgb frame = *lineColour(top);

        const QFontMetrics metrics(form->GroupBox2->font());
        // The search area starts 8 pixels in, is as wide as the title's text and ends one text
        // height below the line, so it covers letters on both sides of it.
        const QRect title = InkRect(box, QRect(8, 0, metrics.horizontalAdvance(form->GroupBox2->title()), top + metrics.height()));
        QVERIFY(!title.isEmpty());
        // On the line: the title's letters above and below it, starting 8 pixels in.
        QVERIFY2(title.top() < top && title.bottom() > top, qPrintable(QStringLiteral("title %1-%2, line %3").arg(title.top()).arg(title.bottom()).arg(top)));
        QVERIFY(title.left() >= 8 && title.left() <= 10);
        // The line stops for the title and goes on after it.
        for (int x = 1; x < 8; ++x)
            QCOMPARE(box.pixel(x, top), frame);
        // Two columns after the title are left unchecked as part of the gap, and two at the right
        // edge for the corner. With a width of 377 the last column compared is 374.
        for (int x = title.right() + 3; x < width - 2; ++x)
            QCOMPARE(box.pixel(x, top), frame);
        // Some pixels of the letters may happen to have the frame's colour, so the check asks for
        // less than half of the title's width and not for none.
        int lineUnderTitle = 0;
        for (int x = title.left(); x <= title.right(); ++x)
            lineUnderTitle += box.pixel(x, top) == frame ? 1 : 0;
        QVERIFY(lineUnderTitle < title.width() / 2);
        // The left side runs down from the top line to the bottom.
        QVERIFY(box.pixel(0, top - 1) == background);
        // The last two rows are left out for the bottom edge: in a box 161 high, the last row
        // compared is 158.
        for (int y = top; y < box.height() - 2; ++y)
            QCOMPARE(box.pixel(0, y), frame);
        // Above the labels of the first row, and nothing of the frame across them.
        for (QLabel* label : {form->Label1, form->Label2, form->Label8}) {
            // The row just below the line must be clear of the label as well. With a label at 16,
            // the line may be at 14 at the lowest.
            QVERIFY(top + 1 < label->y());
            for (int y = label->y(); y <= label->geometry().bottom(); ++y)
                QVERIFY(!lineColour(y));
        }
        const QString picture = PictureFolder() + QStringLiteral("/quarnet-group-box.png");
        QVERIFY(box.save(picture));
    }

    // Focus starts on the block list, and four Tabs lead through the three buttons and back to it.
    // Each key goes to whichever widget has the focus at that moment, so one wrong step fails at
    // once.
    void TabOrder()
    {
        auto form = ShownForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The focus may arrive only after further events, so this retries while the event loop
        // runs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ComboBox1));
        const QList<QWidget*> order{form->BitBtn2, form->BitBtn1, form->Button1, form->ComboBox1};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // The number of tabs follows the order checked in TabOrder(): 1 reaches Save Block, 2 Open and
    // 3 Exit. An empty "pressed" means that no button may react.
    void FocusedButtonsTakeReturnAndEnter_data()
    {
        QTest::addColumn<int>("tabs"); // from the block list, which has the focus first
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("pressed");
        // Qt Test requires each value to have its column's exact type, so keys and modifiers are
        // stored as int and turned back into Qt's types in the test.
        const int none = Qt::NoModifier;
        QTest::newRow("Return on Open") << 2 << int(Qt::Key_Return) << none << "BitBtn1";
        // Qt marks keys of the numeric pad with KeypadModifier. It must not count as a held
        // modifier here, whereas Ctrl together with it, further down, must stop the press.
        QTest::newRow("Enter on Open") << 2 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "BitBtn1";
        QTest::newRow("Space on Open") << 2 << int(Qt::Key_Space) << none << "BitBtn1";
        QTest::newRow("Return on Save Block") << 1 << int(Qt::Key_Return) << none << "BitBtn2";
        QTest::newRow("Return on Exit") << 3 << int(Qt::Key_Return) << none << "Button1";
        QTest::newRow("Shift+Return on Open") << 2 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "";
        QTest::newRow("Ctrl+Enter on Open") << 2 << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << "";
        QTest::newRow("Esc on Open") << 2 << int(Qt::Key_Escape) << none << "";
        QTest::newRow("Esc on Exit") << 3 << int(Qt::Key_Escape) << none << "";
        QTest::newRow("Return on the block list") << 0 << int(Qt::Key_Return) << none << "";
    }

    void FocusedButtonsTakeReturnAndEnter()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, pressed);
        auto form = ShownForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ComboBox1));
        for (int tab = 0; tab < tabs; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The spies are attached after the Tabs, so they count only clicks caused by the key under
        // test.
        std::map<QString, std::unique_ptr<QSignalSpy>> clicks;
        for (const char* name : {"BitBtn1", "BitBtn2", "Button1"}) {
            auto* button = qobject_cast<QPushButton*>(Control(*form, QString::fromLatin1(name)));
            clicks[QString::fromLatin1(name)] = std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
        }
        // This must be ready before the key is sent. The number of answered dialogs is read below
        // without waiting, so the file dialog has to open and close within keyClick().
        TModalAnswerer answerer;
        answerer.CancelDialog();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // All three buttons are checked, so a key that also pressed a button without the focus
        // would fail as well.
        for (const auto& [name, spy] : clicks)
            QVERIFY2(spy->count() == (name == pressed ? 1 : 0), qPrintable(name));
        // Open brings up the file dialog, Exit closes the window.
        QCOMPARE(answerer.DialogsAnswered(), pressed == "BitBtn1" ? 1 : 0);
        QCOMPARE(form->isVisible(), pressed != "Button1");
    }

    // CreateForm() does not return until the credit box is dismissed, so the handler must be
    // installed first, and what it sees is stored in locals and checked afterwards.
    void CreditBoxComesBeforeTheWindow()
    {
        TApplication application;
        application.SetTitle(QStringLiteral("Quarnet"));
        TForm1* form = nullptr;
        // Starts as true so that the test fails if the handler never runs.
        bool windowWasShown = true;
        QString title;
        QString text;
        int lines = 0;
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<TMessageForm*>(modal);
            // A form pointer still null counts as a failure too: CreateForm() must have set it
            // before the box appears.
            windowWasShown = !form || form->isVisible();
            if (box) {
                title = box->windowTitle();
                text = box->Text();
                for (const QWidget* child : box->findChildren<QWidget*>()) {
                    // The text's height divided by the height of one line gives the number of
                    // lines. The division drops the remainder, so 27 pixels at 13 per line still
                    // count as 2.
                    if (qobject_cast<const TMessageText*>(child) != nullptr)
                        lines = child->height() / QFontMetrics(child->font()).height();
                }
            }
            // Sent whatever kind of window came up, so that an unexpected one is dismissed too
            // instead of holding up CreateForm().
            QTest::keyClick(modal, Qt::Key_Return);
        });
        application.CreateForm(form);
        QVERIFY(ModalCameAndWent());
        QVERIFY(form);
        QCOMPARE(application.MainForm(), form);
        QVERIFY(!windowWasShown);
        QCOMPARE(title, QStringLiteral("Quarnet"));
        // The two lines are separated by a single carriage return, with no line feed. Two parts
        // mean exactly one separator.
        const QStringList credit = text.split(u'\r');
        QCOMPARE(credit.size(), 2);
        QVERIFY(!text.contains(u'\n'));
        QVERIFY(credit[0].contains(QStringLiteral("Quarnet")));
        QVERIFY(credit[1].startsWith(QStringLiteral("https://")));
        // Two lines on screen for two lines of text: the carriage return breaks the line, and
        // neither part wraps.
        QCOMPARE(lines, 2);
    }

    void WindowClosingEndsTheLoopWithCodeZero_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("Exit") << true;
        QTest::newRow("close box") << false;
    }

    void WindowClosingEndsTheLoopWithCodeZero()
    {
        QFETCH(bool, byExit);
        TApplication application;
        TForm1* form = nullptr;
        // Without this, CreateForm() would wait for the credit box and the loop would never be
        // reached. Escape dismisses it here, where the test above uses Return.
        WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        application.CreateForm(form);
        bool wasShown = false;
        // Queued now but run only once Run() is processing events, so the window must be visible
        // by then. The captured locals stay valid because Run() returns before they go out of
        // scope.
        QTimer::singleShot(0, form, [&] {
            wasShown = form->isVisible();
            if (byExit)
                QTest::mouseClick(form->Button1, Qt::LeftButton);
            else
                form->windowHandle()->close();
        });
        // Nothing here asks the loop to quit; closing the window has to do it. The form is still
        // used afterwards, so it must outlive Run().
        QCOMPARE(application.Run(), 0);
        QVERIFY(wasShown);
        QVERIFY(!form->isVisible());
    }

    void ProgramStartsWithTheCreditBox()
    {
        // The real program: it must come up and wait on its credit box until dismissed.
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(QUARNET_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        // Here the timeout is the success: waitForFinished() returns false when the program is
        // still running after 1.5 seconds.
        QVERIFY2(!program.waitForFinished(1500), "the program ended instead of waiting for its credit box");
        // The program would wait on its box for ever, so it is killed, then waited for so that
        // QProcess is not destroyed while its process still runs.
        program.kill();
        program.waitForFinished();
    }

    // No oversized block is written here. The test reads from Linux's /proc whether the running
    // program has set the signal to be ignored.
    void ProgramSurvivesTheFileSizeLimit()
    {
        // A block written past the limit must fail into the error box, not end the program:
        // the program ignores the signal the kernel sends for it.
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(QUARNET_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        const QString status = QStringLiteral("/proc/%1/status").arg(program.processId());
        // In the kernel's mask, signal n is bit n - 1. Where SIGXFSZ is 25, as on x86, this is bit
        // 24, or 0x1000000.
        const quint64 fileSizeSignal = quint64{1} << (SIGXFSZ - 1);
        auto ignored = [&] {
            QFile file(status);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray& line : file.readAll().split('\n')) {
                // The line looks like "SigIgn:", a tab and a hexadecimal mask. Dropping 7
                // characters removes the name and trimming removes the tab; a mask of
                // 0000000001001000 has bit 24 set and gives true.
                if (line.startsWith("SigIgn:"))
                    return (line.mid(7).trimmed().toULongLong(nullptr, 16) & fileSizeSignal) != 0;
            }
            return false;
        };
        // A started process may not have reached the code that sets the signal yet, so the mask is
        // read again for up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ignored(), 5000);
        program.kill();
        program.waitForFinished();
    }

    // Only the saving is checked; how the window looks is left to whoever opens the pictures.
    void PictureOfTheWindow()
    {
        auto form = ShownForm();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QString empty = PictureFolder() + QStringLiteral("/quarnet-window.png");
        QVERIFY(form->grab().save(empty));
        form->Panel1->SetCaption(QStringLiteral("2097152"));
        form->Panel2->SetCaption(QStringLiteral("M3329E"));
        form->Panel3->SetCaption(QStringLiteral("Receiver"));
        form->Panel4->SetCaption(QStringLiteral("2007-05-21"));
        // Characters that could be taken for markup or a shortcut mark, so that the picture shows
        // how a caption draws them.
        form->Panel5->SetCaption(QStringLiteral("<b>x &&1.0"));
        form->BitBtn1->setText(QStringLiteral("a_rather_long_firmware_image_name.bin"));
        form->ComboBox1->Add("bootloader");
        form->ComboBox1->SetItemIndex(0);
        const QString filled = PictureFolder() + QStringLiteral("/quarnet-window-filled.png");
        QVERIFY(form->grab().save(filled));
        // Shown with show() and not run as a modal box, so the test goes on without anyone
        // dismissing it.
        TMessageForm credit(QStringLiteral("Quarnet"), QStringLiteral("Quarnet V1 by the Quarnet developers\rhttps://quarnet.example.org"));
        credit.show();
        const QString box = PictureFolder() + QStringLiteral("/quarnet-credit-box.png");
        QVERIFY(credit.grab().save(box));
        qInfo("Pictures of the window: %s, %s, %s", qPrintable(empty), qPrintable(filled), qPrintable(box));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The class with Q_OBJECT is
// defined in a .cpp file, so moc's output has to be included after it.
QTEST_MAIN(FormTest)
#include "FormTest.moc"
