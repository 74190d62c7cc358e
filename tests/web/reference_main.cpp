// The module's exports, built natively: reads operations on standard input
// and writes their results to standard output, byte for byte as
// protocol_compare.mjs takes them from the WebAssembly module. All numbers
// are little-endian 32-bit.
//   'T'                          -> count, then unit, min, max, step, initial of each setting
//   'R'                          -> the read request (65 bytes)
//   'W' 9 x int32                -> the write report (65 bytes)
//   'D' count, count bytes       -> accepted, then the 9 settings
//   'C' colour                   -> FullBrightColor
//   'P' units, units x uint16    -> known, photo sensor

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
std::size_t brindex_setting_count();
std::int32_t brindex_setting_unit(std::size_t index);
std::int32_t brindex_setting_min(std::size_t index);
std::int32_t brindex_setting_max(std::size_t index);
std::int32_t brindex_setting_step(std::size_t index);
std::int32_t brindex_setting_initial(std::size_t index);
// The values that a write report is built from and that decoding an answer leaves behind: main()
// stores into them before brindex_build_write_report() and reads them after
// brindex_decode_answer().
std::int32_t* brindex_settings();
const std::uint8_t* brindex_report();
std::size_t brindex_report_length();
void brindex_build_read_request();
void brindex_build_write_report();
std::uint8_t* brindex_answer_buffer(std::size_t count);
std::int32_t brindex_decode_answer();
char16_t* brindex_product_buffer(std::size_t units);
std::int32_t brindex_is_known_device();
std::int32_t brindex_has_photo_sensor();
std::uint32_t brindex_full_bright_color(std::uint32_t value);
}

namespace {

// False when the input ends or fails before `count` bytes have come; a part already read stays in
// `into`.
bool Read(void* into, std::size_t count) { return std::fread(into, 1, count, stdin) == count; }

// Input that ends inside a word gives 0, which the caller cannot tell from a zero that was sent.
// Bytes 01 02 00 00 give 1 + 2 * 256 = 513.
std::uint32_t ReadWord() {
  std::uint8_t bytes[4]{};
  if (!Read(bytes, 4)) return 0;
  // The top byte is made unsigned before its shift: as a promoted int, a byte of 0x80 or more
  // would be shifted into the sign bit.
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void Write(const void* bytes, std::size_t count) { std::fwrite(bytes, 1, count, stdout); }

// Shifts pick the bytes, so the order is little-endian on any host. A negative setting travels as
// its two's complement: -1 goes out as FF FF FF FF.
void WriteWord(std::uint32_t word) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                 static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
  Write(bytes, 4);
}

void WriteSettings() {
  for (std::size_t i = 0; i < brindex_setting_count(); ++i) WriteWord(static_cast<std::uint32_t>(brindex_settings()[i]));
}

}  // namespace

int main() {
  int tag = 0;
  // `tag` is an int so that EOF stays distinct from a byte 0xFF. Input that ends between two
  // operations is the normal end.
  while ((tag = std::getc(stdin)) != EOF) {
    switch (tag) {
      case 'T':
        WriteWord(static_cast<std::uint32_t>(brindex_setting_count()));
        for (std::size_t i = 0; i < brindex_setting_count(); ++i) {
          for (const std::int32_t value : {brindex_setting_unit(i), brindex_setting_min(i), brindex_setting_max(i),
                                           brindex_setting_step(i), brindex_setting_initial(i)}) {
            WriteWord(static_cast<std::uint32_t>(value));
          }
        }
        break;
      case 'R':
        brindex_build_read_request();
        Write(brindex_report(), brindex_report_length());
        break;
      case 'W':
        for (std::size_t i = 0; i < brindex_setting_count(); ++i) {
          // All settings must be stored before the report is built from them.
          brindex_settings()[i] = static_cast<std::int32_t>(ReadWord());
        }
        brindex_build_write_report();
        Write(brindex_report(), brindex_report_length());
        break;
      case 'D': {
        const std::uint32_t count = ReadWord();
        // Called for an empty answer too, so that the decoder meets a length of 0 and not the
        // previous operation's answer.
        std::uint8_t* data = brindex_answer_buffer(count);
        if (count > 0 && !Read(data, count)) return 1;
        WriteWord(static_cast<std::uint32_t>(brindex_decode_answer()));
        // Written whether or not the answer was accepted, so the reply has the same length either
        // way.
        WriteSettings();
        break;
      }
      case 'C':
        WriteWord(brindex_full_bright_color(ReadWord()));
        break;
      case 'P': {
        const std::uint32_t units = ReadWord();
        // Widened before doubling: in 32 bits, 0x80000000 units would wrap to 0 bytes.
        std::vector<std::uint8_t> bytes(std::size_t{units} * 2);
        if (units > 0 && !Read(bytes.data(), bytes.size())) return 1;
        char16_t* text = brindex_product_buffer(units);
        // Low byte first: 1B 04 becomes 0x041B.
        for (std::uint32_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        WriteWord(static_cast<std::uint32_t>(brindex_is_known_device()));
        WriteWord(static_cast<std::uint32_t>(brindex_has_photo_sensor()));
        break;
      }
      default:
        std::fprintf(stderr, "unknown operation %d\n", tag);
        // Operations carry no overall length, so the reader cannot skip one it does not know and
        // find the next.
        return 1;
    }
  }
  // Write() drops fwrite's result; output that cannot be delivered at this last flush still shows
  // in the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
