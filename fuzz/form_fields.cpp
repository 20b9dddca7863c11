// Form bodies, query strings and Cookie headers: any text is read within the limits or
// refused with a reason, and what the server encodes reads back as it was.
#include "social_network/form_fields.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto parsed = social_network::parseFormFields(text);
    if (const auto* fields = std::get_if<social_network::FormFields>(&parsed)) {
        fuzz::check(fields->size() <= social_network::kMaxFormPairs, "a form is bounded", text);
        for (const auto& [name, value] : *fields)
            fuzz::check(!name.empty() && name.size() <= social_network::kMaxFormName &&
                            value.size() <= social_network::kMaxFormValue,
                        "a form field is bounded", text);
    } else {
        fuzz::check(!std::get<std::string>(parsed).empty(), "a refusal says why", text);
    }
    const std::string piece(text.substr(0, social_network::kMaxFormValue));
    const auto roundTrip =
        social_network::parseFormFields("v=" + social_network::formEncode(piece));
    const auto* back = std::get_if<social_network::FormFields>(&roundTrip);
    fuzz::check(back && back->at("v") == piece, "an encoded value reads back", text);
    fuzz::check(social_network::parseCookies(text).size() <= social_network::kMaxCookies,
                "the cookies kept are bounded", text);
    return 0;
}
