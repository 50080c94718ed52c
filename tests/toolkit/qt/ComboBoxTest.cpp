// The block list: raw byte entries, a choice the program sets without a change event,
// and a change event for every choice the user makes.
#include "toolkit/qt/ComboBox.h"
#include "toolkit/OutOfResources.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

// Reads up to the first zero byte, so an entry made this way cannot contain one.
std::string Bytes(const char* text)
{
    return std::string(text);
}

// A list with the given entries, shown and focused as in the window.
struct TShownList {
    // Owns the list as its parent and deletes it, so the list pointer needs no delete and is valid
    // only as long as this struct.
    QWidget window;
    TComboBox* list = new TComboBox(&window);

    explicit TShownList(const std::vector<std::string>& entries)
    {
        QFont font = window.font();
        // A fixed pixel size, which the list inherits as a child, keeps the text size from
        // following the desktop's settings.
        font.setPixelSize(11);
        window.setFont(font);
        list->setGeometry(8, 8, 113, 21);
        for (const std::string& entry : entries)
            list->Add(entry);
        window.show();
        window.activateWindow();
        // Comes last, because a widget gets the keyboard focus only once its window is shown and
        // active.
        list->setFocus();
    }

    // Drops the list down and returns its view, once shown.
    QAbstractItemView* DropDown()
    {
        // The popup may not be visible when this returns, so the wait below runs the event loop
        // until it is or the wait times out. The view belongs to the list.
        list->showPopup();
        QAbstractItemView* view = list->view();
        static_cast<void>(QTest::qWaitFor([view] { return view->isVisible(); })); // callers check
        return view;
    }
};

// The dropped-down list ignores a release that follows its opening too closely.
void WaitUntilTheDroppedDownListTakesClicks()
{
    // The margin of 50 ms puts the click clearly past the interval: with an interval of 400 ms the
    // wait is 450 ms.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}

// Builds the events by hand so that a test sets their time itself: a pause of 500 ms is exact and
// costs no waiting. sendEvent delivers before it returns, which is why the events can live on the
// stack.
void SendKey(QWidget* widget, Qt::Key key, const QString& text, quint64 timestamp)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// Count, Item, Text and ItemIndex are the list's own view in raw bytes; count, itemText and the
// model are Qt's view in shown text. Several tests compare both, since the two must stay in step.
class ComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Control bytes show as their pictures, the soft hyphen as a hyphen.
    void HoldsRawBytesShownOneCharacterPerByte()
    {
        TComboBox list;
        // A byte that is shown differently cannot be read back from the shown text, so Item and
        // Text must return the bytes as they were added. 0x85 is a control character too, but
        // above 0x7F, and is shown unchanged.
        const std::string raw = Bytes("\xE9t\xE9<b>x&\x01\t\r\n\x7F\xAD\x85");
        list.Add(raw);
        list.Add(Bytes(""));
        list.Add(Bytes("boot"));
        QCOMPARE(list.Count(), 3);
        QCOMPARE(list.itemText(0), QStringLiteral("\u00E9t\u00E9<b>x&\u2401\u2409\u240D\u240A\u2421\u2010\u0085"));
        QCOMPARE(list.Item(0), raw);
        QCOMPARE(list.Item(1), std::string());
        list.SetItemIndex(0);
        QCOMPARE(list.Text(), raw);
    }

    void StartsAndStaysWithoutAChoice()
    {
        TComboBox list;
        QCOMPARE(list.ItemIndex(), -1);
        QCOMPARE(list.Text(), std::string());
        // A plain QComboBox that is not editable chooses its first entry as soon as it gets one.
        // This list must stay at -1 until a choice is made.
        list.Add(Bytes("first"));
        list.Add(Bytes("second"));
        QCOMPARE(list.ItemIndex(), -1);
        QCOMPARE(list.Text(), std::string());
    }

    void AddingKeepsTheChoice()
    {
        TComboBox list;
        list.Add(Bytes("first"));
        list.Add(Bytes("second"));
        list.SetItemIndex(1);
        list.Add(Bytes("third"));
        QCOMPARE(list.ItemIndex(), 1);
        QCOMPARE(list.Text(), Bytes("second"));
    }

    void ProgramChangesFireNoChangeEvent()
    {
        TComboBox list;
        // Watches from before the first entry, so adding, choosing, unchoosing and clearing are
        // all covered by the single count of 0 at the end.
        QSignalSpy changes(&list, &TComboBox::Change);
        list.Add(Bytes("first"));
        list.Add(Bytes("second"));
        list.SetItemIndex(1);
        QCOMPARE(list.Text(), Bytes("second"));
        list.SetItemIndex(-1);
        QCOMPARE(list.Text(), std::string());
        list.SetItemIndex(0);
        // An entry is chosen at this point, so clearing moves the choice from 0 to -1, still
        // without an event.
        list.Clear();
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.ItemIndex(), -1);
        QCOMPARE(changes.count(), 0);
    }

    void RefusesAnEntryWhenFull()
    {
        TComboBox list;
        // A plain QComboBox silently ignores an entry past its limit; here Add must throw, so that
        // the caller learns of it.
        list.setMaxCount(2);
        list.Add(Bytes("first"));
        list.Add(Bytes("second"));
        try {
            list.Add(Bytes("third"));
            QFAIL("a full list took another entry");
        } catch (const EPlatformError& error) {
            // Caught by the general type and then tested for the particular one, so code that
            // handles either type sees this error.
            QVERIFY(dynamic_cast<const EOutOfResources*>(&error));
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Unable to insert a line"));
        }
        // The refused entry must leave no trace: the two from before are still there, in order.
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Item(1), Bytes("second"));
    }

    void UpdateShowsItsEntriesTogetherWhenItEnds()
    {
        TComboBox list;
        list.Add(Bytes("first"));
        list.SetItemIndex(0);
        // Made after the first entry is in, so it counts only what the update inserts.
        QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&list, &TComboBox::Change);
        {
            // Its scope is the update: Add inside it stores entries that only Count and Item know,
            // and the destructor hands them to the model. The empty name and the repeated one must
            // each become a row of their own.
            const TComboBox::TUpdate update(list);
            for (const char* name : {"second", "", "second"})
                list.Add(Bytes(name));
            QCOMPARE(list.Count(), 4);
            QCOMPARE(list.Item(3), Bytes("second"));
            QCOMPARE(list.count(), 1); // the views do not know them yet
            QCOMPARE(inserted.count(), 0);
        }
        QCOMPARE(list.count(), 4);
        QCOMPARE(inserted.count(), 1);
        // The arguments of rowsInserted are parent, first and last. Rows 1 to 3 in one signal mean
        // that the three entries went in together.
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(inserted[0][2].toInt(), 3);
        QCOMPARE(list.itemText(2), QString());
        QCOMPARE(list.itemText(3), QStringLiteral("second"));
        QCOMPARE(list.ItemIndex(), 0);
        QCOMPARE(changes.count(), 0);
    }

    void UpdateOfAnEmptyListLeavesNoChoice()
    {
        TComboBox list;
        QSignalSpy changes(&list, &TComboBox::Change);
        {
            // Here the whole batch enters an empty model, the case in which a plain QComboBox
            // would choose row 0.
            const TComboBox::TUpdate update(list);
            list.Add(Bytes("first"));
            list.Add(Bytes("second"));
        }
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.ItemIndex(), -1);
        QCOMPARE(list.Text(), std::string());
        QCOMPARE(changes.count(), 0);
    }

    void FullListDuringAnUpdateKeepsAndShowsTheEntriesSoFar()
    {
        TComboBox list;
        list.setMaxCount(2);
        bool refused = false;
        try {
            // Declared inside the try block, so it is destroyed during unwinding, before the catch
            // body runs. The two entries accepted so far reach the model on that path as well.
            const TComboBox::TUpdate update(list);
            // The third is refused although the model is still empty: the limit counts the entries
            // that wait for the end of the update.
            for (const char* name : {"first", "second", "third"})
                list.Add(Bytes(name));
        } catch (const EOutOfResources& error) {
            refused = QString::fromUtf8(error.what()) == QStringLiteral("Unable to insert a line");
        }
        QVERIFY(refused);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.itemText(1), QStringLiteral("second"));
    }

    void LoweringTheLimitDropsTheLastEntries()
    {
        TComboBox list;
        for (const char* name : {"first", "second", "third", "fourth"})
            list.Add(Bytes(name));
        // The raw entries must be cut along with the rows, from the end; otherwise Count would
        // stay at 4 while count is 2.
        list.setMaxCount(2);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.Item(0), Bytes("first"));
        QCOMPARE(list.Item(1), Bytes("second"));
        try {
            list.Add(Bytes("x"));
            QFAIL("a full list took another entry");
        } catch (const EOutOfResources&) {
        }
        QCOMPARE(list.Count(), 2);
    }

    void KeysChangeTheChoice_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("chosen");
        // With no choice, Down goes to the first entry: -1 becomes 0.
        QTest::newRow("Down from none") << -1 << int(Qt::Key_Down) << 0;
        QTest::newRow("Down") << 1 << int(Qt::Key_Down) << 2;
        QTest::newRow("Up") << 2 << int(Qt::Key_Up) << 1;
        QTest::newRow("End") << 0 << int(Qt::Key_End) << 3;
        QTest::newRow("Home") << 3 << int(Qt::Key_Home) << 0;
    }

    void KeysChangeTheChoice()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, chosen);
        TShownList shown({"alpha", "beta", "gamma", "delta"});
        shown.list->SetItemIndex(start);
        // Made after the starting choice is set. End goes from 0 to 3 in one step, so it too must
        // give exactly one event.
        QSignalSpy changes(shown.list, &TComboBox::Change);
        QTest::keyClick(shown.list, static_cast<Qt::Key>(key));
        QCOMPARE(shown.list->ItemIndex(), chosen);
        QCOMPARE(changes.count(), 1);
    }

    void WheelChangesTheChoice()
    {
        TShownList shown({"alpha", "beta", "gamma"});
        shown.list->SetItemIndex(0);
        QSignalSpy changes(shown.list, &TComboBox::Change);
        const QPointF inside(10, 10);
        // The angle is in eighths of a degree: 120 is 15 degrees, one notch of a common wheel, and
        // the minus sign turns it towards the user. One notch moves one entry on, from 0 to 1.
        QWheelEvent wheel(inside, shown.list->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(shown.list, &wheel);
        QCOMPARE(shown.list->ItemIndex(), 1);
        QCOMPARE(changes.count(), 1);
    }

    void MouseChoosesInTheDroppedDownList()
    {
        TShownList shown({"alpha", "beta", "gamma"});
        QSignalSpy changes(shown.list, &TComboBox::Change);
        QAbstractItemView* view = shown.DropDown();
        QVERIFY(view->isVisible());
        WaitUntilTheDroppedDownListTakesClicks();
        // visualRect is in the viewport's coordinates, so the click below goes to the viewport and
        // not to the view.
        const QPoint onGamma = view->visualRect(view->model()->index(2, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onGamma);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(shown.list->Text(), Bytes("gamma"));
        QCOMPARE(changes.count(), 1);
    }

    void RowsOfTheDroppedDownListSpanItsWidth()
    {
        // Rows share one size, taken from the first entry, which is empty here.
        TShownList shown({"", "a", "bravo"});
        QSignalSpy changes(shown.list, &TComboBox::Change);
        QAbstractItemView* view = shown.DropDown();
        QVERIFY(view->isVisible());
        WaitUntilTheDroppedDownListTakesClicks();
        const QRect bravo = view->visualRect(view->model()->index(2, 0));
        // Three pixels from the right edge, well past the end of the word, at the row's own
        // height. A row only as wide as the empty first entry would not be hit there.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(view->viewport()->width() - 3, bravo.center().y()));
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(shown.list->Text(), Bytes("bravo"));
        QCOMPARE(changes.count(), 1);
    }

    void DroppedDownListShowsEightEntries()
    {
        std::vector<std::string> entries;
        for (int i = 0; i < 20; ++i)
            entries.push_back("block" + std::to_string(i));
        TShownList shown(entries);
        QAbstractItemView* view = shown.DropDown();
        QVERIFY(view->isVisible());
        int fullyShown = 0;
        for (int row = 0; row < 20; ++row) {
            // Only a row that lies wholly inside counts; one cut off at the edge does not. With 20
            // entries the list has more than it can show at once.
            if (view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))))
                ++fullyShown;
        }
        QCOMPARE(fullyShown, 8);
        // Exactly one line of the font, with no padding between rows.
        QCOMPARE(view->visualRect(view->model()->index(0, 0)).height(), QFontMetrics(shown.list->font()).height());
        shown.list->hidePopup();
    }

    void BackspaceFiresEveryTime_data()
    {
        QTest::addColumn<int>("start");
        QTest::newRow("no entry chosen") << -1;
        QTest::newRow("entry chosen") << 1;
    }

    void BackspaceFiresEveryTime()
    {
        QFETCH(int, start);
        TShownList shown({"alpha", "beta"});
        shown.list->SetItemIndex(start);
        QSignalSpy changes(shown.list, &TComboBox::Change);
        for (int press = 0; press < 3; ++press)
            QTest::keyClick(shown.list, Qt::Key_Backspace);
        // Change comes for each press though the choice stays where it was, even at -1. Code that
        // listens must not take the event to mean that the index differs.
        QCOMPARE(changes.count(), 3);
        QCOMPARE(shown.list->ItemIndex(), start);
    }

    void TypedPrefixChoosesAnEntry_data()
    {
        // Keys as "text@milliseconds"; the entries are alpha, Beta, bravo, charlie, BRAVO2.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("changes");
        // A letter typed when no prefix is pending looks for the next match after the current
        // choice. From no choice, "b" finds Beta, since case does not count.
        QTest::newRow("first letter") << QStringList{"b@1000"} << "Beta" << 1;
        QTest::newRow("any case") << QStringList{"C@1000"} << "charlie" << 1;
        QTest::newRow("prefix") << QStringList{"b@1000", "r@1100"} << "bravo" << 2;
        // The choice moves only when the longer prefix no longer fits it: "b" gives Beta, "br"
        // gives bravo, "bra" to "bravo" stay there, and "bravo2" gives BRAVO2. Six keys, three
        // changes.
        QTest::newRow("longer prefix") << QStringList{"b@1000", "R@1100", "a@1200", "v@1300", "o@1400", "2@1499"}
                                       << "BRAVO2" << 3;
        // A gap of exactly 500 ms already starts a new prefix, so the second "b" moves on from
        // Beta to bravo.
        QTest::newRow("same letter after a pause steps on") << QStringList{"b@1000", "b@1500"} << "bravo" << 2;
        // The search wraps at the end: Beta, bravo, BRAVO2 and then Beta again, with one change
        // for each key.
        QTest::newRow("same letter again steps round") << QStringList{"b@1000", "b@1600", "b@2200", "b@2800"}
                                                       << "Beta" << 4;
        // One millisecond less and the key extends the prefix to "bb". No entry begins so, and
        // Beta stays without a second event.
        QTest::newRow("quick second letter extends") << QStringList{"b@1000", "b@1499"} << "Beta" << 1;
        QTest::newRow("no match keeps the choice") << QStringList{"a@1000", "x@1100"} << "alpha" << 1;
        // "ax" matches nothing, but after the pause it is dropped, and "c" is searched alone.
        QTest::newRow("new prefix after 500 ms") << QStringList{"a@1000", "x@1100", "c@1600"} << "charlie" << 2;
    }

    void TypedPrefixChoosesAnEntry()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, chosen);
        QFETCH(int, changes);
        TShownList shown({"alpha", "Beta", "bravo", "charlie", "BRAVO2"});
        QSignalSpy spy(shown.list, &TComboBox::Change);
        for (const QString& key : keys) {
            const QStringList parts = key.split(u'@');
            // The key code is left unknown so that only the text can drive the search.
            SendKey(shown.list, Qt::Key_unknown, parts[0], parts[1].toULongLong());
        }
        QCOMPARE(QString::fromLatin1(shown.list->Text()), chosen);
        QCOMPARE(spy.count(), changes);
    }

    void TypedKeysWithoutTimestampsUseTheClock()
    {
        TShownList shown({"alpha", "Beta", "bravo"});
        // These keys carry no time of their own, so the list has to take it from the clock. They
        // follow at once, well within 500 ms, and join to "br"; as two separate prefixes, "b"
        // would give Beta and "r" nothing.
        QTest::keyClicks(shown.list, QStringLiteral("br"));
        QCOMPARE(shown.list->Text(), Bytes("bravo"));
    }

    void TypedLatin1Letters()
    {
        TShownList shown({"alpha", "\xC9t\xE9", "omega"});
        // The typed letter is 0xE9, the entry begins with its capital, 0xC9. Ignoring case must
        // therefore reach beyond ASCII to the Latin-1 letters.
        SendKey(shown.list, Qt::Key_unknown, QStringLiteral("\u00E9"), 1000);
        QCOMPARE(shown.list->Text(), Bytes("\xC9t\xE9"));
    }
};

QTEST_MAIN(ComboBoxTest)
#include "ComboBoxTest.moc"
