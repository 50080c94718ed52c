// The contract tests' driver on the Qt side: Qt's events sent to the real widgets, pictures
// by QWidget::grab, boxes answered by TModalAnswerer; the tests run on Qt's offscreen platform.
#include "Driver.h"

#include "ModalAnswerer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quarnet::contract {

namespace {

// The stamp of the next key: keys come one right after the other, a millisecond apart.
quint64 nextKeyTime = 1'000'000;

// Sends press and release synchronously, so the handlers have run before the events on the stack
// go away. Both carry the same stamp, and the counter moves on once per key: the first key gets
// 1000000, the second 1000001.
void SendKey(QWidget& widget, Qt::Key key, const QString& text)
{
    const quint64 time = nextKeyTime++;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(time);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(time);
    QApplication::sendEvent(&widget, &release);
    ServeEvents();
}

} // namespace

void ServeEvents()
{
    // Handling one event may post another, so a single pass can leave work behind. The fixed
    // number of rounds also ends when a widget keeps posting events.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void Show(TForm& form)
{
    form.show();
    form.activateWindow();
    static_cast<void>(QTest::qWaitForWindowExposed(&form));
    ServeEvents();
}

void Focus(TWinControl& control)
{
    control.setFocus();
    ServeEvents();
}

void Press(TComboBox& list, TKey key)
{
    switch (key) {
    case TKey::Up:
        SendKey(list, Qt::Key_Up, QString());
        break;
    case TKey::Down:
        SendKey(list, Qt::Key_Down, QString());
        break;
    case TKey::Backspace:
        SendKey(list, Qt::Key_Backspace, QStringLiteral("\b"));
        break;
    }
}

void Type(TComboBox& list, const std::u16string& text)
{
    for (const char16_t character : text) {
        const QString typed(QChar{character});
        const QChar upper = typed[0].toUpper();
        // Letters get the key code of their capital and keep their own case in the text: 'a' goes
        // out as Key_A with "a", '7' as Key_unknown with "7".
        SendKey(list, upper.unicode() >= u'A' && upper.unicode() <= u'Z' ? static_cast<Qt::Key>(upper.unicode()) : Qt::Key_unknown, typed);
    }
}

void Click(TButton& button)
{
    QTest::mouseClick(&button, Qt::LeftButton);
    ServeEvents();
}

int ShownEntries(TComboBox& list)
{
    return list.count();
}

TPixels Grab(TWinControl& control)
{
    ServeEvents();
    // Fixes the pixel layout, so that the mask below leaves 0xRRGGBB. Rows follow each other from
    // the top: pixel (x, y) lands at index y * Width + x.
    const QImage image = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    TPixels pixels;
    pixels.Width = image.width();
    pixels.Height = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.Rgb.push_back(image.pixel(x, y) & 0xFFFFFFu);
    return pixels;
}

namespace {

QProgressDialog* WalkDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

std::optional<TBoxSeen> WalkBox()
{
    QProgressDialog* box = WalkDialog();
    if (!box)
        return std::nullopt;
    // The first field is the error flag, and a progress box does not count as an error.
    return TBoxSeen{false, box->windowTitle().toStdString(), box->labelText().toStdString()};
}

void CancelWalk()
{
    QProgressDialog* box = WalkDialog();
    if (!box)
        return;
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Cancel"))
            QTest::mouseClick(button, Qt::LeftButton);
}

std::vector<TBoxSeen> AnsweringBoxes(const std::function<void()>& action)
{
    // Must exist before the action runs: a modal box holds the action up in its own event loop,
    // and the answerer's timer fires there to click it away.
    TModalAnswerer answerer;
    action();
    ServeEvents();
    std::vector<TBoxSeen> boxes;
    // Kinds Message and Other both come out as false.
    for (const ::TBoxSeen& seen : answerer.Boxes())
        boxes.push_back({seen.kind == ::TBoxSeen::Kind::Error, seen.title.toStdString(), seen.text.toStdString()});
    return boxes;
}

} // namespace quarnet::contract

int main(int argc, char* argv[])
{
    // Comes before TApplication and so outlives it. It keeps a reference to argc, which GoogleTest
    // lowers when it takes out its own flags.
    QApplication qtApplication(argc, argv);
    quarnet::TApplication application;
    quarnet::Application->SetTitle(QString::fromUtf8(quarnet::contract::TestTitle));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
