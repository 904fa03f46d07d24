// JSON message model: arguments as type name and JSON text, and reading them back by type name.

#include <gtest/gtest.h>

#include <string>

#include "framework/base/math/Vector3.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/client/model/JsonValueMapper.h"
#include "framework/client/model/MessageModel.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Exceptions.h"

namespace {

using Net::Share::JsonValue;
using Net::Share::MessageModel;
using Net::Share::Parameter;
using platform::Boxed;

class JsonMessageModelTest : public ::testing::Test {
protected:
    // Runs once before this suite's first test, not before each one, so a test can name types such
    // as "Net.Vector3" without registering them itself.
    static void SetUpTestSuite() { Net::Share::RegisterShareTypes(); }

    // Builds the model by hand instead of through the constructor that encodes values, so a test
    // can supply text no encoder would produce. The list is an optional holding optional entries:
    // the bare emplace() has to create it first, because reaching into an empty optional is
    // undefined.
    static MessageModel WithParameter(std::string typeName, std::string jsonStr) {
        MessageModel model;
        model.pars.emplace();
        model.pars->emplace_back(Parameter(std::move(typeName), std::move(jsonStr)));
        return model;
    }
};

TEST_F(JsonMessageModelTest, ArgumentsTravelAsTypeNameAndJsonAndReadBack) {
    const MessageModel model(Net::Share::NetCmd::CallRpc, "Login",
                             std::vector<Boxed>{Boxed::From(7), nullptr, Boxed::From(std::string("a"))});
    EXPECT_EQ(model.cmd, Net::Share::NetCmd::CallRpc);
    EXPECT_EQ(model.func, "Login");
    ASSERT_TRUE(model.pars.has_value());
    ASSERT_EQ(model.pars->size(), 3u);
    EXPECT_EQ((*model.pars)[0]->typeName, "System.Int32");
    EXPECT_EQ((*model.pars)[0]->jsonStr, "7");
    // A null argument keeps its slot as an empty entry rather than being dropped, so the string
    // after it is still found at index 2.
    EXPECT_FALSE((*model.pars)[1].has_value());
    EXPECT_EQ((*model.pars)[2]->typeName, "System.String");
    // The text is JSON, so the one-letter string becomes three characters, quotes included.
    EXPECT_EQ((*model.pars)[2]->jsonStr, "\"a\"");

    const auto values = model.GetPars();
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 3u);
    EXPECT_EQ((*values)[0].Get<int32_t>(), 7);
    EXPECT_TRUE((*values)[1].IsNull());
    EXPECT_EQ((*values)[2].Get<std::string>(), "a");
}

// An absent list is a state of its own, distinct from an empty one: it stays absent through
// GetPars(), for a default-built model as well.
TEST_F(JsonMessageModelTest, NoArgumentListStaysAbsent) {
    const MessageModel model(Net::Share::NetCmd::CallRpc, "Ping", std::nullopt);
    EXPECT_FALSE(model.pars.has_value());
    EXPECT_FALSE(model.GetPars().has_value());
    EXPECT_FALSE(MessageModel().GetPars().has_value());
}

TEST_F(JsonMessageModelTest, RecordRoundTripsThroughItsPublicMembers) {
    const MessageModel model(0, "Move", std::vector<Boxed>{Boxed::From(Net::Vector3(1, 2.5f, -3))});
    EXPECT_EQ((*model.pars)[0]->typeName, "Net.Vector3");
    // Whole floats keep their ".0" in the text, so 1 is written as 1.0 and -3 as -3.0.
    EXPECT_EQ((*model.pars)[0]->jsonStr, R"({"x":1.0,"y":2.5,"z":-3.0})");
    const auto value = (*model.GetPars())[0].Get<Net::Vector3>();
    EXPECT_EQ(value.x, 1);
    EXPECT_EQ(value.y, 2.5f);
    EXPECT_EQ(value.z, -3);
}

TEST_F(JsonMessageModelTest, UnresolvedTypeNameReadsGenericJson) {
    const auto values = WithParameter("No.Such.Type", R"({"k":[1,"two"]})").GetPars();
    // A name that resolves to no type doesn't fail by itself: the text is still parsed and handed
    // back wrapped in JsonValue. Comparing parsed values rather than strings keeps spacing out of
    // the check.
    ASSERT_TRUE((*values)[0].Is<JsonValue>());
    EXPECT_EQ((*values)[0].Get<JsonValue>().value, nlohmann::json::parse(R"({"k":[1,"two"]})"));
}

struct BadParameter {
    std::string typeName;
    std::string jsonStr;
    platform::ExceptionKind raised;
};

TEST_F(JsonMessageModelTest, PeerTextThatIsMalformedOrDoesNotFitRaises) {
    using platform::ExceptionKind;
    // Format is expected when the text isn't complete JSON, even under an unknown type name.
    // Serialization is expected when it parses but doesn't fit: 2147483648 is one above the int32
    // maximum, and -1 is below a byte's range. The 100000-deep brackets are balanced and so well
    // formed, yet they must end in Serialization rather than exhaust the stack.
    const BadParameter cases[] = {
        {"System.Int32", "{", ExceptionKind::Format},
        {"System.Int32", "", ExceptionKind::Format},
        {"No.Such.Type", "[1,", ExceptionKind::Format},
        {"System.Int32", "\"7\"", ExceptionKind::Serialization},
        {"System.Int32", "null", ExceptionKind::Serialization},
        {"System.Int32", "2147483648", ExceptionKind::Serialization},
        {"System.Byte", "-1", ExceptionKind::Serialization},
        {"System.Boolean", "1", ExceptionKind::Serialization},
        {"System.String", "5", ExceptionKind::Serialization},
        {"Net.Vector3", "[1,2,3]", ExceptionKind::Serialization},
        {"Net.Vector3", R"({"x":"far"})", ExceptionKind::Serialization},
        {"No.Such.Type", std::string(100000, '[') + std::string(100000, ']'), ExceptionKind::Serialization},
        {"System.Int32[]", std::string(100000, '[') + std::string(100000, ']'), ExceptionKind::Serialization},
    };
    for (const BadParameter& bad : cases) {
        // The nested cases are 200000 characters long, so the trace keeps the first 40; substr
        // accepts shorter and empty texts too.
        SCOPED_TRACE(bad.typeName + " " + bad.jsonStr.substr(0, 40));
        try {
            WithParameter(bad.typeName, bad.jsonStr).GetPars();
            // ADD_FAILURE doesn't leave the function, so the remaining cases still run after a
            // miss.
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& error) {
            EXPECT_EQ(error.Kind(), bad.raised);
        }
    }
}

// The same text "null" raises for System.Int32 in the table above, since a value type has no null
// to hold.
TEST_F(JsonMessageModelTest, NullForAReferenceTypeReadsNull) {
    EXPECT_TRUE((*WithParameter("System.String", "null").GetPars())[0].IsNull());
}

}  // namespace
