/*
 * Turns a validated request body into an argument object and reads typed arguments out of it.
 * ArgumentObject::parse runs the JSON scan once, keeping each member's key and a borrowed view of
 * its value. Each read_* function looks its key up and hands the value to the matching decode_*
 * function, which builds the result or returns a reason text from wire_reasons. read_argument
 * turns those reasons into ArgumentFailure values, testing the raw-body flag before the key. Byte
 * arrays use their own scanner, with an eight-bytes-at-a-time fast path that feeds a block-growing
 * sink.
 */
#include "commands/wire_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "commands/image_input.h"
#include "commands/wire_buffer.h"
#include "commands/wire_reasons.h"

namespace folvane::wire {
namespace {

// The cap used by cautious_capacity is 1 MiB divided by the element weight: 1048576 elements for
// byte buffers, and 43690 entries of weight 24 for text lists.
constexpr std::size_t kReserveLimitBytes = std::size_t{1} << 20;

// The reason a number is refused as an unsigned value no larger than `max`, or empty when
// it is accepted (then `out` holds it).
std::string take_unsigned(JsonValue value, std::uint64_t max, std::string_view expected,
                          std::uint64_t& out) {
  // A non-number is a type mismatch. A number is then split by class: a negative integer, or one
  // above `max`, is a wrong value, while a fraction or an exponent is a wrong type. With max 255,
  // "300" gives invalid value: integer `300`.
  if (value.kind != JsonKind::number) return invalid_type(describe_value(value), expected);
  JsonNumber n = classify_number(value.text);
  switch (n.number_class) {
    case NumberClass::unsigned_integer:
      if (n.unsigned_value > max)
        return invalid_value(describe_integer(n.unsigned_value), expected);
      // `out` is written only on success, so a refused value leaves the caller's variable as it
      // was.
      out = n.unsigned_value;
      return {};
    case NumberClass::negative_integer:
      return invalid_value(describe_integer(n.negative_value), expected);
    case NumberClass::floating:
      return invalid_type(describe_floating(n.floating_value), expected);
  }
  return {};
}

// The reason the element at `pos` of a byte array's text is refused.
std::string byte_element_reason(std::string_view text, std::size_t pos) {
  // Scans just this element again from `pos`, so the reason names its whole token, such as "-1" or
  // "1e3", and not only the digits the fast path saw.
  std::size_t end = detail::value_end(text, pos);
  JsonValue element{detail::kind_of(text[pos]), text.substr(pos, end - pos)};
  std::uint64_t ignored = 0;
  std::string reason = take_unsigned(element, 255, expecting::kByte, ignored);
  // Only reached for elements the fast path could not take, and those are all refused.
  return reason.empty() ? invalid_value(describe_value(element), expecting::kByte) : reason;
}

// Keeps a decoded value as it is and wraps a reason text as an invalid failure, so the decoders
// never deal with keys or failure kinds.
template <typename T>
std::expected<T, ArgumentFailure> as_argument(std::expected<T, std::string> read) {
  if (read) return std::move(*read);
  return std::unexpected(ArgumentFailure{ArgumentFailure::Kind::invalid, std::move(read.error())});
}

template <typename T, typename Decode>
std::expected<T, ArgumentFailure> read_argument(const ArgumentObject& args, std::string_view key,
                                                Decode decode) {
  // Raw bytes are tested before the lookup because a raw-body object has no members, and the
  // lookup alone would report the key as missing.
  if (args.is_raw_body())
    return std::unexpected(ArgumentFailure{ArgumentFailure::Kind::raw_body, {}});
  const JsonValue* value = args.find(key);
  if (value == nullptr) return std::unexpected(ArgumentFailure{ArgumentFailure::Kind::missing, {}});
  return as_argument<T>(decode(*value));
}

// Collects a byte buffer of unknown length. Storage grows in blocks, each twice the room
// before it, which are advised to use huge pages before they are first written; the buffer
// is assembled once at the end. (Growing a vector would copy into fresh pages that a 100 MB
// buffer then faults in one small page at a time.)
class ByteSink {
 public:
  // Starts with at least 16 bytes, so even a zero estimate gives room_ a nonzero base to double
  // from.
  explicit ByteSink(std::size_t first_block) { add_block(std::max<std::size_t>(first_block, 16)); }

  void put(std::uint8_t value) {
    // A new block is as large as all earlier blocks together, so the total room doubles: 16, 32,
    // 64 and so on. Only the last block can have free space.
    if (next_ == end_) add_block(room_);
    *next_++ = value;
  }

  Bytes finish() {
    // Every block but the last is full, so the total is all room minus what the last block has
    // left. For blocks of 16 and 16 with 5 bytes left, it is 27.
    std::size_t total = room_ - static_cast<std::size_t>(end_ - next_);
    Bytes out;
    reserve_large(out, total);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      std::size_t used = i + 1 < blocks_.size() ? blocks_[i].size
                                                : static_cast<std::size_t>(next_ - blocks_[i].data.get());
      out.insert(out.end(), blocks_[i].data.get(), blocks_[i].data.get() + used);
      blocks_[i].data.reset();  // keeps the peak near twice the buffer
    }
    return out;
  }

 private:
  struct Block {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size;
  };

  void add_block(std::size_t size) {
    auto& block = blocks_.emplace_back(Block{std::make_unique_for_overwrite<std::uint8_t[]>(size), size});
    prefer_huge_pages(block.data.get(), size);
    next_ = block.data.get();
    end_ = next_ + size;
    room_ += size;
  }

  std::vector<Block> blocks_;
  std::uint8_t* next_ = nullptr;
  std::uint8_t* end_ = nullptr;
  std::size_t room_ = 0;
};

}  // namespace

// Example: a 100 MB byte array gives a text bound of 50 M elements, which is capped at 1048576. A
// 10-byte text gives 5.
std::size_t cautious_capacity(std::size_t text_bound, std::size_t element_weight) {
  return std::min(text_bound, kReserveLimitBytes / element_weight);
}

std::expected<ArgumentObject, std::string> ArgumentObject::parse(std::string_view body) {
  std::vector<JsonMember> members;
  auto parsed = parse_json(body, &members);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  ArgumentObject args;
  for (const JsonMember& member : members) {
    std::string_view raw_key = member.raw_key;
    // A key without a backslash is copied as it is. Any other key is decoded by widening the view
    // one byte on each side, which takes back the quotes that enclose it in the body and gives the
    // token form that decode_string takes.
    std::string key = raw_key.find('\\') == std::string_view::npos
                          ? std::string(raw_key)
                          : decode_string(std::string_view(raw_key.data() - 1, raw_key.size() + 2));
    // A repeated key overwrites the earlier value in its first position, so find returns the last
    // value. The search is linear, so parsing is quadratic in the number of members.
    auto same = std::find_if(args.members_.begin(), args.members_.end(),
                             [&](const auto& m) { return m.first == key; });
    if (same != args.members_.end()) {
      same->second = member.value;
    } else {
      args.members_.emplace_back(std::move(key), member.value);
    }
  }
  return args;
}

ArgumentObject ArgumentObject::raw_body() {
  ArgumentObject args;
  args.raw_body_ = true;
  return args;
}

const JsonValue* ArgumentObject::find(std::string_view key) const {
  for (const auto& [name, value] : members_)
    if (name == key) return &value;
  return nullptr;
}

std::expected<std::string, std::string> decode_text(JsonValue value) {
  if (value.kind != JsonKind::string)
    return std::unexpected(invalid_type(describe_value(value), expecting::kText));
  return decode_string(value.text);
}

std::expected<std::uint32_t, std::string> decode_u32(JsonValue value) {
  std::uint64_t out = 0;
  std::string reason = take_unsigned(value, 0xFFFF'FFFFu, expecting::kU32, out);
  if (!reason.empty()) return std::unexpected(std::move(reason));
  return static_cast<std::uint32_t>(out);
}

std::expected<Bytes, std::string> decode_bytes(JsonValue value) {
  if (value.kind != JsonKind::array)
    return std::unexpected(invalid_type(describe_value(value), expecting::kSequence));
  // The text is a validated array, so it ends in ']' and every token is well formed: a run
  // of digits always stops at a separator, and the loop needs no bounds checks.
  std::string_view text = value.text;
  const char* const base = text.data();
  const char* p = base + detail::skip_space(text, 1);
  if (*p == ']') return Bytes{};
  // Each element takes at least two characters with its separator, so half the text bounds the
  // element count.
  ByteSink out(cautious_capacity(text.size() / 2, kByteWeight));
  const char* const last = base + text.size();  // one past the closing ']'
  for (;;) {
    // The common case first: a one- to three-digit number and a comma.
    while (last - p >= 8) {
      unsigned n = detail::leading_digits8(p);
      // In unsigned arithmetic, `n - 1 >= 3` refuses both n = 0, which wraps around, and n above
      // 3. Requiring a comma right after the digits leaves spaces, fractions and exponents to the
      // general path.
      if (n - 1 >= 3 || p[n] != ',') break;
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      // The digits, right-aligned in three bytes: "7" gives 0,0,7 and "42" gives 0,4,2.
      std::uint64_t d = (w - 0x3030303030303030ULL) << ((3 - n) * 8);
      // The load puts the first character in the lowest byte, and the subtraction is exact in the
      // digit bytes because borrows only travel upwards. Byte 0 then holds the hundreds, byte 1
      // the tens and byte 2 the units, so "255" gives 200 + 50 + 5. Values from 256 to 999 leave
      // the loop for the general path, which refuses them.
      unsigned v = static_cast<unsigned>(d & 0xFF) * 100 +
                   static_cast<unsigned>((d >> 8) & 0xFF) * 10 +
                   static_cast<unsigned>((d >> 16) & 0xFF);
      if (v > 255) break;
      out.put(static_cast<std::uint8_t>(v));
      p += n + 1;
    }
    // Any other element, or the last one.
    while (detail::is_space(*p)) ++p;
    unsigned length = 0;
    unsigned v = 0;
    // Up to four digits are read, so a fourth digit marks the token as too long without scanning
    // the rest of it.
    while (length < 4 && static_cast<unsigned>(p[length] - '0') <= 9)
      v = v * 10 + static_cast<unsigned>(p[length++] - '0');
    const char* q = p + length;
    char next = *q;
    // A '.', 'e' or 'E' after the digits marks a floating token, and length 0 means a sign or a
    // non-number. All of these go to byte_element_reason for their wording.
    if (length == 0 || length > 3 || v > 255 || next == '.' || next == 'e' || next == 'E')
      return std::unexpected(byte_element_reason(text, p - base));
    out.put(static_cast<std::uint8_t>(v));
    p = q;
    // In a validated array a digit run is followed by a comma, white space or ']'. Anything but a
    // comma is skipped white space, followed by either the closing bracket or the comma.
    if (*p == ',') {
      ++p;
    } else {
      while (detail::is_space(*p)) ++p;
      if (*p == ']') return out.finish();
      ++p;  // the comma
    }
    while (detail::is_space(*p)) ++p;
  }
}

std::expected<std::vector<std::string>, std::string> decode_text_list(JsonValue value) {
  if (value.kind != JsonKind::array)
    return std::unexpected(invalid_type(describe_value(value), expecting::kSequence));
  std::vector<std::string> out;
  // Each string needs at least its two quotes and a separator, hence a third of the text.
  out.reserve(cautious_capacity(value.text.size() / 3, kTextWeight));
  std::string reason;
  // The walk stops at the first element that is not a string and keeps its reason. A reason text
  // is never empty, so an empty one means every element was taken.
  for_each_element(value, [&](JsonValue element) {
    auto text = decode_text(element);
    if (!text) {
      reason = std::move(text.error());
      return false;
    }
    out.push_back(std::move(*text));
    return true;
  });
  if (!reason.empty()) return std::unexpected(std::move(reason));
  return out;
}

std::expected<std::vector<ImageInput>, std::string> decode_image_input_list(JsonValue value) {
  if (value.kind != JsonKind::array)
    return std::unexpected(invalid_type(describe_value(value), expecting::kSequence));
  // The elements are gathered as borrowed views of the body and handed to collect_image_inputs in
  // one call.
  std::vector<JsonValue> elements;
  for_each_element(value, [&](JsonValue element) {
    elements.push_back(element);
    return true;
  });
  return collect_image_inputs(elements);
}

std::expected<std::string, ArgumentFailure> read_text(const ArgumentObject& args,
                                                      std::string_view key) {
  return read_argument<std::string>(args, key, decode_text);
}

std::expected<std::uint32_t, ArgumentFailure> read_u32(const ArgumentObject& args,
                                                       std::string_view key) {
  return read_argument<std::uint32_t>(args, key, decode_u32);
}

std::expected<Bytes, ArgumentFailure> read_bytes(const ArgumentObject& args,
                                                 std::string_view key) {
  return read_argument<Bytes>(args, key, decode_bytes);
}

std::expected<std::vector<std::string>, ArgumentFailure> read_text_list(
    const ArgumentObject& args, std::string_view key) {
  return read_argument<std::vector<std::string>>(args, key, decode_text_list);
}

std::expected<std::vector<ImageInput>, ArgumentFailure> read_image_inputs(
    const ArgumentObject& args, std::string_view key) {
  return read_argument<std::vector<ImageInput>>(args, key, decode_image_input_list);
}

std::string argument_error_text(std::string_view command, std::string_view key,
                                const ArgumentFailure& failure) {
  // Example: a missing failure with command c and key k gives "invalid args `k` for command `c`:
  // command c missing required key k".
  std::string out = "invalid args `" + std::string(key) + "` for command `" +
                    std::string(command) + "`: ";
  switch (failure.kind) {
    case ArgumentFailure::Kind::missing:
      out += "command " + std::string(command) + " missing required key " + std::string(key);
      break;
    case ArgumentFailure::Kind::invalid:
      out += failure.reason;
      break;
    case ArgumentFailure::Kind::raw_body:
      out += "expected a value for key " + std::string(key) +
             " but the call carried raw bytes instead of an argument object";
      break;
  }
  return out;
}

}  // namespace folvane::wire
