// INI text files: the configuration file and the three language files.
//
// Syntax read and written here:
//   [name]            opens a section, which lasts until the next one
//   name = value      an item of the current section
//   ; text            a comment line
// Section and item names are compared without regard to ASCII letter case and
// to blanks (spaces, tabs) around them. A value is trimmed of blanks at both
// ends. String values are written in double quotes with the escapes \" \\ \t
// \n \r and \xHH (two lower-case hex digits) for other control characters. On
// reading, a value of two or more characters that begins and ends with '"'
// loses both quotes; then, quoted or not, a backslash starts an escape: \r \t
// \n, \x and two hex digits, and a backslash before any other character gives
// that character. Integers are decimal with an optional minus sign.
//
// Reading survives any input: lines end at LF, CR LF or CR, a line of any
// length is read whole, a line that is neither a section, an item, a comment
// nor blank is skipped, items before the first section are skipped, and a
// UTF-8 byte-order mark at the start is ignored. A repeated section continues
// the first one; a repeated item keeps its first value.
//
// Writing replaces a file whole: the text goes to a temporary file beside the
// target, every write, flush and close is checked, and only a complete file is
// renamed into place. On failure the temporary file is removed and the old
// file stays as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct IniItem {
    std::string name;  // as written in the file or given to a put
    std::string value; // raw text: quotes and escapes still in place
};

struct IniSection {
    std::string name;
    std::vector<IniItem> items;                         // in file / insertion order
    std::unordered_map<std::string, std::size_t> index; // folded name -> item
};

// Sections and items stay in the order they were read or added.
struct IniFile {
    std::vector<IniSection> sections;
    std::unordered_map<std::string, std::size_t> index; // folded name -> section
};

// Largest file the reader accepts; a longer one (or a device that never ends)
// is refused rather than read into memory.
inline constexpr std::size_t kIniMaxFileSize = 32u * 1024u * 1024u;

// Reads `path` into `ini`, adding to what it holds. 0, or -1 when the file
// cannot be opened or read (the object is then left as it was).
int dIniReadFile(IniFile& ini, const std::string& path);
// Reads the whole text of `path`, with the same limits, without parsing it. 0 / -1.
int dIniReadText(std::string& text, const std::string& path);

// Parses text as if read from a file. Never fails.
void vIniParse(IniFile& ini, std::string_view text);

// The whole object in the written syntax.
std::string sIniSerialize(const IniFile& ini);

// Writes the object to `path`, replacing the file whole. 0 or -1.
int dIniWriteFile(const IniFile& ini, const std::string& path);

// True when the section, or the item in it, exists.
bool bIniHasSection(const IniFile& ini, std::string_view section);
bool bIniHasItem(const IniFile& ini, std::string_view section, std::string_view item);

// String value, unquoted and unescaped. 0, or -1 when the item does not exist
// (`out` is then untouched). An item with an empty value gives "".
int dIniGetString(const IniFile& ini, std::string_view section, std::string_view item, std::string& out);

// Same, delivered into a buffer of `size` bytes, cut to size-1 bytes without
// splitting a UTF-8 sequence.
int dIniGetStringIntoBuffer(const IniFile& ini, std::string_view section, std::string_view item, char* out,
                            std::size_t size);

// Integer value. 0, or -1 when the item does not exist, is blank, or is not a
// decimal integer within the range of int (`*value` is then untouched).
int dIniGetInt(const IniFile& ini, std::string_view section, std::string_view item, int* value);

// Put a value: an existing item (same folded name) gets the new value in its
// place; otherwise the item is appended at the end of its section, and a new
// section at the end of the file.
void vIniPutString(IniFile& ini, std::string_view section, std::string_view item, std::string_view value);
void vIniPutInt(IniFile& ini, std::string_view section, std::string_view item, int value);

// The escaped and quoted form of a string value, and its reading.
std::string sIniQuote(std::string_view text);
std::string sIniUnquote(std::string_view raw);

// Cuts `text` to at most `maxBytes` bytes, backing off to the start of a
// UTF-8 sequence so that no character is broken.
void vIniCutUtf8(std::string& text, std::size_t maxBytes);
