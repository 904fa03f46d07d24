// Feeds received bytes to the four serialize adapters' decoders, as the client's receive path does with a
// call record or an operation batch. The first byte picks the adapter (bits 0-1), the record kind (bit 2:
// operation list, else call) and the scrambling (bit 3, with the default password); the rest is the
// record, which sits at index 1 of the buffer so the decoders read a range inside a larger array. A
// rejection must be one of the system's own errors; anything else that escapes, and any crash or
// sanitizer report, is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "framework/client/adapters/SerializeAdapterFactory.h"
#include "framework/client/adapters/SerializeAdapters.h"
#include "framework/client/core/ShareTypes.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace {

const char* const kNames[] = {"Net.Adapter.SerializeAdapter", "Net.Adapter.SerializeFastAdapter",
                              "Net.Adapter.SerializeAdapter2", "Net.Adapter.SerializeAdapter3"};

void Setup() {
    static const bool done = [] {
        Net::Share::RegisterShareTypes();
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Setup();
    platform::ScopedConsoleCapture quiet;  // the decoders log every rejection
    const uint8_t control = data[0];
    auto adapter = Net::Share::SerializeAdapterFactory::Create(kNames[control & 3]);
    adapter->SetIsEncrypt((control & 8) != 0);
    // The whole input as the received buffer: the control byte stands in for the bytes before the record.
    auto buffer = Net::System::NewByteArray(std::vector<uint8_t>(data, data + size));
    const auto count = static_cast<int32_t>(size - 1);
    try {
        if ((control & 4) != 0) {
            const Net::Share::OperationList list = adapter->OnDeserializeOpt(buffer, 1, count);
            for (const auto& op : list.operations) (void)op.ToString();
        } else {
            const Net::Share::FuncData call = adapter->OnDeserializeRpc(buffer, 1, count);
            for (const auto& par : call.pars) (void)par.ToString();
        }
    } catch (const platform::Exception&) {
        // a documented rejection
    } catch (const std::exception& error) {
        std::fprintf(stderr, "finding: %s\n", error.what());
        std::abort();
    }
    if ((*buffer)[0] != control) std::abort();  // bytes before the record are never touched
    return 0;
}
