#pragma once

#include "toolkit/win32/WindowText.h"
#include "toolkit/Design.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The system's handle types as windows.h declares them, so that the window toolkit's headers,
// and the program's code that includes them, do without windows.h, whose macros would rename
// the program's own functions (LoadImage, for one).
struct HWND__;
struct HFONT__;

namespace quarnet {

// Something a form or control owns: it is deleted with its owner, and it may be deleted
// earlier, which takes it off the owner's list.
class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }

private:
    TComponent* owner_;
    std::vector<TComponent*> owned_;
};

// A control with a window of its own, placed in its parent (which also owns it) by the
// design's pixels, 96 to the inch; the system's pixels follow the DPI of the window's
// monitor. Its font is its own when given one, else its parent's.
class TWinControl : public TComponent {
public:
    ~TWinControl() override;

    HWND__* Handle() const { return handle_; }
    TWinControl* Parent() const { return parent_; }

    void SetBounds(int left, int top, int width, int height);
    void SetFont(const TFont& font);

    // The system's pixels for a length of the design.
    int Scale(int length) const;
    unsigned Dpi() const;

    // After a move to a monitor of another DPI: places and fonts again, children included.
    void ApplyDpi();

    // A notification that the control sent its parent (WM_COMMAND's code).
    virtual void Notify(unsigned code);

    static TWinControl* FromHandle(HWND__* handle);
    // Takes a WM_COMMAND to the control that sent it; false when it came from none of ours.
    static bool RouteCommand(std::uintptr_t wParam, std::intptr_t lParam);

    HFONT__* FontHandle() const;

protected:
    explicit TWinControl(TWinControl* parent);

    // Makes the control's window, as a child of the parent's unless it has no parent.
    void CreateHandle(const wchar_t* className, const std::wstring& text, unsigned long style, unsigned long exStyle = 0);

    const TFont& Font() const;
    struct TBounds {
        int Left = 0;
        int Top = 0;
        int Width = 0;
        int Height = 0;
    };
    TBounds DesignBounds() const { return bounds_; }

    // Puts the window where the design bounds say; a control may place itself otherwise.
    virtual void Place();
    virtual void FontChanged() {}

private:
    void ApplyFont();

    TWinControl* parent_;
    HWND__* handle_ = nullptr;
    std::vector<TWinControl*> children_;
    std::optional<TFont> font_;
    TBounds bounds_;
};

} // namespace quarnet
