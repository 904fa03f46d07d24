// Gzip decompression of received bytes, with the default output cap and a small one. Control byte:
// bit 0: cap of 4 KiB; the next two bytes cut the slice's start and length.

#include "framework/base/helpers/UnZipHelper.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const uint8_t skip = input.Byte();
    const uint8_t trim = input.Byte();
    const std::vector<uint8_t> bytes = input.RestBytes();
    // A bad slice, data that is not gzip and output past the cap raise as documented.
    Fuzz::Run({platform::ExceptionKind::ArgumentOutOfRange, platform::ExceptionKind::Argument,
               platform::ExceptionKind::InvalidData},
              [&] {
                  const auto total = static_cast<int32_t>(bytes.size());
                  const int32_t index = (skip & 0x80) != 0 ? std::min<int32_t>(skip & 0x7F, total) : 0;
                  const int32_t count = (trim & 0x80) != 0
                                            ? std::max<int32_t>(total - index - (trim & 0x7F), 0)
                                            : total - index;
                  if ((mode & 1) != 0)
                      Net::Share::UnZipHelper::Decompress(bytes, index, count, 4096);
                  else
                      Net::Share::UnZipHelper::Decompress(bytes, index, count);
              });
    return 0;
}
