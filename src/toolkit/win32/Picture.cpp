/*
 * Turns resources built into the program into GDI bitmaps and icons. Both loaders first map the
 * picture's file name to its resource name. A bitmap's bytes then pass through WIC's stream,
 * decoder, frame and converter into a 24-bit DIB section, and a failure on the way raises
 * EPlatformError; an icon is left to LoadImageW, whose failure comes back as null. COM must be
 * initialised on the calling thread before a bitmap is loaded.
 */
#include "toolkit/win32/Picture.h"

#include "platform/error/PlatformError.h"

#include <wincodec.h>

#include <cctype>

namespace quarnet {

namespace {

// Holds one reference to a COM object.
template <class Interface>
class TComRef {
public:
    TComRef() = default;
    ~TComRef()
    {
        if (object_)
            object_->Release();
    }
    // A copy would release the same single reference a second time.
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;

    Interface* operator->() const { return object_; }
    Interface* Get() const { return object_; }
    // For calls that store an already counted reference; using it on a filled holder would
    // overwrite that reference without releasing it.
    Interface** Out() { return &object_; }

private:
    Interface* object_ = nullptr;
};

void Check(HRESULT result, std::string_view name)
{
    if (FAILED(result))
        throw EPlatformError("Cannot read the picture " + std::string(name));
}

} // namespace

std::wstring ResourceName(std::string_view picture)
{
    std::wstring name;
    for (const char character : picture) {
        // The character functions are undefined for negative values, which a plain char above 127
        // can have.
        const auto code = static_cast<unsigned char>(character);
        name += std::isalnum(code) ? static_cast<wchar_t>(std::toupper(code)) : L'_';
    }
    return name;
}

HBITMAP LoadBitmapPicture(std::string_view name)
{
    const std::wstring resource = ResourceName(name);
    HRSRC found = FindResourceW(nullptr, resource.c_str(), MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        Check(E_FAIL, name);
    const DWORD size = SizeofResource(nullptr, found);

    TComRef<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(factory.Out())),
          name);
    TComRef<IWICStream> stream;
    Check(factory->CreateStream(stream.Out()), name);
    // The stream reads the resource in place without copying it; resource memory stays valid while
    // the module is loaded.
    Check(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), size), name);
    TComRef<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out()), name);
    TComRef<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.Out()), name);
    TComRef<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.Out()), name);
    // This pixel format matches the 24-bit BI_RGB layout described below, so the rows can be
    // copied without further conversion.
    Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom),
          name);
    UINT width = 0;
    UINT height = 0;
    Check(converter->GetSize(&width, &height), name);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap)
        Check(E_OUTOFMEMORY, name);
    // Each row of a bitmap starts at a multiple of four bytes.
    const UINT stride = (width * 3 + 3) & ~3U;
    // For a picture 5 pixels wide, 15 bytes of colour round up to a stride of 16.
    const HRESULT copied = converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels));
    if (FAILED(copied)) {
        // Unlike the COM references, the bitmap is a bare handle that unwinding would not free, so
        // it goes before Check throws.
        DeleteObject(bitmap);
        Check(copied, name);
    }
    return bitmap;
}

HICON LoadIconPicture(std::string_view name, int size)
{
    const std::wstring resource = ResourceName(name);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), resource.c_str(), IMAGE_ICON, size, size, LR_SHARED));
}

} // namespace quarnet
