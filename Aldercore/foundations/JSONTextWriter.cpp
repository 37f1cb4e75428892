#include "Aldercore/foundations/JSONTextWriter.h"

#include "Aldercore/foundations/JSONStringBytes.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>

namespace aldercore {
namespace {

// The bytes the JSON library escapes; every other byte of well-formed UTF-8 is
// written as it is.
bool needsEscape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

void appendEscape(std::string& text, unsigned char byte) {
  switch (byte) {
    case '"':
      text += "\\\"";
      return;
    case '\\':
      text += "\\\\";
      return;
    case '\b':
      text += "\\b";
      return;
    case '\t':
      text += "\\t";
      return;
    case '\n':
      text += "\\n";
      return;
    case '\f':
      text += "\\f";
      return;
    case '\r':
      text += "\\r";
      return;
    default: {
      constexpr std::string_view kHex = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      text.append(escape, sizeof escape);
    }
  }
}

}  // namespace

void JSONTextWriter::writeInteger(std::int64_t value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  scalar(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void JSONTextWriter::writeUnsigned(std::uint64_t value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  scalar(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void JSONTextWriter::writeDouble(double value) {
  // The library's own shortest round-trip form, the function its dump() calls.
  std::array<char, 64> digits{};
  const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
  scalar(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void JSONTextWriter::writeString(std::string_view text) {
  beginValue();
  appendQuoted(text);
  m_afterValue = true;
}

void JSONTextWriter::writeKey(std::string_view key) {
  beginValue();
  appendQuoted(key);
  m_text += ':';
  m_afterValue = false;
}

void JSONTextWriter::appendQuoted(std::string_view text) {
  // Room for twice the text with its quotes: appended into a buffer of its own size, a
  // long text would be copied again, both copies held, by the next byte written.
  if (const std::size_t needed = m_text.size() + text.size() + 2; needed > m_text.capacity()) {
    m_text.reserve(2 * needed);
  }
  m_text += '"';
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t run = 0;  // start of the bytes not yet copied
  std::size_t i = 0;
  while (i < size) {
    // Most text needs no escape: eight bytes at a time while none does.
    while (i + 8 <= size && !json_detail::hasByteToEscape(json_detail::loadWord(data + i))) i += 8;
    if (i + 8 > size && !json_detail::hasByteToEscape(json_detail::loadTail(
                            data + i, size - i, json_detail::kPlainPadding))) {
      break;
    }
    const auto byte = static_cast<unsigned char>(data[i]);
    if (!needsEscape(byte)) {
      ++i;
      continue;
    }
    m_text.append(data + run, i - run);
    appendEscape(m_text, byte);
    run = ++i;
  }
  m_text.append(data + run, size - run);
  m_text += '"';
}

}  // namespace aldercore
