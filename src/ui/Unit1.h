#pragma once

#include "platform/qt/Form.h"
#include "image/Image.h"

#include <cstdint>
#include <string>
#include <string_view>

class QLabel;

namespace quarnet {

class TButton;
class TComboBox;
class TGroupBox;
class TOpenDialog;
class TPanel;

// The main window: the image's file size, CPU and type, its list of blocks and the chosen
// block's version and date, with the commands Open, Save Block and Exit.
class TForm1 : public TForm {
    Q_OBJECT

public:
    // The window owns every component.
    TOpenDialog* OpenDialog1;
    // No visual-styles switch is needed: Qt draws the controls in the desktop's style.
    TGroupBox* GroupBox2;
    QLabel* Label1;
    QLabel* Label8;
    QLabel* Label2;
    QLabel* Label9;
    QLabel* Label10;
    TComboBox* ComboBox1;
    QLabel* Label4;
    TButton* BitBtn2;
    TButton* BitBtn1;
    TPanel* Panel1;
    TPanel* Panel2;
    TPanel* Panel3;
    TPanel* Panel4;
    TPanel* Panel5;
    QLabel* Image1;
    TButton* Button1;

    // The file last chosen in the open dialog, as the file system's bytes. Every command
    // reads this file again.
    std::string ImageFileName;
    // The image last loaded; a file that fails to open leaves it as it was.
    Image LoadedImage;

    explicit TForm1(QWidget* parent = nullptr);

    void BitBtn1Click();
    void BitBtn2Click();
    void ComboBox1Change();
    void Button1Click();
    void FormCreate();
    void FormDragDrop();

    // What Open does with a file chosen in the dialog, for a file named on the command line
    // or dropped on the window.
    void OpenFile(const std::string& fileName);

private:
    void PlaceControls();
    void SetTabOrder();
    void ConnectHandlers();

    void OpenChosenFile();
    void ForgetShownFile();
    void ListBlocks();
    void ShowDevice();
    void SaveBlock(std::uint32_t pos, std::uint32_t span, std::string_view name);
};

extern TForm1* Form1;

} // namespace quarnet
