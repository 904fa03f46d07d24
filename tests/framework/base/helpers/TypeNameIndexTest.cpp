#include "framework/base/helpers/TypeNameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Boxed.h"

namespace Net::Helper {
namespace {

using platform::TypeInfo;
using platform::TypeOf;

// Enough names to grow the table several times; every one stays findable through each growth, a
// replaced entry answers with its new type, and names that only share a prefix or a hash slot miss.
TEST(TypeNameIndexTest, NamesStayFoundAcrossGrowthAndReplacement) {
    TypeNameIndex index;
    const TypeInfo* a = TypeOf<int32_t>();
    const TypeInfo* b = TypeOf<std::string>();
    constexpr int kNames = 500;
    for (int i = 0; i < kNames; ++i) {
        index.TryAdd("Name.Space.Type" + std::to_string(i), i % 2 == 0 ? a : b);
        ASSERT_EQ(index.Find("Name.Space.Type0"), a) << "after " << i;
    }
    EXPECT_EQ(index.Count(), static_cast<size_t>(kNames));
    for (int i = 0; i < kNames; ++i)
        EXPECT_EQ(index.Find("Name.Space.Type" + std::to_string(i)), i % 2 == 0 ? a : b);
    EXPECT_EQ(index.Find("Name.Space.Type"), nullptr);
    EXPECT_EQ(index.Find("Name.Space.Type5000"), nullptr);
    EXPECT_EQ(index.Find(""), nullptr);

    index.TryAdd("Name.Space.Type1", a);  // present: left as it is
    EXPECT_EQ(index.Find("Name.Space.Type1"), b);
    index.Set("Name.Space.Type1", a);
    EXPECT_EQ(index.Find("Name.Space.Type1"), a);
    index.Set("Fresh", b);
    EXPECT_EQ(index.Find("Fresh"), b);
    EXPECT_EQ(index.Count(), static_cast<size_t>(kNames) + 1);
}

// Readers run while one writer grows the table: a name added before a reader started is always found.
TEST(TypeNameIndexTest, ReadersNeverMissANamePublishedBeforeThem) {
    TypeNameIndex index;
    const TypeInfo* type = TypeOf<int64_t>();
    index.TryAdd("Early", type);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                if (index.Find("Early") != type) wrong++;
            }
        });
    }
    for (int i = 0; i < 2000; ++i) index.TryAdd("Late" + std::to_string(i), type);
    done = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace Net::Helper
