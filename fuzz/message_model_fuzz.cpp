// JSON message parameters as a peer sends them: a type name and a JSON text read back as values.

#include <string>

#include "framework/client/model/MessageModel.h"
#include "fuzz/FrameworkSetup.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::RegisterFramework();
    Fuzz::Input input(data, size);
    // The first line names the type, the rest is the JSON text.
    const std::string text(input.RestText());
    const size_t newline = text.find('\n');
    Net::Share::MessageModel model;
    model.pars.emplace();
    model.pars->emplace_back(newline == std::string::npos
                                 ? Net::Share::Parameter("System.Int32", text)
                                 : Net::Share::Parameter(text.substr(0, newline), text.substr(newline + 1)));
    using platform::ExceptionKind;
    // Malformed text, a value that does not fit and an unresolvable generic name are the errors allowed.
    Fuzz::Run({ExceptionKind::Format, ExceptionKind::Serialization, ExceptionKind::NotSupported,
               ExceptionKind::Argument, ExceptionKind::InvalidOperation},
              [&] { model.GetPars(); });
    return 0;
}
