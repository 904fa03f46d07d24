// libFuzzer target: the type-description parser of binder_gen and, for descriptions it accepts, the
// generated texts (built in memory; no file is written).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/bindergen/Fast2BuildMethod.h"
#include "tools/bindergen/TypeDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        bindergen::Description description = bindergen::ParseDescription(text);
        bindergen::Fast2BuildMethod generator(description);
        std::vector<bindergen::TypeRef> dictionaries;
        for (const bindergen::TypeDecl& type : description.types) {
            if (type.kind == bindergen::Kind::Enum || type.external) continue;
            generator.BuildNew(type, &dictionaries);
            generator.BuildArray(type);
            generator.BuildGeneric(type);
        }
        std::string name;
        for (const bindergen::TypeRef& dictionary : dictionaries) generator.BuildDictionary(dictionary, name);
        generator.BuildBindingTypeSource(generator.TableRows());
    } catch (const bindergen::DescriptionError&) {
        // A refused description is the expected outcome for most inputs.
    }
    return 0;
}
