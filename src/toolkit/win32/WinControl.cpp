/*
 * Keeps a tree of controls, each with one system window, and carries fonts and DPI changes down
 * it. A constructor only links the object to its parent; CreateHandle then makes the window and
 * stores the object's address in its user data, which FromHandle and RouteCommand read to get from
 * a handle back to the object. Bounds and font heights are held in design pixels and scaled at
 * each use. CreateHandle must come before SetBounds or SetFont, which act on the window.
 */
#include "toolkit/win32/WinControl.h"

#include "platform/error/PlatformError.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace quarnet {

namespace {

const TFont DefaultFont{"MS Sans Serif", 11, false};

// Fonts live as long as the program: every control of one design and DPI shares them.
class TFontCache {
public:
    ~TFontCache()
    {
        for (const auto& [key, font] : fonts_)
            DeleteObject(font);
    }

    HFONT Get(const TFont& font, UINT dpi)
    {
        const auto key = std::make_tuple(font.Name, font.Height, font.Bold, dpi);
        const auto found = fonts_.find(key);
        if (found != fonts_.end())
            return found->second;
        const std::wstring name = Utf16(font.Name);
        // A height of 11 at 120 DPI gives 13.75, rounded to 14, and is passed as -14: a negative
        // height asks for the height of the characters, not of the cell.
        HFONT made = CreateFontW(-MulDiv(font.Height, static_cast<int>(dpi), 96), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL,
                                 FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, name.c_str());
        fonts_.emplace(key, made);
        return made;
    }

private:
    std::map<std::tuple<std::string, int, bool, UINT>, HFONT> fonts_;
};

TFontCache& Fonts()
{
    static TFontCache cache;
    return cache;
}

// Control identifiers start above the dialog manager's own (IDOK, IDCANCEL...).
WORD NextControlId()
{
    static WORD next = 100;
    return next++;
}

} // namespace

TComponent::TComponent(TComponent* owner)
    : owner_(owner)
{
    if (owner_)
        owner_->owned_.push_back(this);
}

TComponent::~TComponent()
{
    // Each deleted component takes itself off this list in its own destructor, which is what ends
    // the loop.
    while (!owned_.empty())
        delete owned_.back();
    if (owner_) {
        auto& siblings = owner_->owned_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TWinControl::TWinControl(TWinControl* parent)
    : TComponent(parent)
    , parent_(parent)
{
    if (parent_)
        parent_->children_.push_back(this);
}

TWinControl::~TWinControl()
{
    // Children go first, while this control's list of them still stands.
    while (!children_.empty())
        delete children_.back();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    if (handle_ && IsWindow(handle_)) {
        // The address is cleared first, so messages sent while the window is destroyed find no
        // object through FromHandle.
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

void TWinControl::CreateHandle(const wchar_t* className, const std::wstring& text, unsigned long style, unsigned long exStyle)
{
    HWND parentHandle = parent_ ? parent_->Handle() : nullptr;
    HMENU id = parent_ ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(NextControlId())) : nullptr;
    if (parent_)
        style |= WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    // Messages sent during this call get null from FromHandle, since the address is stored only
    // afterwards.
    handle_ = CreateWindowExW(exStyle, className, text.c_str(), style, 0, 0, 0, 0, parentHandle, id,
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_)
        throw EPlatformError("Error creating window");
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (parent_)
        ApplyFont();
}

TWinControl* TWinControl::FromHandle(HWND handle)
{
    return handle ? reinterpret_cast<TWinControl*>(GetWindowLongPtrW(handle, GWLP_USERDATA)) : nullptr;
}

bool TWinControl::RouteCommand(std::uintptr_t wParam, std::intptr_t lParam)
{
    TWinControl* control = FromHandle(reinterpret_cast<HWND>(lParam));
    // Menu and accelerator commands carry no window handle, so they end here.
    if (!control)
        return false;
    control->Notify(HIWORD(wParam));
    return true;
}

void TWinControl::Notify(unsigned)
{
}

unsigned TWinControl::Dpi() const
{
    const UINT dpi = handle_ ? GetDpiForWindow(handle_) : 0;
    return dpi ? dpi : 96;
}

int TWinControl::Scale(int length) const
{
    return MulDiv(length, static_cast<int>(Dpi()), 96);
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    // The unscaled values are kept, so ApplyDpi scales from them again and rounding does not add
    // up.
    bounds_ = TBounds{left, top, width, height};
    Place();
}

void TWinControl::Place()
{
    SetWindowPos(handle_, nullptr, Scale(bounds_.Left), Scale(bounds_.Top), Scale(bounds_.Width), Scale(bounds_.Height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

const TFont& TWinControl::Font() const
{
    if (font_)
        return *font_;
    return parent_ ? parent_->Font() : DefaultFont;
}

HFONT TWinControl::FontHandle() const
{
    return Fonts().Get(Font(), Dpi());
}

void TWinControl::SetFont(const TFont& font)
{
    font_ = font;
    ApplyFont();
}

void TWinControl::ApplyFont()
{
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
    FontChanged();
    // A child with its own font is skipped with its whole subtree, which does not inherit from
    // this control.
    for (TWinControl* child : children_)
        if (!child->font_)
            child->ApplyFont();
}

void TWinControl::ApplyDpi()
{
    if (parent_)
        Place();
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
    FontChanged();
    // Here no child is skipped: one with its own font also needs it made for the new DPI.
    for (TWinControl* child : children_)
        child->ApplyDpi();
}

} // namespace quarnet
