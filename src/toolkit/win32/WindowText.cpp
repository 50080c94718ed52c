/*
 * Turns the program's byte strings into the UTF-16 that the system's windows take, and applies the
 * shared mnemonic and control-character rules to it. Decode serves design words, messages and
 * image texts alike; they differ in the code page and in whether VisibleText runs on the result.
 */
#include "toolkit/win32/WindowText.h"

#include "toolkit/Mnemonics.h"
#include "toolkit/VisibleText.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace quarnet {

namespace {

std::wstring Decode(UINT codePage, std::string_view bytes)
{
    // MultiByteToWideChar fails on a length of 0, so empty input ends here.
    if (bytes.empty())
        return {};
    // No text of the program comes anywhere near 1 GiB; longer bytes are cut there.
    const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), std::numeric_limits<int>::max() / 2));
    // This call only counts: the UTF-8 bytes C3 A9 give 1 unit, and the second call fills a string
    // of that length.
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), units);
    return text;
}

} // namespace

std::wstring Utf16(std::string_view utf8)
{
    return Decode(CP_UTF8, utf8);
}

std::wstring MessageText(std::string_view utf8)
{
    return VisibleText(Utf16(utf8));
}

std::wstring ImageText(std::string_view bytes)
{
    return VisibleText(Decode(CP_ACP, bytes));
}

std::wstring VisibleText(std::wstring text)
{
    // Units are replaced one for one, so the length stays and a surrogate pair is looked up as two
    // halves.
    for (wchar_t& character : text)
        character = static_cast<wchar_t>(VisibleCharacter(static_cast<char16_t>(character)));
    return text;
}

namespace {

// The system's UTF-16 (wchar_t is 16 bits on Windows) as the shared rules take it, and back.
std::u16string Utf16Of(std::wstring_view text)
{
    return std::u16string(text.begin(), text.end());
}

std::wstring WideOf(const std::u16string& text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

std::wstring QuoteMnemonics(std::wstring_view text)
{
    return WideOf(QuoteCaption(Utf16Of(text)));
}

std::wstring WithoutMnemonics(std::wstring_view caption)
{
    return WideOf(ParseCaption(Utf16Of(caption)).Text);
}

std::wstring NumberText(std::uint64_t number)
{
    return std::to_wstring(number);
}

} // namespace quarnet
