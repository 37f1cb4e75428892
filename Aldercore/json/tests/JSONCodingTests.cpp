#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/foundations/JSONCoders.h"
#include "Aldercore/json/JSONCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace aldercore {
namespace {

// A small record with one field of each kind the layer handles.
struct Probe {
  std::int64_t count = 0;
  double level = 0.0;
  bool flag = false;
  std::optional<std::string> note;
  BipolarState state = BipolarState::unknown;

  void encode(KeyedEncodingContainer& container) const {
    container.encode("count", count);
    container.encode("level", level);
    container.encode("flag", flag);
    container.encodeIfPresent("note", note);
    container.encode("state", state);
  }
  static Probe decode(const KeyedDecodingContainer& container) {
    Probe probe;
    probe.count = container.decode<std::int64_t>("count");
    probe.level = container.decode<double>("level");
    probe.flag = container.decode<bool>("flag");
    probe.note = container.decodeIfPresent<std::string>("note");
    probe.state = container.decode<BipolarState>("state");
    return probe;
  }
  bool operator==(const Probe&) const = default;
};

struct Batch {
  std::vector<Probe> records;

  void encode(KeyedEncodingContainer& container) const { container.encode("records", records); }
  static Batch decode(const KeyedDecodingContainer& container) {
    return {container.decode<std::vector<Probe>>("records")};
  }
};

const JSONDecoder kDecoder;
const JSONEncoder kEncoder;

// A valid probe's text with `field` set to the JSON text `value` (added when new).
std::string probeWith(const std::string& field, const std::string& value) {
  std::vector<std::pair<std::string, std::string>> members = {
      {"count", "1"}, {"level", "0.5"}, {"flag", "true"}, {"state", "\"Mania\""}};
  bool replaced = false;
  for (auto& [key, text] : members) {
    if (key == field) {
      text = value;
      replaced = true;
    }
  }
  if (!replaced) members.emplace_back(field, value);
  std::string document = "{";
  for (const auto& [key, text] : members) {
    document += (document.size() > 1 ? ",\"" : "\"") + key + "\":" + text;
  }
  return document + "}";
}

TEST(JSONCodingTest, WritesFieldsInDeclaredOrderAndOmitsAbsentOptionals) {
  const Probe probe{7, 0.25, true, std::nullopt, BipolarState::mixedEpisode};
  EXPECT_EQ(kEncoder.encode(probe),
            R"({"count":7,"level":0.25,"flag":true,"state":"Mixed Episode"})");
  Probe withNote = probe;
  withNote.note = "slept badly";
  EXPECT_EQ(kDecoder.decode<Probe>(kEncoder.encode(withNote)), withNote);
}

TEST(JSONCodingTest, ReadsMissingOrNullOptionalsAsAbsentAndKeyOrderFreely) {
  const auto decoded = kDecoder.decode<Probe>(
      R"({"state": "Mania", "note": null, "flag": false, "level": 2, "count": 3})");
  EXPECT_EQ(decoded, (Probe{3, 2.0, false, std::nullopt, BipolarState::mania}));
}

TEST(JSONCodingTest, TypesAreStrict) {
  struct Row {
    const char* name;
    const char* field;
    const char* value;
    std::optional<DecodingError::Kind> failure;
  };
  using Kind = DecodingError::Kind;
  const Row rows[] = {
      {"an integral float is an integer", "count", "3.0", std::nullopt},
      {"an exponent with an integral value is an integer", "count", "1e2", std::nullopt},
      {"the largest 64-bit integer", "count", "9223372036854775807", std::nullopt},
      {"the smallest 64-bit integer", "count", "-9223372036854775808", std::nullopt},
      {"a fraction is not an integer", "count", "3.5", Kind::dataCorrupted},
      {"one past the 64-bit range", "count", "9223372036854775808", Kind::dataCorrupted},
      {"a float past the 64-bit range", "count", "1e19", Kind::dataCorrupted},
      // Read as a double this rounds to the smallest 64-bit integer; it is not one.
      {"one below the 64-bit range", "count", "-9223372036854775809", Kind::dataCorrupted},
      {"a boolean is not an integer", "count", "true", Kind::typeMismatch},
      {"a string is not an integer", "count", "\"3\"", Kind::typeMismatch},
      {"an integer is a double", "level", "3", std::nullopt},
      {"a boolean is not a double", "level", "false", Kind::typeMismatch},
      {"a string is not a double", "level", "\"0.5\"", Kind::typeMismatch},
      {"a number is not a boolean", "flag", "1", Kind::typeMismatch},
      {"a number is not a string", "note", "5", Kind::typeMismatch},
      {"null for a required value", "level", "null", Kind::valueNotFound},
      {"an unknown raw value", "state", "\"Manic\"", Kind::dataCorrupted},
      {"a raw value in another letter case", "state", "\"mania\"", Kind::dataCorrupted},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = probeWith(row.field, row.value);
    if (!row.failure) {
      EXPECT_NO_THROW(kDecoder.decode<Probe>(text));
      continue;
    }
    try {
      kDecoder.decode<Probe>(text);
      ADD_FAILURE() << "decoded " << text;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), *row.failure);
      EXPECT_EQ(error.codingPath(), row.field);
    }
  }
}

TEST(JSONCodingTest, WholeNumbersWithAFractionOrExponentReadExactly) {
  constexpr std::int64_t kMinimum = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMaximum = std::numeric_limits<std::int64_t>::max();
  struct Row {
    const char* name;
    const char* text;
    std::optional<std::int64_t> count;  // nothing: refused as out of range
  };
  const Row rows[] = {
      {"the smallest 64-bit integer", "-9223372036854775808", kMinimum},
      {"the smallest 64-bit integer with a fraction", "-9223372036854775808.0", kMinimum},
      {"the smallest 64-bit integer with an exponent", "-92233720368547758080e-1", kMinimum},
      {"one below the range with a fraction", "-9223372036854775809.0", std::nullopt},
      {"a fraction just below the smallest integer", "-9223372036854775808.5", std::nullopt},
      {"a fraction just above the smallest integer", "-9223372036854775807.5", std::nullopt},
      {"the largest 64-bit integer with a fraction", "9223372036854775807.0", kMaximum},
      {"2^63 with a fraction", "9223372036854775808.0", std::nullopt},
      {"a whole number beyond 2^53 with a fraction", "9007199254740993.00", 9007199254740993},
      {"zero with a fraction", "0.0", 0},
  };
  // Written out as text: a parsed document would show the number as a double.
  const auto probeText = [](const std::string& count, const std::string& level) {
    return R"({"count":)" + count + R"(,"level":)" + level + R"(,"flag":true,"state":"Mania"})";
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = probeText(row.text, "0");
    if (row.count) {
      EXPECT_EQ(kDecoder.decode<Probe>(text).count, *row.count);
      continue;
    }
    try {
      kDecoder.decode<Probe>(text);
      ADD_FAILURE() << "decoded " << row.text;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
      EXPECT_EQ(error.codingPath(), "count");
    }
  }

  // Doubles keep their value, the sign of a negative zero included.
  const Probe negativeZero = kDecoder.decode<Probe>(probeText("0", "-0.0"));
  EXPECT_TRUE(std::signbit(negativeZero.level));
  EXPECT_EQ(kDecoder.decode<Probe>(probeText("0", "-9223372036854775808.0")).level,
            -9223372036854775808.0);
  EXPECT_EQ(kDecoder.decode<Probe>(probeText("0", "1.5e1")).level, 15.0);
}

// Number texts of every shape a reader meets, on both sides of where a reader's
// shortcuts usually end (19 digits, 2^53 in the digits, powers of ten up to 22), with
// zeros at either end and negative zero: each reads as the C library's nearest double.
TEST(JSONCodingTest, NumbersReadAsTheNearestDouble) {
  std::mt19937_64 random(4);
  const auto pick = [&](int below) { return static_cast<int>(random() % below); };
  std::string texts = "[";
  std::vector<std::string> written;
  for (int i = 0; i < 100'000; ++i) {
    std::string text = pick(3) == 0 ? "-" : "";
    const auto digits = [&](int count) {
      std::string made;
      for (int d = 0; d < count; ++d) made += static_cast<char>('0' + pick(10));
      return made;
    };
    // A whole part without leading zeros (or 2^53 and its neighbours now and then),
    // then maybe a fraction, which may start or end with zeros.
    std::string whole = digits(pick(21));
    whole.erase(0, whole.find_first_not_of('0'));
    if (pick(16) == 0) whole = std::to_string((std::uint64_t{1} << 53) - 1 + pick(3));
    text += whole.empty() ? "0" : whole;
    if (pick(2) == 0) {
      text += '.';
      text.append(pick(3) == 0 ? pick(8) : 0, '0');
      text += digits(1 + pick(20));
      text.append(pick(4) == 0 ? pick(6) : 0, '0');
    }
    if (pick(2) == 0) {
      text += pick(2) == 0 ? "e" : "E";
      const int sign = pick(3);
      text += sign == 0 ? "-" : (sign == 1 ? "+" : "");
      text += std::to_string(pick(3) == 0 ? pick(330) : pick(30));
    }
    if (!std::isfinite(std::strtod(text.c_str(), nullptr))) continue;  // refused where read
    texts += (written.empty() ? "" : ",") + text;
    written.push_back(text);
  }
  texts += "]";
  const auto decoded = kDecoder.decode<std::vector<double>>(texts);
  ASSERT_EQ(decoded.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const double expected = std::strtod(written[i].c_str(), nullptr);
    // An integer text gives the integer converted, so "-0" is zero without a sign.
    const bool integerText = written[i].find_first_of(".eE") == std::string::npos;
    const double wanted = integerText && expected == 0.0 ? 0.0 : expected;
    ASSERT_EQ(std::memcmp(&decoded[i], &wanted, sizeof wanted), 0)
        << written[i] << " read as " << decoded[i] << ", nearest is " << wanted;
  }
}

TEST(JSONCodingTest, FailuresNameThePathAndTheValue) {
  const std::string text = R"({"records": [)" + probeWith("count", "1") + "," +
                           probeWith("count", "1") + "," + probeWith("state", "\"Elated\"") + "]}";
  try {
    kDecoder.decode<Batch>(text);
    FAIL() << "decoded an unknown state";
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error.codingPath(), "records[2].state");
    EXPECT_NE(std::string(error.what()).find("Elated"), std::string::npos) << error.what();
    EXPECT_EQ(error.detail(),
              "cannot initialize BipolarState from invalid value \"Elated\"; the valid values "
              "are \"Psychosis\", \"Mixed Episode\", \"Mania\", \"Hypomania\", \"Euthymia\", "
              "\"Dysthymia\", \"Moderate Depression\", \"Severe Depression\", \"Unknown\"");
  }

  try {
    kDecoder.decode<Batch>(R"({"records": [{"level": 1}]})");
    FAIL() << "decoded a record without its keys";
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(error.codingPath(), "records[0].count");
    EXPECT_EQ(error.detail(), "no value for the key \"count\"");
  }
}

TEST(JSONCodingTest, TextThatIsNotJSONOrNotAnObjectFails) {
  for (const char* text : {"", "{", "{\"count\": 1,}", "[1, 2]", "\"Mania\""}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(kDecoder.decode<Probe>(text), DecodingError);
  }
}

TEST(JSONCodingTest, NumbersThatJSONCannotHoldFailToEncode) {
  Probe probe;
  probe.level = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(kEncoder.encode(probe), EncodingError);
  probe.level = std::numeric_limits<double>::infinity();
  EXPECT_THROW(kEncoder.encode(probe), EncodingError);
}

TEST(JSONCodingTest, TextThatIsNotUTF8FailsToEncodeAtItsPath) {
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"cut inside a two-byte character", "caf\xC3"},
      {"a lone continuation byte", "\x80"},
      {"an encoded surrogate", "\xED\xA0\x80"},
      {"an overlong slash", "\xC0\xAF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Probe probe;
    probe.note = row.text;
    try {
      kEncoder.encode(probe);
      ADD_FAILURE() << "encoded text that is not UTF-8";
    } catch (const EncodingError& error) {
      EXPECT_EQ(error.codingPath(), "note");
    }
    try {
      kEncoder.encode(std::map<std::string, int>{{row.text, 1}});
      ADD_FAILURE() << "encoded a key that is not UTF-8";
    } catch (const EncodingError&) {
    }
  }
  // Any well-formed text is kept as it is, a NUL and characters beyond the BMP included.
  Probe probe;
  probe.note = std::string("caf\xC3\xA9 \xF0\x9F\x8C\x99 a\0b", 14);
  EXPECT_EQ(kDecoder.decode<Probe>(kEncoder.encode(probe)), probe);
}

TEST(JSONCodingTest, InstantsRoundTripExactlyAsSecondsSinceTheReferenceDate) {
  for (const double seconds : {0.0, 0.1, 700000000.123456789, -978307200.5, 1e-9}) {
    SCOPED_TRACE(seconds);
    const Instant instant = Instant::fromSecondsSinceReferenceDate(seconds);
    const std::string text = kEncoder.encode(std::vector<Instant>{instant});
    EXPECT_EQ(kDecoder.decode<std::vector<Instant>>(text).front(), instant);
  }
  EXPECT_THROW(kDecoder.decode<std::vector<Instant>>(R"(["2026-03-01T08:15:00Z"])"), DecodingError);
}

TEST(JSONCodingTest, TheSharedCodersWriteAndReadISO8601Dates) {
  const Instant morning = Instant::fromUnixSeconds(1772352900.75);
  EXPECT_EQ(JSONCoders::encoder().encode(std::vector<Instant>{morning}),
            R"(["2026-03-01T08:15:00Z"])");
  EXPECT_EQ(JSONCoders::decoder().decode<std::vector<Instant>>(R"(["2026-03-01T10:15:00+02:00"])"),
            std::vector<Instant>{Instant::fromUnixSeconds(1772352900)});
  for (const char* text : {R"(["2026-03-01T08:15:00.5Z"])", R"([794218500])", R"(["yesterday"])"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(JSONCoders::decoder().decode<std::vector<Instant>>(text), DecodingError);
  }
}

}  // namespace
}  // namespace aldercore
