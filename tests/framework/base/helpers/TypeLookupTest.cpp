/*
 * Looks up types by their printed names through TypeLookup and checks the returned TypeInfo, the
 * logged error lines and the growth of its two caches, one for found types and one for failed
 * names. A generic name not registered as a whole is split into its definition and arguments,
 * which are looked up in turn. Failures end either in null with log lines or in an exception,
 * depending on whether a piece is unknown or the pieces do not form a registered type. Take()
 * hands over the lines gathered so far, so its position decides which lookups an expectation
 * covers.
 */
#include "framework/base/helpers/TypeLookup.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "tests/framework/base/helpers/LogCapture.h"
#include "tests/framework/base/helpers/LookupTestTypes.h"

namespace Net::Helper {
namespace {

using platform::TypeInfo;
using platform::TypeOf;

// The expected lines are compared as whole strings, so this text must match the logged message
// byte for byte.
std::string Line(const std::string& name) {
    return "找不到类型:" + name +
           ", 类型太复杂时需要使用 AssemblyHelper.AddFindType(type) 标记后面要查找的类";
}

// googletest builds a new fixture for each test, so the caches and captured lines start afresh,
// while the registry is shared and keeps what earlier tests registered.
class TypeLookupTest : public ::testing::Test {
protected:
    // Runs before each test on the same registry, so the registration has to tolerate being
    // repeated.
    void SetUp() override { LookupDemo::RegisterLookupTypes(); }

    // Must stay declared before lookup, whose initializer uses it; members are initialized in
    // declaration order.
    platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
    TypeLookup lookup{registry};
    ErrorLines errors;
};

TEST_F(TypeLookupTest, RegisteredPrintedNamesResolveAndAreCached) {
    struct Case {
        const char* name;
        const TypeInfo* type;
    };
    const Case cases[] = {
        {"System.Int32", TypeOf<int32_t>()},
        {"LookupDemo.Item", TypeOf<LookupDemo::Item>()},
        {"LookupDemo.Outer+Inner", TypeOf<LookupDemo::Outer::Inner>()},
        {"LookupDemo.Item[]", TypeOf<std::vector<std::shared_ptr<LookupDemo::Item>>>()},
        {"System.Int32[]", TypeOf<std::vector<int32_t>>()},
        {"LookupDemo.Pair`2", registry.FindByName("LookupDemo.Pair`2")},
        {"System.Collections.Generic.List`1[LookupDemo.Item]",
         TypeOf<platform::List<std::shared_ptr<LookupDemo::Item>>>()},
        {"System.Collections.Generic.Dictionary`2[System.Int32,System.String]",
         TypeOf<std::map<int32_t, std::string>>()},
        {"LookupDemo.Pair`2[LookupDemo.Item,System.Int32[]]",
         TypeOf<LookupDemo::Pair<std::shared_ptr<LookupDemo::Item>, std::vector<int32_t>>>()},
        // One parameter: the whole rest is the argument, inner commas included.
        {"System.Collections.Generic.List`1[System.Collections.Generic.Dictionary`2[System.Int32,System."
         "String]]",
         TypeOf<platform::List<std::map<int32_t, std::string>>>()},
        // Registered as a whole, so found by its printed name although its argument holds a comma.
        {"System.Collections.Generic.Dictionary`2[System.Collections.Generic.Dictionary`2[System.Int32,"
         "System.String],System.Int32]",
         TypeOf<std::map<std::map<int32_t, std::string>, int32_t>>()},
    };
    for (const Case& c : cases) {
        // Without this check, a type missing from the registry would make a failed lookup look
        // like a match.
        ASSERT_NE(c.type, nullptr) << c.name;
        EXPECT_EQ(lookup.GetType(c.name), c.type) << c.name;
        EXPECT_EQ(c.type->FullName(), c.name);
    }
    const size_t cached = lookup.TypeDictCount();
    // One entry per case means the registered generics were found whole: a piece such as the bare
    // List`1 definition, which is not among the cases, added nothing.
    EXPECT_EQ(cached, std::size(cases));
    // The second pass is answered from the cache, so the count must not move.
    for (const Case& c : cases) EXPECT_EQ(lookup.GetType(c.name), c.type) << c.name;
    EXPECT_EQ(lookup.TypeDictCount(), cached);
    EXPECT_TRUE(errors.Take().empty());
}

TEST_F(TypeLookupTest, UnknownPlainNameIsRememberedAsFailure) {
    // The first call fails in the registry and the second in the negative cache. Both log, which
    // gives the two equal lines below.
    EXPECT_EQ(lookup.GetType("LookupDemoAfter.Late"), nullptr);
    EXPECT_TRUE(lookup.IsNotType("LookupDemoAfter.Late"));
    EXPECT_EQ(lookup.GetType("LookupDemoAfter.Late"), nullptr);
    EXPECT_EQ(errors.Take(),
              (std::vector<std::string>{Line("LookupDemoAfter.Late"), Line("LookupDemoAfter.Late")}));

    // A type registered after its name failed stays unfound by this cache, until AddFindType marks it.
    struct Late {};
    static std::once_flag once;
    // The registry outlives this test, so the type is registered once per process.
    std::call_once(once, [] {
        platform::TypeBuilder<Late>::Class(
            platform::TypeRegistry::Instance().GetOrAddModule("LookupDemoAfter"), "LookupDemoAfter.Late")
            .Done();
    });
    const TypeInfo* late = registry.FindByName("LookupDemoAfter.Late");
    ASSERT_NE(late, nullptr);
    // The remembered failure wins over the registry, although the type can now be found there; a
    // new TypeLookup with empty caches finds it.
    EXPECT_EQ(lookup.GetType("LookupDemoAfter.Late"), nullptr);
    EXPECT_EQ(TypeLookup(registry).GetType("LookupDemoAfter.Late"), late);
    lookup.AddFindType(late);
    EXPECT_EQ(lookup.GetType("LookupDemoAfter.Late"), late);
    // The line comes from the one lookup that still failed after the registration; the lookups
    // that succeeded logged nothing.
    EXPECT_EQ(errors.Take().size(), 1u);
    EXPECT_THROW(lookup.AddFindType(nullptr), platform::NullReferenceException);
}

TEST_F(TypeLookupTest, FailedGenericNamesLogTheInnerLineFirst) {
    struct Case {
        std::string name;
        // In logging order. For List`1[LookupDemo.Nope] the definition resolves, the argument
        // fails and logs its own name, and then the enclosing name logs as well.
        std::vector<std::string> lines;
    };
    const std::string list = "System.Collections.Generic.List`1";
    const std::string dictionary = "System.Collections.Generic.Dictionary`2";
    const Case cases[] = {
        {list + "[LookupDemo.Nope]", {Line("LookupDemo.Nope"), Line(list + "[LookupDemo.Nope]")}},
        {"LookupDemo.Nope`1[System.Int32]",
         {Line("LookupDemo.Nope`1"), Line("LookupDemo.Nope`1[System.Int32]")}},
        // The pieces are not trimmed.
        {dictionary + "[System.Int32, System.String]",
         {Line(" System.String"), Line(dictionary + "[System.Int32, System.String]")}},
        // The first failing piece ends the lookup.
        {dictionary + "[A.B,C.D]", {Line("A.B"), Line(dictionary + "[A.B,C.D]")}},
        {list + "[" + list + "[LookupDemo.Nope]]",
         {Line("LookupDemo.Nope"), Line(list + "[LookupDemo.Nope]"),
          Line(list + "[" + list + "[LookupDemo.Nope]]")}},
    };
    for (const Case& c : cases) {
        for (int call = 0; call < 2; call++) {
            // Generic names never enter the negative cache: each call works through them again.
            EXPECT_EQ(lookup.GetType(c.name), nullptr) << c.name;
            // On the second call the inner plain name can come from the negative cache, but it
            // logs the same line, so both calls yield the same list.
            EXPECT_EQ(errors.Take(), c.lines) << c.name;
        }
        EXPECT_FALSE(lookup.IsNotType(c.name));
    }
}

TEST_F(TypeLookupTest, GenericPiecesWithoutARegisteredInstanceRaise) {
    const std::string dictionary = "System.Collections.Generic.Dictionary`2";
    const std::string cases[] = {
        // Both pieces resolve, but List<Point> was never registered.
        "System.Collections.Generic.List`1[LookupDemo.Point]",
        // Wrong argument count.
        dictionary + "[System.Int32]",
        dictionary + "[System.Int32,System.String,System.Int32]",
        // A two-parameter argument of a two-parameter definition is cut inside its brackets: the first
        // piece reads as a one-argument dictionary.
        dictionary + "[" + dictionary + "[System.Int32,System.String],System.String]",
        // Not a generic definition.
        "System.Int32[System.Int32]",
    };
    for (const std::string& name : cases) {
        // Taken anew for each name because earlier names leave pieces behind. The allowance of
        // three below covers a definition and two arguments, such as Dictionary`2, System.Int32
        // and System.String.
        const size_t cached = lookup.TypeDictCount();
        EXPECT_THROW(lookup.GetType(name), platform::Exception) << name;
        // The repeat shows that the first failure left nothing behind that changes the answer.
        EXPECT_THROW(lookup.GetType(name), platform::Exception) << name;
        EXPECT_FALSE(lookup.IsNotType(name));
        // The pieces may be cached; the failed name is not.
        EXPECT_LE(lookup.TypeDictCount(), cached + 3) << name;
    }
    EXPECT_THROW(lookup.GetType("System.Collections.Generic.List`1[LookupDemo.Point]"),
                 platform::ArgumentException);
    // These failures are reported by the exception alone, without a log line.
    EXPECT_TRUE(errors.Take().empty());
}

TEST_F(TypeLookupTest, TextAfterTheClosingBracketIsCutAndNotCached) {
    const TypeInfo* listOfInt = TypeOf<platform::List<int32_t>>();
    EXPECT_EQ(lookup.GetType("System.Collections.Generic.List`1[System.Int32]"), listOfInt);
    // The first variant caches its pieces under their printed names.
    EXPECT_EQ(lookup.GetType("System.Collections.Generic.List`1[System.Int32]]"), listOfInt);
    // Measured after the first variant, so the definition and the argument are already counted.
    const size_t cached = lookup.TypeDictCount();
    for (int i = 0; i < 50; i++) {
        // Each variant is a new string for the same type, for instance one ending in ]]7. Caching
        // under the given text would add 50 entries.
        const std::string variant = "System.Collections.Generic.List`1[System.Int32]]" + std::to_string(i);
        EXPECT_EQ(lookup.GetType(variant), listOfInt) << variant;
    }
    // Variants a peer invents do not grow the cache.
    EXPECT_EQ(lookup.TypeDictCount(), cached);
    EXPECT_TRUE(errors.Take().empty());
}

TEST_F(TypeLookupTest, DeeplyNestedNamesFailWithoutDeepRecursion) {
    const std::string list = "System.Collections.Generic.List`1[";
    std::string shallow = "System.Int32";
    std::string deep = "System.Int32";
    for (int i = 0; i < 2; i++) shallow = list + shallow + "]";
    // About as long as a text field of a received message may be.
    constexpr int kLevels = 1800;
    // The openings are written first and the closings in one go, which avoids copying the whole
    // string at each level. With 34 characters per opening the name has 1800 * 35 + 12 = 63012
    // characters.
    deep.clear();
    for (int i = 0; i < kLevels; i++) deep += list;
    deep += "System.Int32" + std::string(kLevels, ']');
    // Not registered as a whole, so read through the generic path (List<List<int>> is not registered).
    EXPECT_THROW(lookup.GetType(shallow), platform::ArgumentException);
    // Past the depth limit the lookup gives up with null, unlike the shallow name, whose pieces
    // resolve and which therefore raises.
    EXPECT_EQ(lookup.GetType(deep), nullptr);
    // The line count stands in for the recursion depth, since each failing level logs its own name
    // on the way out.
    EXPECT_LE(errors.Take().size(), static_cast<size_t>(TypeLookup::MaxGenericDepth) + 1);
}

TEST_F(TypeLookupTest, NegativeCacheIsBounded) {
    // The second argument caps the number of remembered failures.
    TypeLookup small(registry, 8);
    for (int i = 0; i < 100; i++) EXPECT_EQ(small.GetType("Invented.Name" + std::to_string(i)), nullptr);
    EXPECT_EQ(small.NotTypesCount(), 8u);
    // The cache keeps the first eight names, Name0 to Name7, and turns later ones away instead of
    // evicting.
    EXPECT_TRUE(small.IsNotType("Invented.Name0"));
    EXPECT_FALSE(small.IsNotType("Invented.Name99"));
    // Names beyond the bound are still answered and logged.
    EXPECT_EQ(small.GetType("Invented.Name99"), nullptr);
    EXPECT_EQ(errors.Take().size(), 101u);
}

TEST_F(TypeLookupTest, LoggedNamesHaveControlCharactersEscaped) {
    EXPECT_EQ(lookup.GetType("Bad\nName\x1b[2J\x7f"), nullptr);
    const std::vector<std::string> lines = errors.Take();
    ASSERT_FALSE(lines.empty());
    // A name with a bracket can log its pieces first, so the full name is expected on the last
    // line.
    EXPECT_EQ(lines.back(), Line("Bad\\x0AName\\x1B[2J\\x7F"));
    for (const std::string& line : lines) {
        // Where plain char is signed, the bytes of the Chinese text are negative and would count
        // as below 0x20 without the cast.
        for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << line;
    }
    EXPECT_EQ(EscapeForLog("a\tb"), "a\\x09b");
    // U+0085 is a control character stored as two bytes above 0x7F, so a check for low bytes alone
    // would let it through.
    EXPECT_EQ(EscapeForLog("next\xC2\x85line"), "next\\u0085line");
    // 0xFF cannot occur in UTF-8; it is replaced by U+FFFD, whose encoding is EF BF BD.
    EXPECT_EQ(EscapeForLog("\xFF"), "\xEF\xBF\xBD");
    EXPECT_EQ(EscapeForLog("类型 Ok.Name"), "类型 Ok.Name");
}

TEST_F(TypeLookupTest, ConcurrentLookupsAgree) {
    // The threads look up 8 * 40 + 1 = 321 different unknown plain names, far more than 64, so the
    // negative cache fills up while they run.
    TypeLookup shared(registry, 64);
    const TypeInfo* item = TypeOf<LookupDemo::Item>();
    const TypeInfo* map = TypeOf<std::map<int32_t, std::string>>();
    const TypeInfo* listOfInt = TypeOf<platform::List<int32_t>>();
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    std::vector<std::thread> threads;
    // Each thread counts in its own element, and the counts are read after the joins, so they need
    // no lock.
    std::vector<int> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; i++) {
                if (shared.GetType("LookupDemo.Item") != item) wrong[t]++;
                if (shared.GetType("System.Collections.Generic.Dictionary`2[System.Int32,System.String]") !=
                    map)
                    wrong[t]++;
                if (shared.GetType("System.Collections.Generic.List`1[System.Int32]]x") != listOfInt)
                    wrong[t]++;
                if (shared.GetType("Unknown.T" + std::to_string(t) + "N" + std::to_string(i % 40)) != nullptr)
                    wrong[t]++;
                if (shared.GetType("System.Collections.Generic.List`1[Unknown.Shared]") != nullptr)
                    wrong[t]++;
                // Mixes writes to the cache of found types into the concurrent reads.
                if (i % 50 == 0) shared.AddFindType(item);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; t++) EXPECT_EQ(wrong[t], 0) << "thread " << t;
    EXPECT_EQ(shared.NotTypesCount(), 64u);
    // Three lines per round: one for the unknown plain name and two for the list, whose argument
    // logs before the whole name. That makes 8 * 300 * 3 = 7200.
    EXPECT_EQ(errors.Take().size(), static_cast<size_t>(kThreads) * kRounds * 3);
}

}  // namespace
}  // namespace Net::Helper
