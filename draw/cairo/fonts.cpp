// Font families for the Cairo backend: installed ones found through fontconfig, private ones
// loaded from memory with FreeType. Every FreeType face is handed to exactly one Cairo face, which
// closes it from its user-data destroy callback: Cairo may keep scaled fonts (and so the face) in
// its caches after every family made from it is gone.
#include "draw/cairo/fonts.h"
#include "draw/cairo/utf8.h"

#include <cairo-ft.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>

namespace motion::ui {
namespace cairo {

// One FreeType library, kept alive by every face opened from it.
struct FtLibrary {
    FT_Library library = nullptr;
    std::mutex lock;  // opening and closing faces of one library must not overlap

    FtLibrary() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FtLibrary() {
        if (library != nullptr) FT_Done_FreeType(library);
    }
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;
};

std::shared_ptr<FtLibrary> newLibrary() {
    auto library = std::make_shared<FtLibrary>();
    return library->library != nullptr ? library : nullptr;
}

// Where a face comes from: font bytes copied into memory, or an installed file.
struct FaceSource {
    std::shared_ptr<FtLibrary> library;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // null for an installed file
    std::string file;
    FT_Long index = 0;
};

// What a Cairo face owns through its user data: the FreeType face and what it was opened from.
struct FaceKeeper {
    FaceSource source;
    FT_Face face = nullptr;
};

const cairo_user_data_key_t keeperKey{};

void releaseKeeper(void* data) noexcept {
    auto* keeper = static_cast<FaceKeeper*>(data);
    if (keeper->face != nullptr) {
        std::lock_guard guard(keeper->source.library->lock);
        FT_Done_Face(keeper->face);
    }
    delete keeper;
}

struct KeeperRelease {
    void operator()(FaceKeeper* keeper) const noexcept { releaseKeeper(keeper); }
};

// Cairo calls releaseKeeper whenever it drops a face, possibly after the host has closed this
// module; once a callback has been handed over, the module stays loaded.
void pinModule() noexcept {
    static const bool pinned = [] {
        Dl_info info{};
        if (dladdr(&keeperKey, &info) == 0 || info.dli_fname == nullptr) return false;
        return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();
    static_cast<void>(pinned);
}

struct FaceInfo {
    std::string family;
    bool bold = false;
    bool italic = false;
    int weight = 400;  // the OS/2 weight class, 400 when the font has none
    FT_Long faceCount = 0;
};

// A Cairo face over a newly opened FreeType face; null when the source is not a usable font.
FontFace openFace(const FaceSource& source, bool emboldened, FaceInfo* info) {
    std::unique_ptr<FaceKeeper, KeeperRelease> keeper(new FaceKeeper{source, nullptr});
    {
        std::lock_guard guard(source.library->lock);
        FT_Library library = source.library->library;
        const FT_Error error =
            source.bytes
                ? FT_New_Memory_Face(library, source.bytes->data(),
                                     static_cast<FT_Long>(source.bytes->size()), source.index, &keeper->face)
                : FT_New_Face(library, source.file.c_str(), source.index, &keeper->face);
        if (error != 0) keeper->face = nullptr;
    }
    if (keeper->face == nullptr) return nullptr;
    if (info != nullptr) {
        const FT_Face ft = keeper->face;
        info->family = ft->family_name != nullptr ? ft->family_name : "";
        info->bold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        info->italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        info->faceCount = ft->num_faces;
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
            os2 != nullptr && os2->usWeightClass != 0)
            info->weight = os2->usWeightClass;
    }
    pinModule();
    FontFace face(cairo_ft_font_face_create_for_ft_face(keeper->face, 0));
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    if (cairo_font_face_set_user_data(face.get(), &keeperKey, keeper.get(), releaseKeeper) !=
        CAIRO_STATUS_SUCCESS) {
        face.reset();  // Cairo lets go of the FreeType face before the keeper closes it
        return nullptr;
    }
    keeper.release();  // Cairo's now
    if (emboldened) cairo_ft_font_face_set_synthesize(face.get(), CAIRO_FT_SYNTHESIZE_BOLD);
    return face;
}

FontFace share(cairo_font_face_t* face) { return FontFace(cairo_font_face_reference(face)); }

// A family of its regular face and, when it has none, a bold one that Cairo emboldens: a face of its
// own over a second FreeType face, since the emboldening belongs to the Cairo face.
std::shared_ptr<const FamilyFaces> assemble(FontFace regular, const FaceSource& regularSource,
                                            FontFace bold) {
    auto faces = std::make_shared<FamilyFaces>();
    if (!bold) bold = openFace(regularSource, true, nullptr);
    if (!bold) bold = share(regular.get());
    faces->regular = std::move(regular);
    faces->bold = std::move(bold);
    return faces;
}

struct CollectedFace {
    FaceInfo info;
    FaceSource source;
    FontFace face;
};

}  // namespace cairo

struct FontCollection::Loaded {
    std::vector<cairo::CollectedFace> faces;
};

namespace {

using namespace cairo;

// A font file holds at most this many faces here; more is a broken or hostile file.
constexpr FT_Long maxFacesPerFile = 64;

template <typename T, void (*release)(T*)>
using FcHandle = std::unique_ptr<T, Release<T, release>>;

struct InstalledFace {
    std::string file;
    int index;
    int weight;
    int width;
};

struct Installed {
    bool found = false;                  // some face carries the family name
    std::vector<InstalledFace> upright;  // its upright faces with a fixed weight
};

Installed installedFaces(const std::string& family) {
    Installed result;
    const FcHandle<FcPattern, FcPatternDestroy> pattern(FcPatternCreate());
    const FcHandle<FcObjectSet, FcObjectSetDestroy> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr));
    if (!pattern || !objects) throw std::bad_alloc();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    const FcHandle<FcFontSet, FcFontSetDestroy> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set) return result;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        bool named = false;
        FcChar8* name = nullptr;
        for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k)
            named = named || sameName(reinterpret_cast<const char*>(name), family);
        if (!named) continue;
        result.found = true;
        int slant = FC_SLANT_ROMAN, weight = 0, width = FC_WIDTH_NORMAL, index = 0;
        FcChar8* file = nullptr;
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // A variable font's default face lists a weight range; its named instances come separately.
        if (slant != FC_SLANT_ROMAN || FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) != FcResultMatch ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        result.upright.push_back({reinterpret_cast<const char*>(file), index, weight, width});
    }
    return result;
}

// The face of normal width whose weight lies in [low, high] nearest to `ideal`; null when none does.
const InstalledFace* nearest(const std::vector<InstalledFace>& faces, int low, int high, int ideal) {
    const InstalledFace* best = nullptr;
    auto cost = [ideal](const InstalledFace& f) {
        return std::abs(f.width - FC_WIDTH_NORMAL) * 1000 + std::abs(f.weight - ideal);
    };
    for (const InstalledFace& f : faces)
        if (f.weight >= low && f.weight <= high && (best == nullptr || cost(f) < cost(*best))) best = &f;
    return best;
}

FontLookup findSystemFamily(std::u16string_view name) {
    const Installed faces = installedFaces(utf8(name));
    if (!faces.found) return {{}, Status::fontFamilyNotFound};
    const InstalledFace* regular =
        nearest(faces.upright, FC_WEIGHT_BOOK, FC_WEIGHT_MEDIUM, FC_WEIGHT_REGULAR);
    if (regular == nullptr) return {{}, Status::fontStyleNotFound};
    const InstalledFace* bold =
        nearest(faces.upright, FC_WEIGHT_DEMIBOLD, FC_WEIGHT_EXTRABLACK, FC_WEIGHT_BOLD);

    const std::shared_ptr<FtLibrary> library = newLibrary();
    if (!library) return {{}, Status::genericError};
    const FaceSource regularSource{library, nullptr, regular->file, regular->index};
    FontFace regularFace = openFace(regularSource, false, nullptr);
    if (!regularFace) return {{}, Status::fontStyleNotFound};
    FontFace boldFace =
        bold != nullptr ? openFace({library, nullptr, bold->file, bold->index}, false, nullptr) : nullptr;
    return {FontFamily(std::u16string(name),
                       assemble(std::move(regularFace), regularSource, std::move(boldFace))),
            Status::ok};
}

}  // namespace

// Lookups are kept for the life of the process: listing the installed fonts takes milliseconds, and
// painting code asks for its families by name.
FontLookup systemFamily(std::u16string_view name) {
    try {
        static std::mutex lock;
        static std::map<std::u16string, FontLookup, std::less<>> known;
        const std::lock_guard guard(lock);
        if (const auto it = known.find(name); it != known.end()) return it->second;
        FontLookup lookup = findSystemFamily(name);
        known.emplace(std::u16string(name), lookup);
        return lookup;
    } catch (const std::bad_alloc&) { return {{}, Status::outOfMemory}; } catch (...) {
        return {{}, Status::genericError};
    }
}

FontCollection FontCollection::fromMemory(std::span<const std::span<const std::uint8_t>> files) {
    FontCollection collection;
    try {
        const std::shared_ptr<FtLibrary> library = newLibrary();
        if (!library) {
            collection.state = Status::genericError;
            return collection;
        }
        auto loaded = std::make_shared<Loaded>();
        Status state = Status::ok;
        for (const std::span<const std::uint8_t> file : files) {
            const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(file.begin(), file.end());
            FT_Long count = 1;
            for (FT_Long index = 0; index < count && index < maxFacesPerFile; ++index) {
                CollectedFace entry{{}, {library, bytes, {}, index}, nullptr};
                entry.face = openFace(entry.source, false, &entry.info);
                if (!entry.face) {
                    state = Status::notTrueTypeFont;
                    break;
                }
                count = entry.info.faceCount;
                loaded->faces.push_back(std::move(entry));
            }
        }
        collection.loaded = std::move(loaded);
        collection.state = state;
    } catch (const std::bad_alloc&) {
        collection = FontCollection();
        collection.state = Status::outOfMemory;
    }
    return collection;
}

FontLookup FontCollection::family(std::u16string_view name) const {
    if (!loaded) return {{}, Status::wrongState};
    try {
        const std::string wanted = utf8(name);
        const CollectedFace* regular = nullptr;
        const CollectedFace* bold = nullptr;
        bool found = false;
        // Of several upright faces the one of weight nearest 400 is the regular, nearest 700 the bold.
        auto nearer = [](const CollectedFace& f, const CollectedFace* than, int ideal) {
            return than == nullptr || std::abs(f.info.weight - ideal) < std::abs(than->info.weight - ideal);
        };
        for (const CollectedFace& f : loaded->faces) {
            if (!sameName(f.info.family, wanted)) continue;
            found = true;
            if (f.info.italic) continue;
            if (!f.info.bold && nearer(f, regular, 400)) regular = &f;
            if (f.info.bold && nearer(f, bold, 700)) bold = &f;
        }
        if (!found) return {{}, Status::fontFamilyNotFound};
        if (regular == nullptr) return {{}, Status::fontStyleNotFound};
        return {
            FontFamily(std::u16string(name), assemble(share(regular->face.get()), regular->source,
                                                      bold != nullptr ? share(bold->face.get()) : nullptr)),
            Status::ok};
    } catch (const std::bad_alloc&) { return {{}, Status::outOfMemory}; }
}

}  // namespace motion::ui
