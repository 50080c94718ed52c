#include "ui/Unit1.h"

#include "image/DeviceTable.h"
#include "extract/ExtractBlock.h"
#include "image/Text16.h"
#include "image/WalkChain.h"

#include <optional>
#include <utility>

namespace quarnet {

TForm1* Form1 = nullptr;

namespace {

// "MS Sans Serif" at 11 pixels (8 points at 96 dpi); where it is missing, the system takes
// the nearest sans font at the same height.
TFont WindowFont(bool bold = false)
{
    return TFont{"MS Sans Serif", 11, bold};
}

TLabel* MakeLabel(TWinControl* parent, std::string_view caption, int left, int top, int width, int height)
{
    auto* label = new TLabel(parent);
    label->SetCaption(DesignText(caption));
    label->SetBounds(left, top, width, height);
    return label;
}

TPanel* MakePanel(TWinControl* parent, int left, int top)
{
    auto* panel = new TPanel(parent);
    panel->SetFont(WindowFont(true));
    panel->SetBounds(left, top, 113, 17);
    return panel;
}

// A text from an image as a panel or a box shows it: every byte a character on one line,
// and "&" drawn as itself.
TText Literal(std::string_view bytes)
{
    return QuoteMnemonics(ImageText(bytes));
}

TButton* MakeButton(TWinControl* parent, std::string_view caption, int left, int top, int width, int height)
{
    auto* button = new TButton(DesignText(caption), parent);
    button->SetBounds(left, top, width, height);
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

TForm1::TForm1()
    : OpenDialog1(new TOpenDialog(this))
    , GroupBox2(new TGroupBox(DesignText("Info File"), this))
    , Label1(MakeLabel(GroupBox2, "File Size", 40, 16, 39, 13))
    , Label8(MakeLabel(GroupBox2, "Type", 288, 16, 24, 13))
    , Label2(MakeLabel(GroupBox2, "CPU", 168, 16, 22, 13))
    , Label9(MakeLabel(GroupBox2, "Version", 160, 64, 35, 13))
    , Label10(MakeLabel(GroupBox2, "Date", 288, 64, 23, 13))
    , ComboBox1(new TComboBox(GroupBox2))
    , Label4(MakeLabel(GroupBox2, "Block", 48, 66, 27, 13))
    , BitBtn2(MakeButton(GroupBox2, "Save Block", 8, 120, 113, 25))
    , BitBtn1(MakeButton(this, "Open", 8, 8, 201, 33))
    , Panel1(MakePanel(GroupBox2, 8, 32))
    , Panel2(MakePanel(GroupBox2, 128, 32))
    , Panel3(MakePanel(GroupBox2, 248, 32))
    , Panel4(MakePanel(GroupBox2, 248, 88))
    , Panel5(MakePanel(GroupBox2, 128, 88))
    , Image1(new TImage(this))
    , Button1(MakeButton(this, "Exit", 136, 224, 121, 33))
{
    SetCaption(DesignText("3Quarnet V1 by the Quarnet developers"));
    SetSingleBorder();
    SetIcon("quarnet-window.png");
    SetFont(WindowFont());
    SetColor(TColor::BtnFace);
    SetClientBounds(266, 221, 384, 257);

    OpenDialog1->SetFilter(DesignText("File(*.bin)|*.bin"));
    SetAcceptFiles(true);
    PlaceControls();
    // The block list comes first, then Save Block in the same group, then Open and Exit.
    SetTabOrder({ComboBox1, BitBtn2, BitBtn1, Button1});
    ConnectHandlers();
}

void TForm1::PlaceControls()
{
    GroupBox2->SetBounds(8, 64, 377, 161);
    ComboBox1->SetBounds(8, 86, 113, 21);
    Image1->SetBounds(248, 0, 137, 65);
    Image1->LoadPicture("logo.jpg");
}

void TForm1::ConnectHandlers()
{
    OnCreate = [this] { FormCreate(); };
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    Button1->OnClick = [this] { Button1Click(); };
    OnDragDrop = [this] { FormDragDrop(); };
}

void TForm1::FormCreate()
{
    ShowMessage(DesignText("Quarnet V1 by the Quarnet developers\rhttps://quarnet.example.org"));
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
    Panel1->SetCaption(NumberText(LoadedImage.LoadImage(ImageFileName)));
    if (!LoadedImage.HasSignature())
        return;
    BitBtn1->SetCaption(QuoteMnemonics(OpenDialog1->FileTitle()));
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
        TWalkProgress progress(this, DesignText("Looking for the blocks to save..."));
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
    TWalkProgress progress(this, DesignText("Looking for the block..."));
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
        panel->SetCaption(TText());
    BitBtn1->SetCaption(DesignText("Open"));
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
        ShowMessage(DesignText("Ok  ") + Literal(name) + DesignText(".bin"));
}

// Exit.
void TForm1::Button1Click()
{
    Close();
}

} // namespace quarnet
