/*
 * Holds the parts of frame reading and writing that do not depend on an encoding. A reader checks
 * its range, takes the thread's spare list, reads the head and then the parameters, while a writer
 * copies its finished bytes out with Written. The spare list is the only state kept between calls,
 * and it belongs to one thread.
 */
#include "framework/serialization/RpcFrame.h"

#include <utility>

#include <fmt/format.h>

#include "framework/serialization/RecycledStorage.h"
#include "framework/serialization/share/FuncData.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

void RpcFrame::ReadHead(System::Segment& segment, Share::FuncData& result) {
    const uint8_t flags = segment.ReadByte();
    // The order is fixed by WriteHead: name first, then number. A field whose flag is clear takes
    // no bytes and leaves the result's own value in place.
    if ((flags & HasName) != 0) result.name = segment.ReadString();
    if ((flags & HasNumber) != 0) result.hash = segment.ReadUInt16();
}

void RpcFrame::CheckRange(const System::ByteArray& buffer, int32_t index, int32_t count) {
    if (!buffer) throw platform::ArgumentNullException("buffer");
    // Adding in 64 bits keeps a large index and count from wrapping to a negative sum. An empty
    // range at the very end passes: index 10, count 0 in 10 bytes.
    if (index < 0 || count < 0 ||
        static_cast<int64_t>(index) + count > static_cast<int64_t>(buffer->size())) {
        throw platform::ArgumentException(
            fmt::format("The range index {0}, count {1} lies outside the {2} bytes of the buffer.", index,
                        count, buffer->size()));
    }
}

void RpcFrame::ThrowPastEnd(int32_t bytes) {
    throw platform::InvalidDataException(
        fmt::format("A parameter runs {0} bytes past the end of its frame.", bytes));
}

System::ByteArray RpcFrame::Written(const System::Segment& segment) {
    // Measures by the cursor, not by Count, so a writer needs no Flush first.
    const std::vector<uint8_t>& buffer = *segment.Buffer();
    return System::RecycledStorage::CopyOf(buffer.data() + segment.Offset(),
                                           static_cast<size_t>(segment.Position() - segment.Offset()));
}

namespace {
// The calling thread's spare parameter list: its capacity outlives the frame it was read for.
thread_local std::vector<platform::Boxed> t_spareParameters;
}  // namespace

std::vector<platform::Boxed> RpcFrame::TakeSpareParameters() noexcept {
    // Leaves an empty list behind, so a second frame read on this thread before the first is given
    // back gets a list of its own.
    return std::exchange(t_spareParameters, {});
}

void RpcFrame::KeepSpareParameters(std::vector<platform::Boxed>&& pars) noexcept {
    if (pars.capacity() == 0 || pars.capacity() > kMaxSpareParameters ||
        t_spareParameters.capacity() >= pars.capacity())
        return;
    // Destroys the values now, so the spare list keeps only capacity and holds no parameter alive
    // until the next frame.
    pars.clear();
    t_spareParameters = std::move(pars);
}

std::string RpcFrame::ParameterText(const std::vector<platform::Boxed>& pars) {
    std::string text;
    for (const platform::Boxed& par : pars) {
        text += par.IsNull() ? std::string("[null]") : fmt::format("[{0}]", par.ToString());
    }
    return text;
}

}  // namespace Net::Serialize
