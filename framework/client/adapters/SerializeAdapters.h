#pragma once

#include <string_view>

#include "framework/client/adapters/AdapterCodecs.h"
#include "framework/client/adapters/SerializeAdapterBase.h"

namespace Net::Adapter {

// The four serialize adapters. An identify reply names one by its full name (kFullName), which both
// peers must therefore spell alike; both must also install the same adapter and scrambling settings.

// Calls in NetConvertBinary's type-index frame, operation lists in its object encoding.
class SerializeAdapter final : public CodecSerializeAdapter<BinaryCallCodec, BinaryOptCodec> {
public:
    static constexpr std::string_view kFullName = "Net.Adapter.SerializeAdapter";
};

// Calls in NetConvertFast's type-code frame, operation lists as NetConvertFast2 binder records.
class SerializeFastAdapter final : public CodecSerializeAdapter<FastCallCodec, BinderOptCodec> {
public:
    static constexpr std::string_view kFullName = "Net.Adapter.SerializeFastAdapter";
};

// Calls as SerializeAdapter, operation lists as SerializeFastAdapter.
class SerializeAdapter2 final : public CodecSerializeAdapter<BinaryCallCodec, BinderOptCodec> {
public:
    static constexpr std::string_view kFullName = "Net.Adapter.SerializeAdapter2";
};

// Calls in NetConvertFast2's binder frame, operation lists as its binder records.
class SerializeAdapter3 final : public CodecSerializeAdapter<BinderCallCodec, BinderOptCodec> {
public:
    static constexpr std::string_view kFullName = "Net.Adapter.SerializeAdapter3";
};

}  // namespace Net::Adapter
