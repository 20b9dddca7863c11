// Form bodies, query strings and Cookie headers: any text is read within the limits or
// refused with a reason, and what the server encodes reads back as it was.
#include "wire/form_fields.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto parsed = forms::parseFormFields(text);
    if (const auto* fields = std::get_if<forms::FormFields>(&parsed)) {
        fuzz::check(fields->size() <= forms::kMaxFormPairs, "a form is bounded", text);
        for (const auto& [name, value] : *fields)
            fuzz::check(!name.empty() && name.size() <= forms::kMaxFormName &&
                            value.size() <= forms::kMaxFormValue,
                        "a form field is bounded", text);
    } else {
        fuzz::check(!std::get<std::string>(parsed).empty(), "a refusal says why", text);
    }
    const std::string piece(text.substr(0, forms::kMaxFormValue));
    const auto roundTrip = forms::parseFormFields("v=" + forms::formEncode(piece));
    const auto* back = std::get_if<forms::FormFields>(&roundTrip);
    fuzz::check(back && back->at("v") == piece, "an encoded value reads back", text);
    fuzz::check(forms::parseCookies(text).size() <= forms::kMaxCookies,
                "the cookies kept are bounded", text);
    return 0;
}
