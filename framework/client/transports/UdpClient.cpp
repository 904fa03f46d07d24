#include "framework/client/transports/UdpClient.h"

#include "framework/client/channels/ClientChannels.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/client/transports/UdpTransport.h"
#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

using Event::NDebug;
using Share::NetCmd;

namespace {

// Set while this thread parses a package the kernel released: kernel frames travel in plain datagrams
// only, and one nested in a package would let a peer drive the parsing arbitrarily deep.
thread_local bool t_inPackage = false;

struct InPackage {
    InPackage() { t_inPackage = true; }
    ~InPackage() { t_inPackage = false; }
    InPackage(const InPackage&) = delete;
    InPackage& operator=(const InPackage&) = delete;
};

}  // namespace

UdpClient::UdpClient() {
    TransportFactory = [] { return std::make_shared<UdpTransport>(); };
    // Under the kernel's lock: only an enqueue on the lock-free unreliable queue.
    quill_->SetOnSender([this](const System::ByteArray& bytes) { Send(NetCmd::ReliableTransport, bytes); });
}

UdpClient::UdpClient(bool useMainThread) : UdpClient() {
    UseMainThread = useMainThread;
}

UdpClient::~UdpClient() {
    try {
        if (openClient.load()) Close(true, 1000);
    } catch (...) {
        // the clean-up goes on whatever Close did
    }
    // The jobs, the receive thread and a handshake in flight call this class's overrides: they end
    // here, while the kernel still exists.
    StopJobsAndThreads();
    // Whoever still holds the kernel (Quill()) must not reach this client through its callbacks.
    quill_->SetOnSender({});
    quill_->SetOnRevdProgress({});
    quill_->SetOnSendProgress({});
}

// ---- settings ----

void UdpClient::SetMTU(int32_t value) {
    const auto mtu = static_cast<uint16_t>(value);
    if (mtu == 0 || mtu > kMaxFramePayload) {
        throw platform::ArgumentOutOfRangeException(
            "MTU",
            fmt::format("MTU {0} keeps {1} in 16 bits; a frame needs 1 to {2} bytes to fit one datagram.",
                        value, mtu, kMaxFramePayload));
    }
    quill_->SetMTU(mtu);
}

ClientBase::RTProgressHandler UdpClient::OnMainThread(RTProgressHandler handler) {
    if (!handler) return {};
    return [this, handler = std::move(handler)](const Share::RTProgress& progress) {
        InvokeInMainThread([handler, progress] { handler(progress); });
    };
}

void UdpClient::SetOnRevdRTProgress(RTProgressHandler handler) {
    ClientBase::SetOnRevdRTProgress(handler);
    quill_->SetOnRevdProgress(OnMainThread(std::move(handler)));
}

void UdpClient::SetOnSendRTProgress(RTProgressHandler handler) {
    ClientBase::SetOnSendRTProgress(handler);
    quill_->SetOnSendProgress(OnMainThread(std::move(handler)));
}

void UdpClient::GetP2P(int32_t uid) {
    Channels().GetP2P(uid);
}

// ---- link ----

std::shared_future<bool> UdpClient::ConnectResult(const std::string& host, int32_t port, int32_t localPort,
                                                  ResultCallback result) {
    // The server holds a fresh kernel for a client on a new socket; numbers carried over from the old
    // link would be out of its window for ever.
    quill_->Dispose();
    DropHeldRecord();
    return ClientBase::ConnectResult(host, port, localPort, std::move(result));
}

void UdpClient::Close(bool await, int32_t millisecondsTimeout) {
    ClientBase::Close(await, millisecondsTimeout);
    quill_->Dispose();
    DropHeldRecord();
}

// ---- receive ----

void UdpClient::Receive(bool isSleep) {
    ClientBase::Receive(isSleep);
    quill_->Update();
}

void UdpClient::RPCDataHandle(RPCModel& model, System::Segment& segment) {
    if (model.cmd != NetCmd::ReliableTransport) {
        ClientBase::RPCDataHandle(model, segment);
        return;
    }
    resolveAmount.fetch_add(1);
    if (t_inPackage) {
        NDebug::LogError(fmt::format("[{0}]可靠传输数据包内含有可靠传输帧, 已丢弃!", UID.load()));
        return;
    }
    // The kernel copies what it keeps; a refused frame is logged by the kernel itself.
    quill_->Input(model.buffer, model.index, model.count);
    DeliverPackages();
}

void UdpClient::DeliverPackages() {
    System::SegmentPtr package;
    while (quill_->Receive(package) > 0) {
        package->SetPosition(0);
        try {
            InPackage guard;
            DataHandle(*package);
        } catch (...) {
            System::BufferPool::Push(package);
            throw;
        }
        System::BufferPool::Push(package);
    }
}

// ---- send ----

void UdpClient::SendRTDataHandle() {
    std::lock_guard<std::mutex> lock(packageLock_);
    const int32_t n = rtRPCModels.Count();
    if ((n <= 0 && !heldRecord_) || quill_->HasSend()) return;
    auto stream = System::BufferPool::Take();
    stream->SetPosition(0);
    try {
        WritePackage(stream, std::min(n + (heldRecord_ ? 1 : 0), PackageLength));
        const int32_t end = stream->Position();
        if (end > 0) {
            const uint8_t* bytes = stream->Buffer()->data();
            quill_->Send(System::NewByteArray(std::vector<uint8_t>(bytes, bytes + end)));
        }
    } catch (...) {
        System::BufferPool::Push(stream);
        throw;
    }
    System::BufferPool::Push(stream);
}

void UdpClient::WritePackage(System::SegmentPtr& stream, int32_t count) {
    const int64_t cap = quill_->MaxPackageSize();
    int32_t records = 0;
    while (records < count) {
        RPCModel model;
        if (heldRecord_) {
            model = std::move(*heldRecord_);
            heldRecord_.reset();
        } else if (!TakeRecord(rtRPCModels, model)) {
            break;
        }
        const int32_t length = RecordLength(model);
        const int64_t record = RecordSize(length);
        if (record > cap) {
            LogTooLarge(model, record, cap);  // no package can carry it
            continue;
        }
        if (stream->Position() + record > cap) {
            // Taken from the queue already: it opens the next package, ahead of the rest.
            heldRecord_ = std::move(model);
            break;
        }
        GrowFor(stream, length);
        WriteRecord(*stream, model);
        ++records;
        if (model.bigData) break;
    }
}

void UdpClient::DropHeldRecord() {
    std::lock_guard<std::mutex> lock(packageLock_);
    heldRecord_.reset();
}

}  // namespace Net::Client
