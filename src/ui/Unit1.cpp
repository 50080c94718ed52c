#include "ui/Unit1.h"

#include "platform/qt/Button.h"
#include "platform/qt/CaptionText.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/ConnectHandler.h"
#include "image/DeviceTable.h"
#include "image/ExtractBlock.h"
#include "platform/qt/GroupBox.h"
#include "platform/qt/ImageText.h"
#include "image/Text16.h"
#include "platform/qt/MessageForm.h"
#include "platform/qt/OpenDialog.h"
#include "platform/qt/Panel.h"
#include "image/WalkChain.h"
#include "platform/qt/WalkProgress.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <optional>
#include <utility>

namespace quarnet {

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

// A text from an image as a panel or a box shows it: every byte a character on one line,
// and "&" drawn as itself.
QString Literal(std::string_view bytes)
{
    return QuoteMnemonics(ImageText(bytes));
}

TButton* MakeButton(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* button = new TButton(caption, parent);
    button->setGeometry(left, top, width, height);
    return button;
}

// The texts of the last header of the chosen name that a details walk found, as the file
// held them at that step. They go into the panels when the walk ends, also when an error
// ends it, but not when the user cancels it: the panels then stay as they were.
class TFoundTexts {
public:
    TFoundTexts(const Image& image, TPanel* datePanel, TPanel* versionPanel, const TWalkProgress& progress)
        : image_(image)
        , datePanel_(datePanel)
        , versionPanel_(versionPanel)
        , progress_(progress)
    {
    }
    ~TFoundTexts()
    {
        if (found_ && !progress_.Cancelled()) {
            datePanel_->SetCaption(Literal(date_.View()));
            versionPanel_->SetCaption(Literal(version_.View()));
        }
    }
    TFoundTexts(const TFoundTexts&) = delete;
    TFoundTexts& operator=(const TFoundTexts&) = delete;

    void Found(std::uint32_t pos)
    {
        found_ = true;
        date_ = image_.ReadText16(pos + HeaderDateOffset);
        version_ = image_.ReadText16(pos + HeaderVersionOffset);
    }

private:
    const Image& image_;
    TPanel* datePanel_;
    TPanel* versionPanel_;
    const TWalkProgress& progress_;
    bool found_ = false;
    Text16 date_;
    Text16 version_;
};

} // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
    , OpenDialog1(new TOpenDialog(this))
    , GroupBox2(new TGroupBox(QStringLiteral("Info File"), this))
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
    SetAcceptFiles(true);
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
    ConnectHandler(this, &TForm::FileDropped, this, &TForm1::FormDragDrop);
}

void TForm1::FormCreate()
{
    ShowMessage(QStringLiteral("Quarnet V1 by the Quarnet developers\rhttps://quarnet.example.org"));
}

// Open: chooses an image, shows its size and, when it is recognised, lists its blocks and
// names the device.
void TForm1::BitBtn1Click()
{
    if (!OpenDialog1->Execute())
        return;
    OpenChosenFile();
}

// A file dropped on the window opens as if chosen with Open.
void TForm1::FormDragDrop()
{
    OpenFile(DroppedFileName());
}

void TForm1::OpenFile(const std::string& fileName)
{
    OpenDialog1->Choose(fileName);
    OpenChosenFile();
}

void TForm1::OpenChosenFile()
{
    ImageFileName = OpenDialog1->FileNameBytes();
    ComboBox1->Clear();
    ForgetShownFile();
    Panel1->SetCaption(QString::number(LoadedImage.LoadImage(ImageFileName)));
    if (!LoadedImage.HasSignature())
        return;
    BitBtn1->setText(QuoteMnemonics(VisibleText(QFileInfo(OpenDialog1->FileName()).fileName())));
    ListBlocks();
    ShowDevice();
}

// Save Block: writes the block named as the chosen entry to "<name>.bin" and confirms it.
// Blocks that share the name all go to that one file, which ends up holding the last of
// them, so only the last is written, once the walk has found it.
void TForm1::BitBtn2Click()
{
    if (!LoadedImage.HasSignature())
        return;
    const std::string chosen = ComboBox1->Text();
    std::optional<std::pair<std::uint32_t, std::uint32_t>> last; // position and span
    {
        TWalkProgress progress(this, QStringLiteral("Looking for the blocks to save..."));
        WalkChain(LoadedImage, Reload::EachStepFrom(ImageFileName), [&](const BlockHeader& header) {
            progress.Step();
            if (header.Name == chosen)
                last.emplace(header.Pos, header.Span);
        });
    }
    if (last)
        SaveBlock(last->first, last->second, chosen);
}

// Choosing a block: shows its version and date; of blocks sharing the name, the last one's.
void TForm1::ComboBox1Change()
{
    const std::string chosen = ComboBox1->Text();
    TWalkProgress progress(this, QStringLiteral("Looking for the block..."));
    TFoundTexts found(LoadedImage, Panel4, Panel5, progress);
    WalkChain(LoadedImage, Reload::EachStepFrom(ImageFileName), [&](const BlockHeader& header) {
        progress.Step();
        if (header.Name == chosen)
            found.Found(header.Pos);
    });
}

// The window shows no text of an earlier file: Open fills in again what the new one has, and
// a file that fails to open shows nothing.
void TForm1::ForgetShownFile()
{
    for (TPanel* panel : {Panel1, Panel2, Panel3, Panel4, Panel5})
        panel->SetCaption(QString());
    BitBtn1->setText(QStringLiteral("Open"));
}

void TForm1::ListBlocks()
{
    const TComboBox::TUpdate update(*ComboBox1);
    WalkChain(LoadedImage, Reload::None(), [this](const BlockHeader& header) { ComboBox1->Add(header.Name.View()); });
}

// The device is told by the second block's name; the list is left with no entry chosen.
void TForm1::ShowDevice()
{
    ComboBox1->SetItemIndex(1);
    if (const std::optional<DeviceInfo> device = IdentifyDevice(ComboBox1->Text())) {
        Panel2->SetCaption(Literal(device->Cpu));
        Panel3->SetCaption(Literal(device->Type));
    }
    ComboBox1->SetItemIndex(-1);
}

void TForm1::SaveBlock(std::uint32_t pos, std::uint32_t span, std::string_view name)
{
    if (ExtractBlock(ImageFileName, pos, span, name))
        ShowMessage(QStringLiteral("Ok  ") + Literal(name) + QStringLiteral(".bin"));
}

// Exit.
void TForm1::Button1Click()
{
    Close();
}

} // namespace quarnet
