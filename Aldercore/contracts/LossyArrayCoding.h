#pragma once

// The JSON coding of LossyArray, for the .cpp files that instantiate it.

#include "Aldercore/contracts/LossyArray.h"
#include "Aldercore/json/JSONCoding.h"
#include "Aldercore/json/JSONSchema.h"

namespace aldercore {

template <class T>
struct JSONCoding<LossyArray<T>> {
  static void write(const LossyArray<T>& value, JSONTextWriter& writer, const JSONEncoder& encoder,
                    const CodingPath& path) {
    JSONCoding<std::vector<T>>::write(value.elements, writer, encoder, path);
  }

  // Only a decoding failure skips an element; anything else (out of memory) propagates.
  static LossyArray<T> decode(const JSONValue& value, const JSONDecoder& decoder,
                              const CodingPath& path) {
    if (value.kind() != JSONValue::Kind::array) {
      json_detail::throwTypeMismatch(value, path, "an array");
    }
    LossyArray<T> result;
    result.elements.reserve(value.size());
    std::size_t index = 0;
    const JSONValue end = value.endOfChildren();
    for (JSONValue element = value.firstChild(); element != end; element = element.next()) {
      const CodingPath elementPath(path, index++);
      try {
        result.elements.push_back(JSONCoding<T>::decode(element, decoder, elementPath));
      } catch (const DecodingError&) {
        // An unreadable element is dropped without a trace, as the format allows.
      }
    }
    return result;
  }

  static void schema(JSONSchemaContext& context) {
    context.member("type", "array");
    context.member("description", "elements that do not decode are skipped");
    context.object("items", [&] { context.lenient([&] { context.schemaOf<T>(); }); });
  }
  static std::string schemaText() { return "list (unreadable elements are skipped)"; }
};

template <class T>
void LossyArrayField<T>::encode(KeyedEncodingContainer& container, std::string_view key,
                                const std::optional<LossyArray<T>>& value) {
  container.encodeIfPresent(key, value);
}

template <class T>
void LossyArrayField<T>::schema(JSONSchemaContext& context) {
  context.nullable([&] { context.schemaOf<LossyArray<T>>(); });
}

template <class T>
std::optional<LossyArray<T>> LossyArrayField<T>::decode(const KeyedDecodingContainer& container,
                                                        std::string_view key) {
  return container.decodeIfPresent<LossyArray<T>>(key);
}

}  // namespace aldercore
