/*
 * Feeds JSON texts and files to the store settings parser and loader and checks what comes back. A
 * good text gives settings with defaults filled in, a bad one gives no settings and an error that
 * points at the field. Several bad texts are cut from or added to one valid text, so that a single
 * entry is wrong. Neither an error nor the output of Describe may repeat the configured values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/TemporaryFolder.h"
#include "platform/store/StoreSettings.h"

namespace platform::store {
namespace {

// Dummy values of the right shapes; no real ids or keys are kept in the repository.
const std::string kValid = R"({
  "clientId": "abcdefghij01234567",
  "clientToken": "DUMMYTOKENdummytokenDUMMYTOKENdummytoken",
  "serverUrl": "https://backend.example.invalid",
  "noticeBoardUrl": "https://notice.example.invalid",
  "ad": {"mediaId": 1000001, "mediaKey": "DUMMYKEY", "rewardPlacementId": 2000002, "debugLog": false}
})";

// The region, media name and channel are not in kValid, so those three checks pin the defaults;
// the debug flag is given there as false.
TEST(StoreSettingsTest, ReadsAValidFileWithItsDefaults) {
    std::string error;
    auto settings = ParseStoreSettings(kValid, &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->clientId, "abcdefghij01234567");
    EXPECT_EQ(settings->adMediaId, 1000001);
    EXPECT_EQ(settings->adRewardPlacementId, 2000002);
    EXPECT_EQ(settings->region, "CN");
    EXPECT_EQ(settings->adMediaName, "Vellmoor");
    EXPECT_EQ(settings->adChannel, "taptap2");
    EXPECT_FALSE(settings->adDebugLog);
}

TEST(StoreSettingsTest, RefusesBadFilesNamingTheFieldButNeverAValue) {
    // Cuts one key and its value out of kValid. The search for the end stops at the first comma or
    // closing brace after the colon, so it suits only plain values that contain neither, not the
    // nested 'ad'. The comma goes too, which keeps the rest valid JSON and leaves the absent field
    // as the one thing to report.
    auto without = [](const std::string& field) {
        std::string text = kValid;
        const size_t at = text.find("\"" + field + "\"");
        const size_t end = text.find_first_of(",}", text.find(':', at));
        text.erase(at, end - at + (text[end] == ',' ? 1 : 0));
        return text;
    };
    struct Case {
        std::string text;
        std::string expected;
    };
    // Some texts lack several fields but expect one name, so the order of checks counts: a
    // clientId of 5 is reported before the absent clientToken. The last mediaId is 2^64 - 1, too
    // large for a signed 64-bit integer. The blank text is one byte over the limit and not JSON
    // either, and the size is what must be reported.
    const std::vector<Case> cases = {
        {"", "not valid JSON"},
        {"{\"clientId\": \"DUMMYTOKENdummy", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {without("clientToken"), "'clientToken' is missing"},
        {without("mediaKey"), "'mediaKey' is missing"},
        {R"({"clientId": 5})", "'clientId' must be a non-empty text"},
        {R"({"clientId": "", "clientToken": "t"})", "'clientId' must be a non-empty text"},
        {R"({"clientId": "a", "clientToken": "t", "serverUrl": "s", "noticeBoardUrl": "n"})", "'ad' must be"},
        {R"({"clientId": "a", "clientToken": "t", "serverUrl": "s", "noticeBoardUrl": "n",
             "ad": {"mediaId": -4}})",
         "'mediaId' must be a positive integer"},
        {R"({"clientId": "a", "clientToken": "t", "serverUrl": "s", "noticeBoardUrl": "n",
             "ad": {"mediaId": 1.5}})",
         "'mediaId' must be a positive integer"},
        {R"({"clientId": "a", "clientToken": "t", "serverUrl": "s", "noticeBoardUrl": "n",
             "ad": {"mediaId": 18446744073709551615}})",
         "'mediaId' must be a positive integer"},
        {std::string(kMaxStoreSettingsBytes + 1, ' '), "larger than"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseStoreSettings(c.text, &error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The token and the media key in kValid, and the truncated text above, contain DUMMY, so
        // an error that quoted its input would fail here.
        EXPECT_EQ(error.find("DUMMY"), std::string::npos) << error;
    }
}

TEST(StoreSettingsTest, DescribeShowsOnlyWhetherEachSecretIsSet) {
    auto settings = ParseStoreSettings(kValid);
    ASSERT_TRUE(settings);
    const std::string text = settings->Describe();
    // The dummy token has 40 characters: its length may be shown, its text may not.
    EXPECT_NE(text.find("clientToken=set(40)"), std::string::npos) << text;
    for (const std::string& secret : {settings->clientId, settings->clientToken, settings->adMediaKey,
                                      std::to_string(settings->adMediaId)}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

TEST(StoreSettingsTest, TheCommittedExampleReadsWithTheSupportGroupAndServers) {
    std::string error;
    auto settings = LoadStoreSettings(TESSERA_STORE_SETTINGS_EXAMPLE, &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_FALSE(settings->supportGroupNumber.empty());
    EXPECT_FALSE(settings->supportGroupLink.empty());
    EXPECT_EQ(settings->serverHosts.size(), 3u);
    EXPECT_EQ(settings->serverType, 0);
    EXPECT_EQ(settings->serverChoices.size(), 2u);
    const std::string text = settings->Describe();
    // An empty value would be found at position 0 and fail, so this loop depends on the filled
    // values checked above.
    for (const std::string& value : {settings->supportGroupNumber, settings->supportGroupLink,
                                     settings->serverHosts[1], settings->serverChoices[1]}) {
        EXPECT_EQ(text.find(value), std::string::npos) << text;
    }
}

TEST(StoreSettingsTest, RefusesBadSupportAndServerEntries) {
    // Drops only the outermost closing brace, so that each case can append one more entry and
    // close the object again.
    const std::string head = kValid.substr(0, kValid.rfind('}'));
    std::string many;
    // With the limit of 16 that the message names, this makes 16 hosts, and the case below adds
    // the one that is too many.
    for (size_t i = 0; i < kMaxServerHosts; ++i) many += R"("h", )";
    const struct {
        std::string extra;
        std::string expected;
    } cases[] = {
        {R"("support": 5)", "'support' must be an object"},
        {R"("support": {"groupNumber": 12345})", "'groupNumber' must be a non-empty text"},
        {R"("servers": [])", "'servers' must be an object"},
        {R"("servers": {"hosts": "h"})", "'hosts' must be a list"},
        {R"("servers": {"hosts": ["h", ""]})", "'hosts' must hold non-empty texts"},
        {R"("servers": {"choices": [1]})", "'choices' must hold non-empty texts"},
        {R"("servers": {"hosts": ["h"], "type": 1})", "'type' must index 'hosts'"},
        {R"("servers": {"type": 0})", "'type' must index 'hosts'"},
        {R"("servers": {"hosts": [)" + many + R"("h"]})", "at most 16 hosts"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseStoreSettings(head + ", " + c.extra + "}", &error)) << c.extra;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.extra << ": " << error;
    }
}

TEST(StoreSettingsTest, LoadsFromTheFileOutsideTheRepository) {
    // Clears the variable for the whole process, so a value set in the surrounding shell cannot
    // influence the test.
    unsetenv("TESSERA_STORE_SETTINGS");
    TemporaryFolder folder("tessera-store");
    const auto path = StoreSettingsPath(folder.Path());
    EXPECT_EQ(path.filename(), "store_settings.json");
    std::string error;
    EXPECT_FALSE(LoadStoreSettings(path, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next load.
    std::ofstream(path) << kValid;
    EXPECT_TRUE(LoadStoreSettings(path, &error)) << error;
}

}  // namespace
}  // namespace platform::store
