#pragma once

// Encoding and decoding JSON text, for the code that does either; a record's own
// header needs only JSONFields.h. A record declares its fields once, in the order
// they are written, and both directions follow:
//
//   struct Reading {
//     std::string date;                        // required: missing or null fails
//     double level = 0.0;
//     std::optional<std::string> note;         // optional: omitted when absent
//     std::optional<BipolarState> mood;
//     static constexpr auto codingFields =
//         fields(field("date", &Reading::date), field("level", &Reading::level),
//                field("note", &Reading::note), field("mood", &Reading::mood, kTolerant));
//   };
//   std::string text = JSONCoders::encoder().encode(reading);
//   Reading back = JSONCoders::decoder().decode<Reading>(text);  // throws DecodingError
//
// JSONFields.h lists the presence markers and a field's own coding; JSONCoder.h the
// customisation point JSONCoding<T> for a new value type. Conventions: enumerations
// travel as their RawValues texts; a boolean is not a number; an integer takes only
// a number whose exact value is whole and in range; a type coded as a date follows
// the coder's date strategy; unknown keys are ignored (and told to the decoder's
// observer); text that is not UTF-8 neither reads nor writes.

#include "Aldercore/json/JSONRecordCoding.h"
