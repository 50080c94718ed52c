#pragma once

#include "toolkit/Image.h"
#include "toolkit/win32/WinControl.h"

#include <string_view>

namespace quarnet {

// The Win32 side of TImage (toolkit/Image.h): a STATIC that draws the picture itself.
class TImage : public TWinControl {
public:
    explicit TImage(TWinControl* parent);
    ~TImage() override;

    void LoadPicture(std::string_view name);

private:
    void* picture_ = nullptr; // the bitmap shown
};

} // namespace quarnet
