#include "Unit1.h"

#include "ComboBox.h"
#include "ConnectHandler.h"
#include "MessageForm.h"
#include "OpenDialog.h"
#include "Panel.h"

#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

TForm1* Form1 = nullptr;

namespace {

// "MS Sans Serif" at 11 pixels (8 points at 96 dpi); where it is missing, Qt takes the
// nearest sans font at the same height.
QFont WindowFont(bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// A label keeps its place; it grows to the right when the font's text is wider than the
// room the window's design gives it.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(left, top, std::max(width, label->sizeHint().width()), height);
    return label;
}

TPanel* MakePanel(QWidget* parent, int left, int top)
{
    auto* panel = new TPanel(parent);
    panel->setFont(WindowFont(true));
    panel->setGeometry(left, top, 113, 17);
    return panel;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setGeometry(left, top, width, height);
    return button;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
    , OpenDialog1(new TOpenDialog(this))
    , GroupBox2(new QGroupBox(QStringLiteral("Info File"), this))
    , Label1(MakeLabel(GroupBox2, QStringLiteral("File Size"), 40, 16, 39, 13))
    , Label8(MakeLabel(GroupBox2, QStringLiteral("Type"), 288, 16, 24, 13))
    , Label2(MakeLabel(GroupBox2, QStringLiteral("CPU"), 168, 16, 22, 13))
    , Label9(MakeLabel(GroupBox2, QStringLiteral("Version"), 160, 64, 35, 13))
    , Label10(MakeLabel(GroupBox2, QStringLiteral("Date"), 288, 64, 23, 13))
    , ComboBox1(new TComboBox(GroupBox2))
    , Label4(MakeLabel(GroupBox2, QStringLiteral("Block"), 48, 66, 27, 13))
    , BitBtn2(MakeButton(GroupBox2, QStringLiteral("Save Block"), 8, 120, 113, 25))
    , BitBtn1(MakeButton(this, QStringLiteral("Open"), 8, 8, 201, 33))
    , Panel1(MakePanel(GroupBox2, 8, 32))
    , Panel2(MakePanel(GroupBox2, 128, 32))
    , Panel3(MakePanel(GroupBox2, 248, 32))
    , Panel4(MakePanel(GroupBox2, 248, 88))
    , Panel5(MakePanel(GroupBox2, 128, 88))
    , Image1(new QLabel(this))
    , Button1(MakeButton(this, QStringLiteral("Exit"), 136, 224, 121, 33))
{
    setWindowTitle(QStringLiteral("3Quarnet V1 by the Quarnet developers"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/quarnet/quarnet-window.png")));
    setFont(WindowFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    setFixedSize(384, 257);
    move(266, 221);

    OpenDialog1->SetFilter(QStringLiteral("File(*.bin)|*.bin"));
    PlaceControls();
    SetTabOrder();
    ConnectHandlers();
}

void TForm1::PlaceControls()
{
    GroupBox2->setGeometry(8, 64, 377, 161);
    ComboBox1->setGeometry(8, 86, 113, 21);
    Image1->setGeometry(248, 0, 137, 65);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/quarnet/logo.jpg")));
}

void TForm1::SetTabOrder()
{
    // The block list comes first, then Save Block in the same group, then Open and Exit.
    setTabOrder(ComboBox1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
    setTabOrder(BitBtn1, Button1);
}

void TForm1::ConnectHandlers()
{
    ConnectHandler(this, &TForm::Created, this, &TForm1::FormCreate);
    ConnectHandler(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    ConnectHandler(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    ConnectHandler(ComboBox1, &TComboBox::Change, this, &TForm1::ComboBox1Change);
    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
}

void TForm1::FormCreate()
{
    ShowMessage(QStringLiteral("Quarnet V1 by the Quarnet developers\rhttps://quarnet.example.org"));
}

// Open: chooses an image and lists its blocks.
void TForm1::BitBtn1Click()
{
}

// Save Block: writes the chosen block next to the image.
void TForm1::BitBtn2Click()
{
}

// Choosing a block: shows its version and date.
void TForm1::ComboBox1Change()
{
}

// Exit.
void TForm1::Button1Click()
{
    Close();
}
