#pragma once

#include "Aldercore/foundations/Instant.h"
#include "Aldercore/platform/Data.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace aldercore {

// Values by key, each a binary value, a text or a native date. Nothing here reports an
// error: an entry that cannot be read reads as absent, and a write that cannot be made now
// is kept and made later (see SQLiteKeyValueStore). Every operation on one key is safe from any
// thread; there is no transaction over several keys, so a reader can see two keys written one after
// the other half done.
class KeyValueStore {
public:
  using Value = std::variant<Data, std::string, Instant>;

  virtual ~KeyValueStore() = default;

  // The value under `key` with its type, or nothing when the key is absent.
  virtual std::optional<Value> value(std::string_view key) const = 0;
  // Replaces whatever `key` held, of any type.
  virtual void set(std::string_view key, const Value& value) = 0;
  // Not an error when the key is absent.
  virtual void remove(std::string_view key) = 0;

  // The binary value under `key`; nothing when absent or of another type.
  std::optional<Data> data(std::string_view key) const;
  // The text under `key`; nothing when absent or of another type.
  std::optional<std::string> string(std::string_view key) const;
  // The native date under `key`; nothing when absent or of another type.
  std::optional<Instant> date(std::string_view key) const;
};

}  // namespace aldercore
