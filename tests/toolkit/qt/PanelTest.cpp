// The panel: one line of plain text, centred and clipped, with "&" as a mnemonic mark.
#include "toolkit/qt/CaptionText.h"
#include "toolkit/qt/Panel.h"
#include "UiTestSupport.h"

#include <QtTest>

using namespace quarnet;

namespace {

// The panel as the window sizes it, painted with caption.
QImage PaintedPanel(const QString& caption, int width = 113)
{
    // The grab paints the widget without its being shown, so font, size and caption must all be
    // set before it.
    TPanel panel;
    QFont bold = panel.font();
    bold.setPixelSize(11);
    bold.setBold(true);
    panel.setFont(bold);
    panel.resize(width, 17);
    panel.SetCaption(caption);
    return panel.grab().toImage();
}

// Leaves out a ring of one pixel, so that the panel's edge does not count as ink: of 113 by 17
// pixels, columns 1 to 111 and rows 1 to 15 are searched.
QRect PanelInk(const QString& caption, int width = 113)
{
    const QImage picture = PaintedPanel(caption, width);
    return InkRect(picture, picture.rect().adjusted(1, 1, -1, -1));
}

// Measures with the same font as PaintedPanel; the two must change together, or comparing ink with
// text widths loses its meaning.
int Advance(const QString& text)
{
    TPanel panel;
    QFont bold = panel.font();
    bold.setPixelSize(11);
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(text);
}

} // namespace

class PanelTest : public QObject {
    Q_OBJECT

private slots:
    void ParsesMnemonicMarks_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // Positions count in the parsed text, not in the caption: in "Sa&ve" the v is at 3, but 2
        // is expected since the mark is gone.
        QTest::addColumn<QList<int>>("underlined");
        QTest::newRow("plain") << QStringLiteral("boot") << QStringLiteral("boot") << QList<int>{};
        QTest::newRow("mark") << QStringLiteral("&Open") << QStringLiteral("Open") << QList<int>{0};
        QTest::newRow("mark inside") << QStringLiteral("Sa&ve") << QStringLiteral("Save") << QList<int>{2};
        QTest::newRow("doubled") << QStringLiteral("a&&b") << QStringLiteral("a&b") << QList<int>{};
        QTest::newRow("four") << QStringLiteral("&&&&") << QStringLiteral("&&") << QList<int>{};
        // Read from the left: the first two make a literal &, the third marks the x, which then
        // stands at 1.
        QTest::newRow("three") << QStringLiteral("&&&x") << QStringLiteral("&x") << QList<int>{1};
        // A mark with nothing after it vanishes and underlines nothing.
        QTest::newRow("last") << QStringLiteral("ab&") << QStringLiteral("ab") << QList<int>{};
        QTest::newRow("two marks") << QStringLiteral("&a&b") << QStringLiteral("ab") << QList<int>{0, 1};
    }

    void ParsesMnemonicMarks()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QList<int>, underlined);
        const TMnemonicText parsed = ParseMnemonics(caption);
        QCOMPARE(parsed.text, text);
        QCOMPARE(parsed.underlined, underlined);
    }

    void StartsEmpty()
    {
        QVERIFY(!PanelInk(QString()).isValid());
    }

    void DrawsTheTextAsPlainText_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("markup") << QStringLiteral("<b>x") << QStringLiteral("<b>x");
        // The & marks the a and is dropped, so four characters remain; decoded as an entity, the
        // caption would draw a lone &.
        QTest::newRow("entity") << QStringLiteral("&amp;") << QStringLiteral("amp;");
        QTest::newRow("doubled mark") << QStringLiteral("M&&S") << QStringLiteral("M&S");
        QTest::newRow("number") << QStringLiteral("2097152") << QStringLiteral("2097152");
    }

    void DrawsTheTextAsPlainText()
    {
        QFETCH(QString, caption);
        QFETCH(QString, drawn);
        const QRect ink = PanelInk(caption);
        // The advance includes the blank space at the sides of the glyphs, which the ink does not,
        // hence the few pixels of tolerance.
        QVERIFY2(qAbs(ink.width() - Advance(drawn)) <= 3,
                 qPrintable(QStringLiteral("ink %1, text %2").arg(ink.width()).arg(Advance(drawn))));
    }

    void CentresTheText()
    {
        const QImage picture = PaintedPanel(QStringLiteral("M3329"));
        const QRect ink = InkRect(picture, picture.rect().adjusted(1, 1, -1, -1));
        const QPoint offset = ink.center() - picture.rect().center();
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
                 qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    }

    void UnderlinesTheMarkedCharacter()
    {
        const QRect plain = PanelInk(QStringLiteral("WW"));
        const QRect marked = PanelInk(QStringLiteral("W&W"));
        // Equal widths show that the mark takes no room and that the underline does not stick out
        // sideways.
        QCOMPARE(marked.width(), plain.width());
        QVERIFY2(marked.bottom() > plain.bottom(), "an underline below the second W");
    }

    void ClipsALongTextAtBothEdges()
    {
        // Centred: the middle of the text stays in the middle, and both ends are cut off.
        const QString caption = QStringLiteral("I").repeated(60) + QStringLiteral("    ") + QStringLiteral("I").repeated(60);
        const QImage picture = PaintedPanel(caption);
        const QRect inside = picture.rect().adjusted(1, 1, -1, -1);
        const QRect ink = InkRect(picture, inside);
        // The inset area runs from column 1 to column 111, so ink in both means the text reaches
        // right up to the edge on either side.
        QCOMPARE(ink.left(), inside.left());
        QCOMPARE(ink.right(), inside.right());
        const int middle = picture.width() / 2;
        // Columns 54 to 58 of the 113 pixels. Text aligned to the left would put a run of I's here
        // instead of the spaces.
        const QRect gap = InkRect(picture, QRect(middle - 2, 1, 5, picture.height() - 2));
        QVERIFY2(!gap.isValid(), "the spaces in the middle of the text land in the middle of the panel");
    }
};

QTEST_MAIN(PanelTest)
#include "PanelTest.moc"
