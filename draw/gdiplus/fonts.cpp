// Font families looked up by exact name, among the installed fonts or in a private collection of
// font files held in memory.
#include "draw/gdiplus/fonts.h"

#include <climits>
#include <new>
#include <string>

namespace motion::ui {
namespace {

using namespace gdiplus;

// A family of that exact name in the collection (the installed fonts when null), which must have
// the regular style: text is drawn regular or bold from it.
FontLookup findFamily(std::u16string_view name, Gdiplus::GpFontCollection* collection,
                      std::shared_ptr<const FontCollection::Loaded> owner) {
    // GDI+ takes a terminated name; one with a NUL inside would be looked up cut short. No family
    // has such a name, nor an empty one.
    if (name.empty() || name.find(u'\0') != std::u16string_view::npos)
        return {{}, Status::fontFamilyNotFound};
    try {
        const std::wstring terminated(name.begin(), name.end());
        Gdiplus::GpFontFamily* raw = nullptr;
        const Gdiplus::Status found = gp::GdipCreateFontFamilyFromName(terminated.c_str(), collection, &raw);
        OwnedFontFamily family(raw);
        if (found != Gdiplus::Ok) return {{}, toStatus(found)};
        BOOL regular = FALSE;
        const Gdiplus::Status checked =
            gp::GdipIsStyleAvailable(family.get(), Gdiplus::FontStyleRegular, &regular);
        if (checked != Gdiplus::Ok) return {{}, toStatus(checked)};
        if (!regular) return {{}, Status::fontStyleNotFound};
        auto faces = std::make_shared<FamilyFaces>(FamilyFaces{std::move(owner), std::move(family)});
        return {FontFamily(std::u16string(name), std::move(faces)), Status::ok};
    } catch (const std::bad_alloc&) { return {{}, Status::outOfMemory}; }
}

}  // namespace

FontLookup systemFamily(std::u16string_view name) { return findFamily(name, nullptr, nullptr); }

FontCollection FontCollection::fromMemory(std::span<const std::span<const std::uint8_t>> files) {
    FontCollection fonts;
    try {
        Gdiplus::GpFontCollection* raw = nullptr;
        const Gdiplus::Status created = gp::GdipNewPrivateFontCollection(&raw);
        OwnedFontCollection collection(raw);
        if (created != Gdiplus::Ok) {
            fonts.state = toStatus(created);
            return fonts;
        }
        // Every file is offered; one that GDI+ refuses marks the collection without dropping the rest.
        fonts.state = Status::ok;
        for (const std::span<const std::uint8_t> file : files) {
            const bool added = !file.empty() && file.size() <= INT_MAX &&
                               gp::GdipPrivateAddMemoryFont(collection.get(), file.data(),
                                                            static_cast<INT>(file.size())) == Gdiplus::Ok;
            if (!added) fonts.state = Status::notTrueTypeFont;
        }
        fonts.loaded = std::make_shared<const Loaded>(Loaded{std::move(collection)});
    } catch (const std::bad_alloc&) {
        fonts.loaded.reset();
        fonts.state = Status::outOfMemory;
    }
    return fonts;
}

FontLookup FontCollection::family(std::u16string_view name) const {
    if (!loaded) return {{}, state == Status::ok ? Status::wrongState : state};
    return findFamily(name, loaded->collection.get(), loaded);
}

}  // namespace motion::ui
