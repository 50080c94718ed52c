#pragma once

#include "toolkit/win32/WinControl.h"

#include <functional>
#include <string_view>

namespace quarnet {

// The system's standard controls as the window toolkit offers them (toolkit/Window.h).
// Captions take "&" as a mnemonic mark; QuoteMnemonics shows text literally.

// A label: one line of text (STATIC) at the top left of its place. It keeps its place and grows
// to the right when its font's text is wider than the room it is given.
class TLabel : public TWinControl {
public:
    explicit TLabel(TWinControl* parent);

    void SetCaption(const std::wstring& caption);

protected:
    void Place() override;
    void FontChanged() override { Place(); }

private:
    std::wstring caption_;
};

// A panel: a STATIC with a lowered bevel that shows one line, centred and clipped at its
// edges. It takes no focus.
class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl* parent);

    std::wstring Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);

private:
    std::wstring caption_;
};

// A push button (BUTTON) with its caption centred and clipped. Space, and Return or Enter
// while it has the focus, press it, a held key once.
class TButton : public TWinControl {
public:
    TButton(const std::wstring& caption, TWinControl* parent);

    void SetCaption(const std::wstring& caption);
    std::wstring Caption() const { return caption_; }

    // The click event, run as an event handler.
    std::function<void()> OnClick;
    void Notify(unsigned code) override;

private:
    std::wstring caption_;
};

// A group box (BUTTON, BS_GROUPBOX) that holds controls: their notifications reach them, and
// Tab goes through them in their place of the window's tab order.
class TGroupBox : public TWinControl {
public:
    TGroupBox(const std::wstring& title, TWinControl* parent);
};

// An image control (STATIC): a picture of the program's resources, drawn unscaled
// at its top-left corner; the rest of its place shows the parent's background.
class TImage : public TWinControl {
public:
    explicit TImage(TWinControl* parent);
    ~TImage() override;

    void LoadPicture(std::string_view name);

private:
    void* picture_ = nullptr; // the bitmap shown
};

} // namespace quarnet
