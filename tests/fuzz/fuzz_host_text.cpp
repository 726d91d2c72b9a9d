// Texts a user types into a host's own parameter editor, and values a host asks the text of. Input:
// one byte choosing the parameter ID (base + 0..20: the eighteen, the program parameter, two unknown
// ones), then UTF-16 code units, little-endian. The text reaches the controller as the host hands it
// (NUL-terminated) and the parser directly; a value that is read is finite within 0..1 and the same
// both ways (for the program parameter: a factory preset's name, read as its program), and an unread
// text leaves the host's value alone. The raw bytes also serve as a value whose text must
// come back NUL-terminated within the host's 128 units.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "params/host_text.h"
#include "tests/fuzz/fuzz_checks.h"
#include "vst3/controller/controller.h"
#include "vst3/controller/program_list.h"

using namespace saturate;
using namespace saturate::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int position = data[0] % (paramCount + 3);
    const vst::ParamID id = paramIdBase + static_cast<vst::ParamID>(position);
    const std::optional<Param> param = paramOf(id);
    std::vector<char16_t> text((size - 1) / 2 + 1, u'\0');
    for (std::size_t k = 0; k + 1 < text.size(); ++k)
        text[k] = static_cast<char16_t>(data[1 + 2 * k] | data[2 + 2 * k] << 8);

    static const auto controller = vst::IPtr<Controller>::adopt(new Controller);
    constexpr double untouched = -7.0;
    double value = untouched;
    const vst::tresult result = controller->getParamValueByString(id, text.data(), &value);
    std::size_t length = 0;
    while (length < 127 && text[length]) ++length;
    const std::u16string_view typed(text.data(), length);
    const int program = factoryPresetNamed(typed);
    const auto parsed = param          ? parseTypedValue(*param, typed)
                        : program >= 0 ? std::optional<double>(programValue(program))
                                       : std::optional<double>{};
    if (position > paramCount) {
        require(result == vst::kInvalidArgument && value == untouched, "an unknown parameter's text is read");
    } else if (result == vst::kResultOk) {
        require(normalized(value), "a typed text gives a value outside 0..1");
        require(parsed && *parsed == value, "the controller and the parser read a text differently");
    } else {
        require(result == vst::kResultFalse && value == untouched && !parsed,
                "an unread text changed the value");
    }

    double raw = 0.0;
    std::memcpy(&raw, data + 1, std::min<std::size_t>(size - 1, sizeof raw));
    vst::String128 shown;
    std::fill(std::begin(shown), std::end(shown), u'x');
    if (controller->getParamStringByValue(id, raw, shown) == vst::kResultOk) {
        require(std::find(std::begin(shown), std::end(shown), u'\0') != std::end(shown),
                "a value's text is not terminated within 128 units");
        if (param) {
            char16_t direct[128];
            require(hostValueText(*param, raw, direct, 128) < 128, "a value's text overflows its buffer");
        }
    }
    return 0;
}
