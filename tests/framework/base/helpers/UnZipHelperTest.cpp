/*
 * Checks that UnZipHelper packs bytes as gzip and restores them, that it reads just the requested
 * slice, and that damaged streams or output past a limit raise. The inputs are literals, repeated
 * text, zeros and seeded random bytes, so a failure can be reproduced. The damaged streams are
 * made by cutting or altering one valid stream, and the last test exchanges files with the
 * system's gzip tool to show that both sides agree on the format.
 */
#include "framework/base/helpers/UnZipHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/TemporaryFolder.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Share {
namespace {

using Bytes = std::vector<uint8_t>;

// The standard fixes the output of mt19937, so a seed gives the same bytes on any platform. Such
// data hardly compresses, in contrast to the repeated text and the zeros.
Bytes RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Unpacks the whole buffer under the default output limit; the size has to fit in int32_t.
Bytes Decompress(const Bytes& data) {
    return UnZipHelper::Decompress(data, 0, static_cast<int32_t>(data.size()));
}

Bytes ReadFile(const std::filesystem::path& path) {
    // Binary mode prevents newline translation, and the stream buffer iterators do not skip
    // whitespace. A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    // The stream is flushed and closed when it goes out of scope, so the file is complete before a
    // gzip process opens it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(UnZipHelperTest, RoundTrips) {
    std::string repeated;
    for (int i = 0; i < 5000; i++) repeated += "Net.Share.UnZipHelper ";
    const Bytes cases[] = {
        {},
        TextBytes("a"),
        TextBytes("中文 text"),
        TextBytes(repeated),
        RandomBytes(100'000, 1),
        Bytes(1 << 20, 0),
    };
    for (const Bytes& data : cases) {
        const Bytes packed = UnZipHelper::Compress(data);
        // Ten bytes of header and eight of trailer are the least a gzip member has, even for empty
        // input.
        ASSERT_GE(packed.size(), 18u);  // header and trailer
        EXPECT_EQ(packed[0], 0x1F);
        EXPECT_EQ(packed[1], 0x8B);
        EXPECT_EQ(packed[2], 8);  // deflate
        EXPECT_EQ(Decompress(packed), data) << data.size();
    }
    // Storing the zeros uncompressed would take more than 1048576 bytes, so this shows that the
    // data is really deflated.
    EXPECT_LT(UnZipHelper::Compress(Bytes(1 << 20, 0)).size(), 5000u);
}

TEST(UnZipHelperTest, DecompressReadsTheGivenSlice) {
    const Bytes data = TextBytes("payload in the middle");
    const Bytes packed = UnZipHelper::Compress(data);
    Bytes framed = TextBytes("head");
    framed.insert(framed.end(), packed.begin(), packed.end());
    framed.insert(framed.end(), {'t', 'a', 'i', 'l'});
    // Index 4 skips the word before the stream, and the count ends right before the word after it;
    // reading on would meet bytes that are not gzip.
    EXPECT_EQ(UnZipHelper::Decompress(framed, 4, static_cast<int32_t>(packed.size())), data);

    EXPECT_THROW(UnZipHelper::Decompress(framed, -1, 4), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(UnZipHelper::Decompress(framed, 0, -1), platform::ArgumentOutOfRangeException);
    const auto size = static_cast<int32_t>(framed.size());
    // The slices are one byte too long, empty but starting past the end, and of full length but
    // shifted by four. They count as plain argument errors, unlike the negative values above.
    for (auto [index, count] : {std::pair{0, size + 1}, std::pair{size + 1, 0}, std::pair{4, size}}) {
        try {
            UnZipHelper::Decompress(framed, index, count);
            ADD_FAILURE() << index << "," << count;
        } catch (const platform::ArgumentException& error) {
            EXPECT_EQ(error.Kind(), platform::ExceptionKind::Argument);
        }
    }
}

TEST(UnZipHelperTest, BadStreamsRaise) {
    const Bytes packed = UnZipHelper::Compress(RandomBytes(10'000, 2));
    Bytes wrongCrc = packed;
    // The trailer holds the CRC and then the length, four bytes each, so this is the first CRC
    // byte.
    wrongCrc[wrongCrc.size() - 8] ^= 0xFF;
    Bytes wrongLength = packed;
    // The length is little-endian, so the last byte is its highest; flipping the lowest bit there
    // turns 10000 into 10000 + 16777216.
    wrongLength[wrongLength.size() - 1] ^= 0x01;
    Bytes trailingJunk = packed;
    // One byte cannot begin another member, so it must not be ignored silently.
    trailingJunk.push_back('x');
    const Bytes cases[] = {
        {},
        TextBytes("plain text, not gzip"),
        Bytes(packed.begin(), packed.begin() + 5),                  // inside the header
        Bytes(packed.begin(), packed.begin() + packed.size() / 2),  // inside the data
        Bytes(packed.begin(), packed.end() - 4),                    // trailer cut
        wrongCrc,
        wrongLength,
        trailingJunk,
    };
    for (const Bytes& data : cases)
        EXPECT_THROW(Decompress(data), platform::InvalidDataException) << data.size();
}

TEST(UnZipHelperTest, OutputLimitStopsDecompressionBombs) {
    const Bytes megabyte(1 << 20, 0);
    const Bytes member = UnZipHelper::Compress(megabyte);
    const auto count = static_cast<int32_t>(member.size());
    EXPECT_EQ(UnZipHelper::Decompress(member, 0, count, megabyte.size()), megabyte);
    // The limit is inclusive: 1048576 bytes pass with a limit of 1048576 and raise with 1048575.
    EXPECT_THROW(UnZipHelper::Decompress(member, 0, count, megabyte.size() - 1),
                 platform::InvalidDataException);
    // Zero is a real limit and does not mean unlimited.
    EXPECT_THROW(UnZipHelper::Decompress(member, 0, count, 0), platform::InvalidDataException);

    // Concatenated members decompress one after the other, as gzip -d does; a few kilobytes that expand
    // past the default limit fail.
    Bytes two = member;
    two.insert(two.end(), member.begin(), member.end());
    EXPECT_EQ(Decompress(two).size(), 2 * megabyte.size());
    Bytes bomb;
    // The extra member pushes the total past the limit even when the limit is an exact multiple of
    // a megabyte, since reaching it exactly is allowed.
    const size_t members = UnZipHelper::DefaultDecompressLimit / megabyte.size() + 1;
    for (size_t i = 0; i < members; i++) bomb.insert(bomb.end(), member.begin(), member.end());
    // Keeps the input small, so that the failure comes from the size of the output.
    EXPECT_LT(bomb.size(), 200'000u);
    EXPECT_THROW(Decompress(bomb), platform::InvalidDataException);
}

// The system's own gzip tool reads our output and writes input we read (skipped without gzip).
TEST(UnZipHelperTest, InteroperatesWithTheGzipTool) {
    if (std::system("command -v gzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no gzip on this system";
    platform::TemporaryFolder folder("unzip-test");
    // The quotes keep a path with spaces together as one shell argument.
    const auto quoted = [](const std::filesystem::path& path) { return "'" + path.string() + "'"; };
    const Bytes data = RandomBytes(50'000, 3);
    Bytes text = TextBytes(std::string(20'000, 'z') + "中文");

    WriteFile(folder.Path() / "ours.gz", UnZipHelper::Compress(data));
    // A failed command ends the test here, because the output file would then hold nothing worth
    // comparing.
    ASSERT_EQ(std::system(("gzip -d -c " + quoted(folder.Path() / "ours.gz") + " > " +
                           quoted(folder.Path() / "ours.out"))
                              .c_str()),
              0);
    EXPECT_EQ(ReadFile(folder.Path() / "ours.out"), data);

    // The fastest and the strongest level can encode the same text differently, and both must be
    // readable.
    for (const char* level : {"-1", "-9"}) {
        WriteFile(folder.Path() / "theirs", text);
        ASSERT_EQ(std::system(("gzip " + std::string(level) + " -c " + quoted(folder.Path() / "theirs") +
                               " > " + quoted(folder.Path() / "theirs.gz"))
                                  .c_str()),
                  0);
        EXPECT_EQ(Decompress(ReadFile(folder.Path() / "theirs.gz")), text) << level;
    }
}

}  // namespace
}  // namespace Net::Share
