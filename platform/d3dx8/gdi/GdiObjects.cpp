// GDI font objects and stock objects.  A font handle points at its LOGFONT
// description; live handles are kept in a table so that stale or foreign
// handles are refused instead of dereferenced.
#include <wingdi.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Its address doubles as the HFONT handed out.
struct FontObject {
    LOGFONTA description;
};

// Live fonts keyed by handle; erasing an entry frees its FontObject through the unique_ptr.
struct Table {
    std::mutex lock;
    std::unordered_map<const void*, std::unique_ptr<FontObject>> fonts;
};

// Function-local static, so the table is built on first use.
Table& table() {
    static Table instance;
    return instance;
}

constexpr int kStockObjects = 20;

// Stock handles are the addresses of this array's elements: fixed, distinct
// and never allocated.
char stockObjects[kStockObjects];

// True only for the kStockObjects addresses that GetStockObject hands out.
bool isStock(const void* handle) {
    const auto at = reinterpret_cast<uintptr_t>(handle);
    const auto first = reinterpret_cast<uintptr_t>(stockObjects);
    return at >= first && at < first + kStockObjects;
}

} // namespace

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
    if (!lplf)
        return nullptr;
    auto font = std::make_unique<FontObject>();
    font->description = *lplf;
    // The stored copy ends in a NUL even when the caller's face name did not.
    font->description.lfFaceName[LF_FACESIZE - 1] = '\0';
    HFONT handle = reinterpret_cast<HFONT>(font.get());
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.fonts.emplace(handle, std::move(font));
    return handle;
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                         DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                         DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                         DWORD iPitchAndFamily, LPCSTR pszFaceName) {
    LOGFONTA lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = BYTE(bItalic);
    lf.lfUnderline = BYTE(bUnderline);
    lf.lfStrikeOut = BYTE(bStrikeOut);
    lf.lfCharSet = BYTE(iCharSet);
    lf.lfOutPrecision = BYTE(iOutPrecision);
    lf.lfClipPrecision = BYTE(iClipPrecision);
    lf.lfQuality = BYTE(iQuality);
    lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
    if (pszFaceName) {
        // Longer names are cut to LF_FACESIZE - 1 characters; lf starts zeroed, so the name stays
        // NUL-terminated.
        const size_t n = std::min<size_t>(std::strlen(pszFaceName), LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, pszFaceName, n);
    }
    return CreateFontIndirectA(&lf);
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    if (!ho)
        return FALSE;
    // Stock objects report success but are never freed.
    if (isStock(ho))
        return TRUE;
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Unknown or already deleted handles give FALSE.
    return t.fonts.erase(ho) ? TRUE : FALSE;
}

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.fonts.find(h);
    if (it == t.fonts.end())
        return 0;
    // Only font handles are found; a null buffer asks for the size, and a smaller c copies just
    // the first c bytes.
    if (!pv)
        return int(sizeof(LOGFONTA));
    if (c <= 0)
        return 0;
    const size_t n = std::min<size_t>(size_t(c), sizeof(LOGFONTA));
    std::memcpy(pv, &it->second->description, n);
    return int(n);
}

HGDIOBJ WINAPI GetStockObject(int i) {
    if (i < 0 || i >= kStockObjects)
        return nullptr;
    return &stockObjects[i];
}
