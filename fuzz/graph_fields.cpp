// The graph's fields parameter: any text is either refused with a reason or read into at most
// kMaxFields named fields whose picture sizes are in range.
#include "social_network/graph_fields.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto parsed = social_network::parseGraphFields(text);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        fuzz::check(!problem->empty(), "a refusal says why", text);
        return 0;
    }
    const auto& fields = std::get<std::vector<social_network::GraphField>>(parsed);
    fuzz::check(!fields.empty() && fields.size() <= social_network::kMaxFields,
                "a reading has from one to kMaxFields fields", text);
    for (const auto& field : fields) {
        fuzz::check(!field.name.empty() && field.name.size() <= social_network::kMaxFieldName,
                    "a field has a bounded name", text);
        for (const std::optional<int>& side : {field.width, field.height})
            fuzz::check(!side || (*side >= 1 && *side <= social_network::kMaxPictureSide),
                        "a picture side is in range", text);
    }
    return 0;
}
