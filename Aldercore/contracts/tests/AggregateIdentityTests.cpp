/*
 * Checks how a daily aggregate, or the deletion of one, gets its identity. The inputs are first
 * joined into a key text with the value written as its raw bits; the SHA-256 digest of that text
 * then follows a readable prefix of kind, date and data type. The tests climb in that order, from
 * the hash and the number format through the key texts to whole identities, so the lowest failing
 * test points to the layer that moved. The expected digests come from outside tools, which makes
 * any change to the key format show up as a changed identity.
 */
#include "Aldercore/contracts/AggregateIdentity.h"
#include "Aldercore/contracts/AggregateRecordV2.h"
#include "Aldercore/contracts/SHA256.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace aldercore {
namespace {

using DataType = AggregateRecordV2::DataType;

// Digests below were computed with coreutils' sha256sum over the quoted key texts.
constexpr const char* kWorkedExampleId =
    "daily:2026-03-01:photo_count_daily:"
    "5e267abd9ba332b094c6cad6f2a0b907eb6f20a4f5f530d5d2c7a9019864bf58";
constexpr const char* kWorkedExampleWithCountAndQualityId =
    "daily:2026-03-01:photo_count_daily:"
    "67774f72aa66bac15ec2122067f160bf08422a8f03436be7756ba034467bb23d";
// The prefix daily-delete keeps a deletion apart from a value of the same date and type, even
// before the digests are compared.
constexpr const char* kWorkedExampleDeletionId =
    "daily-delete:2026-03-01:photo_count_daily:"
    "e5373d5a03e38e0decd2e5f2b8f75daffa7167b7b4bee2011c710c8f0b022dce";

// The lengths exercise the padding. SHA-256 works on 64-byte blocks and appends one marker byte
// and an 8-byte length: the 56-byte message needs 56 + 1 + 8 = 65 bytes and so spills into a
// second block, while a million bytes fill exactly 15625 blocks and leave the padding a block of
// its own.
TEST(SHA256Test, MatchesThePublishedVectors) {
  struct Row {
    const char* name;
    std::string message;
    const char* digest;
  };
  const Row rows[] = {
      {"the empty message", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"the one-block message abc", "abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"the two-block 448-bit message", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"one million times the letter a", std::string(1'000'000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SHA256::hexDigest(row.message), row.digest);
  }
}

// The text is the IEEE 754 pattern in lowercase hex, sign and exponent first, padded to 16 digits.
// For 12.0 = 1.5 * 2^3 the biased exponent is 1023 + 3 = 1026 = 0x402 and the fraction .5 gives
// the digit 8, hence 4028000000000000. No decimal formatting is involved, so precision and locale
// cannot alter a key.
TEST(AggregateIdentityTest, WritesDoublesAsSixteenDigitBitPatterns) {
  struct Row {
    const char* name;
    double value;
    const char* text;
  };
  const Row rows[] = {
      {"one", 1.0, "3ff0000000000000"},
      {"positive zero is all zeros", 0.0, "0000000000000000"},
      {"negative zero keeps its sign bit", -0.0, "8000000000000000"},
      {"twelve", 12.0, "4028000000000000"},
      {"a half", 0.5, "3fe0000000000000"},
      {"the smallest subnormal keeps its leading zeros", std::numeric_limits<double>::denorm_min(),
       "0000000000000001"},
      {"one tenth is not rounded", 0.1, "3fb999999999999a"},
      {"minus one", -1.0, "bff0000000000000"},
      {"infinity", std::numeric_limits<double>::infinity(), "7ff0000000000000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AggregateIdentity::bitPatternText(row.value), row.text);
  }
}

// Checks the key texts and then the identities for the same inputs. If the texts hold and the
// identities do not, the fault lies in the hashing or the prefix rather than in the joining.
TEST(AggregateIdentityTest, BuildsTheKeyTextsOfTheWorkedExample) {
  EXPECT_EQ(AggregateIdentity::dailyValueKey("2026-03-01", "photo_count_daily", 12.0, "count",
                                             std::nullopt, std::nullopt, std::nullopt),
            "2026-03-01|photo_count_daily|4028000000000000|count");
  EXPECT_EQ(AggregateIdentity::dailyValueKey("2026-03-01", "photo_count_daily", 12.0, "count", 3,
                                             0.5, std::nullopt),
            "2026-03-01|photo_count_daily|4028000000000000|count|sampleCount:3|quality:"
            "3fe0000000000000");
  EXPECT_EQ(AggregateIdentity::deletionKey("2026-03-01", "photo_count_daily", std::nullopt),
            "2026-03-01|photo_count_daily|deleted");

  // The optional arguments are left out here, which must hash the same text as passing
  // std::nullopt for them does above.
  EXPECT_EQ(
      AggregateRecordV2::dailyIdentity("2026-03-01", DataType::photoCountDaily, 12.0, "count"),
      kWorkedExampleId);
  EXPECT_EQ(AggregateRecordV2::dailyIdentity("2026-03-01", DataType::photoCountDaily, 12.0, "count",
                                             3, 0.5),
            kWorkedExampleWithCountAndQualityId);
  EXPECT_EQ(AggregateRecordV2::dailyDeletionIdentity("2026-03-01", DataType::photoCountDaily),
            kWorkedExampleDeletionId);
}

// Optional parts carry a label, so a missing one leaves no gap: a quality without a sample count
// follows the unit directly. The four leading fields have no label and stay in place even when the
// unit is empty, which is why that key ends in a separator.
TEST(AggregateIdentityTest, AddsEachOptionalPartOnlyWhenPresent) {
  struct Row {
    const char* name;
    std::string unit;
    // Presence is decided by the optional and not by the number, so 0 must still produce
    // sampleCount:0.
    std::optional<std::int64_t> sampleCount;
    std::optional<double> quality;
    // A view is enough because the rows point at string literals, which outlive the test.
    std::optional<std::string_view> replaces;
    const char* key;
  };
  const Row rows[] = {
      {"an empty unit still writes its separator", "", std::nullopt, std::nullopt, std::nullopt,
       "2026-03-01|stand_hours_daily|4028000000000000|"},
      {"a sample count of zero is present", "h", 0, std::nullopt, std::nullopt,
       "2026-03-01|stand_hours_daily|4028000000000000|h|sampleCount:0"},
      {"a negative sample count has a minus sign", "h", -42, std::nullopt, std::nullopt,
       "2026-03-01|stand_hours_daily|4028000000000000|h|sampleCount:-42"},
      {"the smallest sample count is written in full", "h",
       std::numeric_limits<std::int64_t>::min(), std::nullopt, std::nullopt,
       "2026-03-01|stand_hours_daily|4028000000000000|h|sampleCount:-9223372036854775808"},
      {"a quality without a sample count", "h", std::nullopt, -0.0, std::nullopt,
       "2026-03-01|stand_hours_daily|4028000000000000|h|quality:8000000000000000"},
      {"a replacement link comes last", "h", 7, 1.0, "daily:x",
       "2026-03-01|stand_hours_daily|4028000000000000|h|sampleCount:7|quality:3ff0000000000000|"
       "replaces:daily:x"},
      {"the unit is used verbatim", " Count|x ", std::nullopt, std::nullopt, std::nullopt,
       "2026-03-01|stand_hours_daily|4028000000000000| Count|x "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AggregateIdentity::dailyValueKey("2026-03-01", "stand_hours_daily", 12.0, row.unit,
                                               row.sampleCount, row.quality, row.replaces),
              row.key);
  }
  // A deletion key has the word deleted where the value and unit would stand, and takes the same
  // replaces part at its end.
  EXPECT_EQ(AggregateIdentity::deletionKey("2026-03-01", "stand_hours_daily", "daily:x"),
            "2026-03-01|stand_hours_daily|deleted|replaces:daily:x");
}

// Both keys come to 346 characters, for example 10 + 1 + 17 + 1 + 16 + 1 + 300 for the first, and
// so span several hash blocks. Cutting a key at some buffer size would change the digest.
TEST(AggregateIdentityTest, HashesLongKeysWhole) {
  // Digests computed with Python's hashlib over the 300-character keys.
  EXPECT_EQ(AggregateRecordV2::dailyIdentity("2026-03-01", DataType::photoCountDaily, 12.0,
                                             std::string(300, 'u')),
            "daily:2026-03-01:photo_count_daily:"
            "dbbdf4197f3989439e0ca40946d0d272d881ecc412afad180600f841b513897e");
  EXPECT_EQ(AggregateRecordV2::dailyDeletionIdentity("2026-03-01", DataType::photoCountDaily,
                                                     std::string(300, 'r')),
            "daily-delete:2026-03-01:photo_count_daily:"
            "738947d46e82d86fa6b700a93989660cfd1cdd526a44b2f3a85644f1dcb4a893");
}

// Identities follow the bits and the exact text, not numeric or loose equality.
TEST(AggregateIdentityTest, DistinguishesValuesBitByBit) {
  const auto id = [](double value) {
    return AggregateRecordV2::dailyIdentity("2026-03-01", DataType::photoCountDaily, value,
                                            "count");
  };
  // The two zeros compare equal with ==, yet their sign bits differ and so must their identities.
  EXPECT_NE(id(0.0), id(-0.0));
  // std::nextafter gives the closest double above 12.0, whose pattern ends in 1 instead of 0; a
  // value rounded for printing would lose that difference.
  EXPECT_NE(id(12.0), id(std::nextafter(12.0, 13.0)));
  EXPECT_NE(
      AggregateRecordV2::dailyIdentity("2026-03-01", DataType::photoCountDaily, 12.0, "count"),
      AggregateRecordV2::dailyIdentity("2026-03-01", DataType::photoCountDaily, 12.0, "Count"));
  EXPECT_NE(AggregateRecordV2::dailyIdentity("2026-03-01", DataType::photoCountDaily, 1.0, "h"),
            AggregateRecordV2::dailyIdentity("2026-03-01", DataType::standHoursDaily, 1.0, "h"));
  // A count of zero is a statement about the data and must not collapse into having no count.
  EXPECT_NE(AggregateRecordV2::dailyIdentity("2026-03-01", DataType::photoCountDaily, 1.0, "h", 0),
            AggregateRecordV2::dailyIdentity("2026-03-01", DataType::photoCountDaily, 1.0, "h"));
}

}  // namespace
}  // namespace aldercore
