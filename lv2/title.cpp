#include "lv2/title.h"

#include <algorithm>
#include <thread>

#include "draw/utf8.h"

namespace saturate::lv2 {

// The units the title block keeps of the text: the block's own rules, read back from it.
Title titleOf(std::u16string_view text) noexcept {
    const auto block = encodeTitleBlock(text);
    const auto unit = [&](std::size_t at) { return static_cast<char16_t>(block[at] | (block[at + 1] << 8)); };
    Title title;
    title.length = std::min<std::uint32_t>(unit(4), maxTitleUnits);
    for (std::uint32_t i = 0; i < title.length; ++i) title.units[i] = unit(6 + 2 * i);
    return title;
}

bool titleFromUtf8(std::string_view text, Title& out) noexcept {
    // One unit more than a title holds, so that titleOf sees a pair cut by the limit.
    std::array<char16_t, maxTitleUnits + 1> units{};
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = motion::ui::nextUtf8CodePoint(text, at);
        if (!c) return false;
        if (*c == 0) break;
        if (length == units.size()) continue;  // the rest is still checked
        char16_t pair[2];
        const std::size_t n = motion::ui::encodeUtf16(*c, pair);
        for (std::size_t k = 0; k < n && length < units.size(); ++k) units[length++] = pair[k];
    }
    out = titleOf({units.data(), length});
    return true;
}

std::size_t titleUtf8(const Title& title, std::span<char, maxTitleUtf8> out) noexcept {
    std::size_t size = 0;
    const std::u16string_view units = title.view();
    for (std::size_t at = 0; at < units.size();)
        size += motion::ui::encodeUtf8(motion::ui::nextCodePoint(units, at), out.data() + size);
    return size;
}

void SharedTitle::set(const Title& title) noexcept {
    const std::uint32_t s = sequence.load(std::memory_order_relaxed);
    sequence.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    length.store(title.length, std::memory_order_relaxed);
    for (std::uint32_t i = 0; i < title.length; ++i)
        units[i].store(title.units[i], std::memory_order_relaxed);
    sequence.store(s + 2, std::memory_order_release);
}

Title SharedTitle::get() const noexcept {
    Title title;
    for (;;) {
        const std::uint32_t s = sequence.load(std::memory_order_acquire);
        if (s % 2 == 0) {
            title.length = std::min<std::uint32_t>(length.load(std::memory_order_relaxed), maxTitleUnits);
            for (std::uint32_t i = 0; i < title.length; ++i)
                title.units[i] = units[i].load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) == s) return title;
        }
        std::this_thread::yield();
    }
}

}  // namespace saturate::lv2
