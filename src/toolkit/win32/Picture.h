#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quarnet {

// Pictures of the program's resources, named as their files in resources/: the program's
// resource script (Project1.rc) holds each under that name in capitals, with "_" for every
// character other than a letter or digit ("logo.jpg" is LOGO_JPG); a picture as RCDATA in its
// own format, an icon as ICON.
std::wstring ResourceName(std::string_view picture);

// A picture decoded by the system's imaging component (WIC), as a bitmap of the screen's
// kind; the caller deletes it. Raises EPlatformError when the picture cannot be read.
HBITMAP LoadBitmapPicture(std::string_view name);

// An icon of the given size in pixels; the system shares it, so nobody deletes it.
HICON LoadIconPicture(std::string_view name, int size);

} // namespace quarnet
