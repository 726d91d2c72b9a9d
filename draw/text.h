// Font families, by system name or from font files held in memory, and the fonts made from them.
// The loaded faces belong to the backend; a family keeps them alive as long as any copy of it.
#pragma once

#include "draw/status.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace motion::ui {

struct FamilyFaces;  // the backend's loaded faces of one family

class FontFamily {
public:
    FontFamily() = default;  // no family
    FontFamily(std::u16string name, std::shared_ptr<const FamilyFaces> faces)
        : familyName(std::move(name)), loaded(std::move(faces)) {}

    bool valid() const noexcept { return loaded != nullptr; }
    const std::u16string& name() const noexcept { return familyName; }
    const FamilyFaces* faces() const noexcept { return loaded.get(); }

private:
    std::u16string familyName;
    std::shared_ptr<const FamilyFaces> loaded;
};

struct FontLookup {
    FontFamily family;  // invalid unless status is ok
    Status status = Status::ok;
};

// An installed family, found only under its exact name (no substitutes), with a regular style.
FontLookup systemFamily(std::u16string_view name);

// Font files loaded from memory; the bytes must outlive the collection and every family from it.
class FontCollection {
public:
    FontCollection() = default;
    static FontCollection fromMemory(std::span<const std::span<const std::uint8_t>> files);

    Status status() const noexcept { return state; }
    // The family of that name, when the collection has it in the regular style.
    FontLookup family(std::u16string_view name) const;

    struct Loaded;  // the backend's state

private:
    std::shared_ptr<const Loaded> loaded;
    Status state = Status::wrongState;
};

struct Font {
    FontFamily family;
    float size = 10.0f;  // pixel units of the current world transform
    bool bold = false;
};

enum class Align { near, centre };

// Text is always centred vertically in its layout rectangle and kept on one line unless `wrap`.
struct TextFormat {
    Align align = Align::near;
    bool wrap = false;
};

}  // namespace motion::ui
