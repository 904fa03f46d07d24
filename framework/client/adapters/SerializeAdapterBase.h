#pragma once

#include <atomic>
#include <cstdint>

#include "framework/client/adapters/IAdapter.h"

namespace Net::Adapter {

// What the four serialize adapters share: the two settings and the scrambling of call bytes around an
// adapter's own call codec. With IsEncrypt set, an encoded call is scrambled whole with the shared
// Password (EncryptHelper: a key stream restarted from the password for every call, so calls do not
// depend on each other or on packet boundaries), and a received call is unscrambled in place, exactly
// its range of the receive buffer, before it is decoded. The scrambler only hides the bytes from casual
// reading; it protects nothing. Operation lists are never scrambled. A password below 10000000 makes
// every scrambled encode and decode raise "密码值不能小于10000000"; without IsEncrypt it is not looked at.
//
// The password is a setting of the deployment that must equal the server's; it is never logged.
// The codecs are called from the send job and the receive thread at once; the settings are read-only
// while traffic flows (atomics all the same), and nothing else is shared.
class SerializeAdapterBase : public Share::ISerializeAdapter {
public:
    // The built-in default of Password, a setting of the deployment: adapters made after it is changed
    // start with the new value.
    static constexpr int32_t kDefaultPassword = 123456789;
    static int32_t DefaultPassword();
    static void SetDefaultPassword(int32_t value);

    bool IsEncrypt() const override { return isEncrypt_.load(); }
    void SetIsEncrypt(bool value) override { isEncrypt_.store(value); }
    int32_t Password() const override { return password_.load(); }
    void SetPassword(int32_t value) override { password_.store(value); }

    System::ByteArray OnSerializeRpc(const Share::RPCModel& model) final;
    Share::FuncData OnDeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) final;

protected:
    SerializeAdapterBase() = default;
    // The adapter's call codec, unscrambled bytes.
    virtual System::ByteArray EncodeCall(const Share::RPCModel& model) = 0;
    virtual Share::FuncData DecodeCall(const System::ByteArray& buffer, int32_t index, int32_t count) = 0;

private:
    std::atomic<bool> isEncrypt_{false};
    std::atomic<int32_t> password_{DefaultPassword()};
};

// A serialize adapter made of a call codec and an operation-list codec (AdapterCodecs).
template <class CallCodec, class OptCodec>
class CodecSerializeAdapter : public SerializeAdapterBase {
public:
    System::ByteArray OnSerializeOpt(const Share::OperationList& list) final {
        return OptCodec::Encode(list);
    }
    Share::OperationList OnDeserializeOpt(const System::ByteArray& buffer, int32_t index,
                                          int32_t count) final {
        return OptCodec::Decode(buffer, index, count);
    }

protected:
    System::ByteArray EncodeCall(const Share::RPCModel& model) final { return CallCodec::Encode(model); }
    Share::FuncData DecodeCall(const System::ByteArray& buffer, int32_t index, int32_t count) final {
        return CallCodec::Decode(buffer, index, count);
    }
};

}  // namespace Net::Adapter
