/*
 * Holds the typed frame writer and reader to the behaviour of the boxed ones, in the type-name
 * form and the binder form. The helpers at the top turn one call into bytes by either route and
 * read it back, so that a test can compare the two as hex text. A matching call must give
 * identical bytes and survive the way back; a frame of another shape must be declined by the typed
 * reader and still be taken by the boxed one. Refusals must leave the error log empty, since they
 * are an ordinary answer and not a fault.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTestTypes.h"
#include "SegmentTestSupport.h"
#include "framework/client/core/DefaultCodecs.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/Segment2.h"
#include "framework/serialization/TypedFrame.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Decimal.h"

namespace Net::Serialize {
namespace {

using platform::Boxed;
using Share::FuncData;
using Share::RPCModel;
using System::ByteArray;
using System::Segment;
using System::testing::ToHex;
using System::testing::Written;

RPCModel Model(std::string_view func, uint16_t number, std::vector<Boxed> pars) {
    RPCModel model;
    model.func = std::string(func);
    model.methodHash = number;
    model.pars = std::move(pars);
    return model;
}

// A null array becomes an empty vector, so a failed serialization shows up in the callers' checks
// for emptiness instead of being dereferenced.
std::vector<uint8_t> Bytes(const ByteArray& array) {
    return array ? *array : std::vector<uint8_t>{};
}

enum class Form { TypeName, Binder };

// The boxed writer's bytes of the call, in the form.
template <class... A>
std::vector<uint8_t> BoxedBytes(Form form, std::string_view func, uint16_t number, const A&... args) {
    // Each argument is boxed as its own C++ type, so int32_t{1} and int64_t{1} make different
    // frames. Tests must therefore spell out the widths.
    const RPCModel model = Model(func, number, {Boxed::From(args)...});
    return form == Form::TypeName ? Bytes(NetConvert::Serialize(model))
                                  : NetConvertFast2::SerializeModel(model);
}

// The segment type is a parameter so that the same call can also be written to a packed segment;
// without it the plain Segment is used.
template <class S = Segment, class... A>
std::vector<uint8_t> TypedBytes(Form form, std::string_view func, uint16_t number, const A&... args) {
    // 1 << 17 is 131072 bytes, far more than the frames written through this helper need.
    S segment(System::NewByteArray(1 << 17), false);
    if (form == Form::TypeName) {
        TypedFrame::WriteTypeName(segment, func, number, args...);
    } else {
        TypedFrame::WriteBinder(segment, func, number, args...);
    }
    return Written(segment);
}

// The head and the arguments are filled in place. False says that the frame does not have exactly
// this shape, and the caller may then turn to the boxed reader.
template <class... A>
bool TypedRead(Form form, const std::vector<uint8_t>& bytes, CallHead& head, A&... args) {
    Segment segment(System::NewByteArray(bytes), false);
    return form == Form::TypeName ? TypedFrame::ReadTypeName(segment, head, args...)
                                  : TypedFrame::ReadBinder(segment, head, args...);
}

FuncData BoxedRead(Form form, const std::vector<uint8_t>& bytes) {
    ByteArray array = System::NewByteArray(bytes);
    if (form == Form::TypeName) return NetConvert::Deserialize(array);
    Segment segment(array, 0, static_cast<int32_t>(bytes.size()), false);
    return NetConvertFast2::DeserializeModel(segment, false);
}

class TypedFrameTest : public ::testing::Test {
protected:
    void SetUp() override { FrameTest::RegisterTypes(); }

    // In both forms: the typed writer gives the boxed writer's bytes; the typed reader takes them back
    // into fresh variables, which write the same bytes again; the boxed reader reads the typed bytes.
    template <class... A>
    void CheckCall(std::string_view func, uint16_t number, const A&... args) {
        // Both forms go through the same steps, with the boxed bytes as the reference for the
        // typed ones.
        for (Form form : {Form::TypeName, Form::Binder}) {
            SCOPED_TRACE(::testing::Message() << (form == Form::TypeName ? "type-name " : "binder ") << func
                                              << " " << number << " (" << sizeof...(A) << " arguments)");
            const std::vector<uint8_t> boxed = BoxedBytes(form, func, number, args...);
            ASSERT_FALSE(boxed.empty());
            const std::vector<uint8_t> typed = TypedBytes(form, func, number, args...);
            EXPECT_EQ(ToHex(typed), ToHex(boxed));

            // Starts with values no call here uses. A frame without a name or without a number
            // must still overwrite them: for CheckCall("", 286, ...) a surviving "stale name"
            // would fail the comparison below.
            CallHead head{"stale name", 9};
            std::tuple<A...> read;
            const bool ok =
                std::apply([&](auto&... out) { return TypedRead(form, boxed, head, out...); }, read);
            ASSERT_TRUE(ok);
            EXPECT_EQ(head.name, func);
            EXPECT_EQ(head.number, number);
            // The values read are compared by writing them again. This needs no equality operator
            // on the argument types and compares floating-point values by their encoding instead
            // of by ==.
            const std::vector<uint8_t> again =
                std::apply([&](const auto&... in) { return TypedBytes(form, func, number, in...); }, read);
            EXPECT_EQ(ToHex(again), ToHex(boxed));

            // The opposite direction: the boxed reader has to find no error in typed bytes and the
            // same number of arguments.
            const FuncData data = BoxedRead(form, typed);
            EXPECT_FALSE(data.error);
            EXPECT_EQ(data.pars.size(), sizeof...(A));
        }
        EXPECT_TRUE(log.Get().empty()) << log.All();
    }

    // The framework builds a new fixture for each test, so messages of one test do not reach the
    // check of another.
    FrameTest::ErrorLog log;
};

TEST_F(TypedFrameTest, SameBytesAsTheBoxedWritersForEveryKind) {
    const std::string device = "c2f3e1d0-9b8a-4c7d-8e6f-5a4b3c2d1e0f";
    // The login request as the client sends it.
    CheckCall("", 286, device, std::string("1.0.12"), int32_t{5}, int64_t{1234567890123}, 3.5f);
    // Every kind, at zero and at its extremes; texts empty, ASCII, Chinese.
    CheckCall("", 7, uint8_t{0}, int8_t{0}, false, int16_t{0}, uint16_t{0}, char16_t{0}, int32_t{0},
              uint32_t{0}, int64_t{0}, uint64_t{0}, 0.0f, 0.0, std::string(), platform::DateTime(),
              platform::Decimal());
    // The far ends of the ranges, where a sign or a width handled wrongly would show: the signed
    // minimums have no positive counterpart of the same size, and the unsigned maximums have each
    // bit set. The text mixes three-byte characters with ASCII, so its byte length differs from
    // its character count.
    CheckCall("", 65535, uint8_t{255}, int8_t{-128}, true, int16_t{-32768}, uint16_t{65535}, char16_t{0x4E2D},
              std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(),
              std::numeric_limits<int64_t>::min(), std::numeric_limits<uint64_t>::max(), -1.5e30f, 2.5e-300,
              std::string("玩家Ashgrove"), platform::DateTime(638000000000000000LL),
              platform::Decimal(-12345));
    // Heads: name and number, name only, neither; no arguments, one argument.
    CheckCall("Login", 3, int32_t{-1});
    // A name without number or arguments: the argument pack is empty, and the frame consists of
    // its head alone.
    CheckCall("Ping", 0);
    // 300 is more than a single byte can count, so the length of the text cannot be stored in one
    // byte.
    CheckCall("", 0, std::string(300, 'x'));
}

// In the broken text C3 opens a two-byte sequence which 28 does not continue, and FF occurs
// nowhere in UTF-8. U+FFFD itself takes three bytes, so the length sent is not the length of the
// input; the int32 that follows shows that the next argument still lands where the boxed writer
// puts it.
TEST_F(TypedFrameTest, IllFormedTextAndPackedSegmentsWriteTheBoxedBytes) {
    // Ill-formed UTF-8 goes out with U+FFFD in place, as the boxed writer sends it.
    const std::string broken("ab\xC3\x28\xFF", 5);
    for (Form form : {Form::TypeName, Form::Binder})
        EXPECT_EQ(ToHex(TypedBytes(form, "", 1, broken, int32_t{2})),
                  ToHex(BoxedBytes(form, "", 1, broken, int32_t{2})));

    // A packed segment writes names and values in its own forms, as the boxed frame writer's steps
    // do on the same kind of segment.
    System::Segment2 boxed(System::NewByteArray(256), false);
    // The expected frame is built by hand in the order of the type-name form: the head, then for
    // each argument its type's full name followed by its value.
    RpcFrame::WriteHead(boxed, "Go", 286);
    for (const Boxed& par : {Boxed::From(std::string("abc")), Boxed::From(int64_t{-7})}) {
        boxed.Write(par.Type()->FullName());
        NetConvertBinary::WriteObject(boxed, par.Type(), par, false, true);
    }
    EXPECT_EQ(ToHex(TypedBytes<System::Segment2>(Form::TypeName, "Go", 286, std::string("abc"), int64_t{-7})),
              ToHex(Written(boxed)));
    EXPECT_TRUE(log.Get().empty()) << log.All();
}

// Being declined is the signal to fall back to the boxed reader. So two things are checked for
// each frame: the typed reader says false without logging, and the boxed reader takes the same
// bytes without error.
TEST_F(TypedFrameTest, OtherShapesAreLeftToTheBoxedReader) {
    // Frames of another shape than (int32, string); the boxed reader takes each of them.
    struct Case {
        const char* what;
        Form form;
        std::vector<uint8_t> frame;
    };
    // The frames miss the expected shape in different ways. The int64 case holds 1, which would
    // fit an int32, yet is declined because the type differs; the swapped case has the right
    // number of arguments with the wrong type in each place.
    const std::vector<Case> cases = {
        {"a null argument", Form::TypeName,
         Bytes(NetConvert::Serialize(Model("", 5, {Boxed(), Boxed::From(std::string("a"))})))},
        {"one argument fewer", Form::TypeName, BoxedBytes(Form::TypeName, "", 5, int32_t{1})},
        {"one argument more", Form::TypeName,
         BoxedBytes(Form::TypeName, "", 5, int32_t{1}, std::string("a"), 2.0)},
        {"another integer width", Form::TypeName,
         BoxedBytes(Form::TypeName, "", 5, int64_t{1}, std::string("a"))},
        {"a null argument", Form::Binder,
         NetConvertFast2::SerializeModel(Model("", 5, {Boxed(), Boxed::From(std::string("a"))}))},
        {"arguments swapped", Form::Binder, BoxedBytes(Form::Binder, "", 5, std::string("a"), int32_t{1})},
        {"one argument fewer", Form::Binder, BoxedBytes(Form::Binder, "", 5, int32_t{1})},
        {"one argument more", Form::Binder,
         BoxedBytes(Form::Binder, "", 5, int32_t{1}, std::string("a"), true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty frame would be refused as well, but for the wrong reason.
        ASSERT_FALSE(c.frame.empty());
        CallHead head;
        int32_t number = 0;
        std::string text;
        EXPECT_FALSE(TypedRead(c.form, c.frame, head, number, text));
        // Shows that the frame itself is sound, so the refusal above comes from its shape alone.
        EXPECT_FALSE(BoxedRead(c.form, c.frame).error);
    }
    EXPECT_TRUE(log.Get().empty()) << log.All();
}

TEST_F(TypedFrameTest, CutAndCorruptFramesAreRefusedQuietly) {
    for (Form form : {Form::TypeName, Form::Binder}) {
        // 70000 is 0x011170 and needs three bytes, so some cuts fall inside the number and not
        // just between the fields.
        const std::vector<uint8_t> whole =
            TypedBytes(form, "Login", 286, std::string("device"), int32_t{70000});
        // Every cut short of the whole frame is refused; nothing is read past the frame's end.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            ByteArray padded = System::NewByteArray(whole);  // the rest of the array still holds the frame
            // The segment ends at the cut while the array behind it goes on with the right bytes.
            // A reader that checked against the array's size instead of the segment's end would
            // succeed here and fail the test.
            Segment segment(padded, 0, static_cast<int32_t>(cut), false);
            CallHead head;
            std::string device;
            int32_t value = 0;
            EXPECT_FALSE(form == Form::TypeName ? TypedFrame::ReadTypeName(segment, head, device, value)
                                                : TypedFrame::ReadBinder(segment, head, device, value));
        }
    }
    // A range outside the buffer.
    CallHead head;
    int32_t value = 0;
    // The range claims two bytes of an array that has one.
    EXPECT_FALSE(TypedFrame::ReadTypeName(System::NewByteArray({0x00}), 0, 2, head, value));
    // A null array is refused even when the range asked of it is empty.
    EXPECT_FALSE(TypedFrame::ReadTypeName(nullptr, 0, 0, head, value));
    EXPECT_TRUE(log.Get().empty()) << log.All();
}

TEST_F(TypedFrameTest, ReadsIntoAReusedRecordAndTakesAClearPresenceBitAsTheDefault) {
    // A clear presence bit: the boxed reader gives the default value, and so does the typed one.
    Segment built(System::NewByteArray(256), false);
    TypedFrame::WriteTypeName(built, "", 9, int32_t{42}, std::string("text"));
    std::vector<uint8_t> frame = Written(built);
    const size_t presence = 3 + 3 + TypedFrame::NameOf<int32_t>().size();  // head 02 + number, then the name
    // Pins the layout the offset was worked out from. For a name of 12 characters, such as
    // System.Int32, the presence byte is at 3 + 3 + 12 = 18; if the layout changes, the test stops
    // here instead of patching some other byte.
    ASSERT_EQ(frame[presence], 0x01);
    frame[presence] = 0x00;
    // A clear presence bit means that no value follows, so the two value bytes have to go as well.
    // Left in place, they would be taken for the start of the next argument.
    frame.erase(frame.begin() + static_cast<std::ptrdiff_t>(presence) + 1,
                frame.begin() + static_cast<std::ptrdiff_t>(presence) + 3);  // the value 01 2A
    const FuncData boxed = BoxedRead(Form::TypeName, frame);
    ASSERT_FALSE(boxed.error);
    ASSERT_EQ(boxed.pars.size(), 2u);
    EXPECT_EQ(boxed.pars[0].Get<int32_t>(), 0);

    CallHead head;
    // Neither the 42 first written nor the default 0, so the 0 found afterwards must have been
    // stored by the reader.
    int32_t number = 5;
    // Longer than the small buffer string implementations keep inside the object, so the text has
    // storage on the heap whose address can be followed.
    std::string text(64, 'z');
    ASSERT_TRUE(TypedRead(Form::TypeName, frame, head, number, text));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(text, "text");

    // The default codec's typed face reads the same frame, reusing the record's storage.
    const char* storage = text.data();
    // Taken from the segment again: only the copy in frame was patched, so here the number is
    // still 42.
    const ByteArray array = System::NewByteArray(Written(built));
    ASSERT_TRUE(
        Share::DefaultCodecs::ReadRpc(array, 0, static_cast<int32_t>(array->size()), head, number, text));
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "text");
    // The same address as before the read: the four characters were assigned into the existing
    // storage, without a new allocation.
    EXPECT_EQ(text.data(), storage);
    EXPECT_EQ(head.number, 9);
}

TEST_F(TypedFrameTest, AFailedWriteLeavesTheEarlierBytes) {
    Segment segment(System::NewByteArray(1 << 17), false);
    // Stands for bytes that are already in the segment when the call is written; a failed write
    // must not disturb them.
    segment.Write(int32_t{77});
    const int32_t before = segment.Position();
    // The text would fit the 131072 bytes of the buffer, so the failure is not one of room. The
    // arguments before it are valid, and still the position must return to where the call began,
    // so that no half-written frame is left for the next write to follow.
    EXPECT_ANY_THROW(Share::DefaultCodecs::WriteRpc(segment, "", 1, int32_t{1}, std::string(70000, 'x')));
    EXPECT_EQ(segment.Position(), before);
    // The binder indices are those the registry gives the built-in kinds.
    EXPECT_EQ(TypedFrame::BinderIndexOf<std::string>(),
              NetConvertFast2::TypeToIndex(platform::RequireTypeOf<std::string>()));
    EXPECT_EQ(TypedFrame::BinderIndexOf<double>(),
              NetConvertFast2::TypeToIndex(platform::RequireTypeOf<double>()));
}

}  // namespace
}  // namespace Net::Serialize
