// The game's values inside the type-name RPC frame (NetConvert) as replies and pushes carry them: the
// player records and the display records (goods list, chat line, rank maps) are registered, so the
// object decoder reads them by the names a peer writes. The reader reports bad bytes in its result and
// raises nothing. Control byte: bit 0: payload inside a receive-sized array.

#include "framework/serialization/NetConvert.h"
#include "fuzz/FrameworkSetup.h"
#include "fuzz/FuzzSupport.h"
#include "game/data/records/DisplayRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::RegisterFramework();
    static const bool registered = [] {
        game::RegisterDisplayRecordTypes();
        return true;
    }();
    (void)registered;
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    Fuzz::Run({}, [&] {
        const Fuzz::Payload payload(input, (mode & 1) != 0);
        Net::Serialize::NetConvert::Deserialize(payload.Array(), 0, payload.Count());
    });
    return 0;
}
