#pragma once

#include "image/Image.h"
#include "toolkit/Window.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnet {

// The main window: the image's file size, CPU and type, its list of blocks and the chosen
// block's version and date, with the commands Open, Save Block and Exit. It is built from the
// window toolkit alone, so it is the same window on every platform.
class TForm1 : public TForm {
public:
    // The window owns every component.
    TOpenDialog* OpenDialog1;
    // No visual-styles switch is needed: the platform draws the controls in the system's style.
    TGroupBox* GroupBox2;
    TLabel* Label1;
    TLabel* Label8;
    TLabel* Label2;
    TLabel* Label9;
    TLabel* Label10;
    TComboBox* ComboBox1;
    TLabel* Label4;
    TButton* BitBtn2;
    TButton* BitBtn1;
    TPanel* Panel1;
    TPanel* Panel2;
    TPanel* Panel3;
    TPanel* Panel4;
    TPanel* Panel5;
    TImage* Image1;
    TButton* Button1;

    // The file last chosen in the open dialog, as the file system's bytes. Every command
    // reads this file again.
    std::string ImageFileName;
    // The image last loaded; a file that fails to open leaves it as it was.
    Image LoadedImage;

    TForm1();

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
    void ConnectHandlers();

    void OpenChosenFile();
    void ForgetShownFile();
    void ListBlocks();
    void ShowDevice();
    void SaveBlock(std::uint32_t pos, std::uint32_t span, std::string_view name);
};

extern TForm1* Form1;

} // namespace quarnet
