/*
 * Parses INI text into ordered sections and items, answers lookups by name and writes the whole
 * back. A file goes through dIniReadText and then vIniParse; values are kept raw, decoded by the
 * getters and encoded by the puts, so an unchanged value is written back with the quotes and
 * escapes it had. Each vector has an index from folded name to position, and the two must grow
 * together: sections are added in SectionFor, items in PutRaw and vIniParse. Writing serialises
 * everything to a temporary file, which then replaces the target.
 */
#include "config/ini/ini.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool bBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view svTrim(std::string_view s) {
    while (!s.empty() && bBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && bBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Names are compared folded: trimmed, ASCII letters in lower case. Bytes of
// other characters are compared as they are.
std::string sFold(std::string_view name) {
    // " Zoom " and "ZOOM" both give the key "zoom". The letter range is written out so that the
    // key does not depend on the locale, as it could with tolower.
    name = svTrim(name);
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

const IniSection* FindSection(const IniFile& ini, std::string_view section) {
    auto it = ini.index.find(sFold(section));
    return it == ini.index.end() ? nullptr : &ini.sections[it->second];
}

const IniItem* FindItem(const IniFile& ini, std::string_view section, std::string_view item) {
    const IniSection* s = FindSection(ini, section);
    if (!s) return nullptr;
    auto it = s->index.find(sFold(item));
    return it == s->index.end() ? nullptr : &s->items[it->second];
}

// The section of that name, created at the end when it does not exist.
IniSection& SectionFor(IniFile& ini, std::string_view section) {
    std::string key = sFold(section);
    auto it = ini.index.find(key);
    if (it != ini.index.end()) return ini.sections[it->second];
    // The index stores the size before the push, which is the new section's position; with the two
    // lines swapped it would point one past it. The stored name keeps its letter case, and only
    // the key is folded.
    ini.index.emplace(std::move(key), ini.sections.size());
    ini.sections.push_back(IniSection{std::string(svTrim(section)), {}, {}});
    return ini.sections.back();
}

int dHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes all of `data` to `fd`, retrying short writes. 0 or -1.
int dWriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

// Sets an item's raw value in place, or appends the item to its section.
void PutRaw(IniFile& ini, std::string_view section, std::string_view item, std::string raw) {
    IniSection& s = SectionFor(ini, section);
    std::string key = sFold(item);
    auto it = s.index.find(key);
    if (it != s.index.end()) {
        s.items[it->second].value = std::move(raw);
        return;
    }
    s.index.emplace(std::move(key), s.items.size());
    s.items.push_back(IniItem{std::string(svTrim(item)), std::move(raw)});
}

} // namespace

void vIniCutUtf8(std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return;
    // When the first dropped byte continues a character, drop that character's
    // earlier bytes too.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // With the bytes 61 C3 B1 6F and a limit of 2, the first dropped byte B1 continues a
    // character, so the cut steps back to C3 at position 1 and only 61 is left.
    text.resize(cut);
}

std::string sIniQuote(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below. As unsigned values they fail it, so UTF-8 text goes out
        // unchanged.
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
    return out;
}

std::string sIniUnquote(std::string_view raw) {
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '\\' || i + 1 >= raw.size()) {
            out.push_back(c); // a lone backslash at the end stays as it is
            continue;
        }
        char e = raw[++i];
        switch (e) {
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'n': out.push_back('\n'); break;
        case 'x': {
            // For \x41 hi is 4 and lo is 1, so byte 65 comes out and both digits are skipped. With
            // a digit missing or wrong only the x comes out, and reading goes on with the
            // character after it.
            int hi = i + 1 < raw.size() ? dHexDigit(raw[i + 1]) : -1;
            int lo = i + 2 < raw.size() ? dHexDigit(raw[i + 2]) : -1;
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                i += 2;
            } else {
                out.push_back('x');
            }
            break;
        }
        default: out.push_back(e);
        }
    }
    return out;
}

void vIniParse(IniFile& ini, std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Points into ini.sections, whose elements may move when a section is added. It stays valid
    // because in this loop only a header adds a section, and that header sets current anew.
    IniSection* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::size_t next;
        if (end == std::string_view::npos) {
            end = text.size();
            next = end;
        } else {
            next = end + 1;
            if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        }
        std::string_view line = svTrim(text.substr(pos, end - pos));
        pos = next;

        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            std::string_view name =
                close == std::string_view::npos ? std::string_view{} : svTrim(line.substr(1, close - 1));
            // A broken header must not hand its items to the section above it.
            current = name.empty() ? nullptr : &SectionFor(ini, name);
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !current) continue;
        std::string_view name = svTrim(line.substr(0, eq));
        if (name.empty()) continue;
        std::string key = sFold(name);
        // A repeated item is dropped here, whereas PutRaw overwrites. The same holds when two
        // files are read into one object: the value read first wins.
        if (current->index.count(key)) continue;
        current->index.emplace(std::move(key), current->items.size());
        current->items.push_back(IniItem{std::string(name), std::string(svTrim(line.substr(eq + 1)))});
    }
}

int dIniReadText(std::string& text, const std::string& path) {
    // Non-blocking open so that a FIFO cannot hang us; only regular files are
    // read, and only up to a size that a settings file can plausibly have.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // The checks use the open descriptor, so they concern the very file that is read, even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) > kIniMaxFileSize) {
        ::close(fd);
        return -1;
    }
    text.clear();
    text.reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return -1;
        }
        if (n == 0) break;
        if (text.size() + std::size_t(n) > kIniMaxFileSize) { // grew meanwhile
            ::close(fd);
            return -1;
        }
        text.append(buf, std::size_t(n));
    }
    ::close(fd);
    return 0;
}

int dIniReadFile(IniFile& ini, const std::string& path) {
    std::string text;
    // The text is read whole into a local before any parsing, so a failed read cannot leave half a
    // file in ini.
    if (dIniReadText(text, path) != 0) return -1;
    vIniParse(ini, text);
    return 0;
}

// vIniParse does not keep comments or skipped lines, so they do not come back here. Values go out
// as stored, without being quoted a second time.
std::string sIniSerialize(const IniFile& ini) {
    std::string out;
    bool first = true;
    for (const IniSection& s : ini.sections) {
        if (!first) out.push_back('\n');
        first = false;
        out += '[';
        out += s.name;
        out += "]\n";
        for (const IniItem& it : s.items) {
            out += it.name;
            out += " = ";
            out += it.value;
            out.push_back('\n');
        }
    }
    return out;
}

int dIniWriteFile(const IniFile& ini, const std::string& path) {
    if (path.empty()) return -1;
    // Replace the file a symbolic link points at, not the link itself.
    std::string target = path;
    // For a file that does not exist yet realpath gives null, and target stays the path as given.
    // The string it returns is allocated with malloc, hence the free.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old {};
    bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return -1;

    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The name lies in the target's own directory because rename cannot cross file systems.
        // For Config.ini and process 1234 the first try is Config.ini.tmp1234_0. O_EXCL refuses a
        // name already taken and the loop goes on to the next number, up to 99; any other error
        // ends it at once.
        tmp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) return -1;

    std::string text = sIniSerialize(ini);
    bool ok = dWriteAll(fd, text.data(), text.size()) == 0;
    // The rename brings the temporary file's own mode with it, so the old file's permission bits
    // are copied over first. A new file keeps 0666 less the umask.
    if (ok && existed) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // The data is flushed before the rename, so that after a crash the name does not lead to a
    // file whose contents never reached the disk.
    if (ok) ok = ::fsync(fd) == 0;
    // The close runs whatever failed before, so the descriptor is not leaked, and an error
    // reported only at close also prevents the rename.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return -1;
    }
    return 0;
}

bool bIniHasSection(const IniFile& ini, std::string_view section) {
    return FindSection(ini, section) != nullptr;
}

bool bIniHasItem(const IniFile& ini, std::string_view section, std::string_view item) {
    return FindItem(ini, section, item) != nullptr;
}

int dIniGetString(const IniFile& ini, std::string_view section, std::string_view item, std::string& out) {
    const IniItem* it = FindItem(ini, section, item);
    if (!it) return -1;
    out = sIniUnquote(it->value);
    return 0;
}

int dIniGetStringIntoBuffer(const IniFile& ini, std::string_view section, std::string_view item, char* out,
                            std::size_t size) {
    if (!out || size == 0) return -1;
    std::string text;
    if (dIniGetString(ini, section, item, text) != 0) return -1;
    // One byte is kept for the end of string, so a size of 1 delivers an empty text.
    vIniCutUtf8(text, size - 1);
    // An escaped NUL ends the text here, as it would any C string.
    std::size_t n = text.find('\0');
    if (n != std::string::npos) text.resize(n);
    text.copy(out, text.size());
    out[text.size()] = '\0';
    return 0;
}

int dIniGetInt(const IniFile& ini, std::string_view section, std::string_view item, int* value) {
    const IniItem* it = FindItem(ini, section, item);
    if (!it || !value) return -1;
    std::string_view v = it->value;
    // Quotes and the blanks inside them are dropped but escapes are not decoded: " 12 " in quotes
    // reads as 12, while a backslash makes the value invalid.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = svTrim(v.substr(1, v.size() - 2));
    bool negative = !v.empty() && v.front() == '-';
    if (negative) v.remove_prefix(1);
    if (v.empty()) return -1;
    long long n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
        // Stops before a long run of digits can overflow n. The limit is one above INT_MAX so that
        // -2147483648 still passes; 2147483648 without the sign gets through here and is refused
        // by the range test below.
        if (n > 1LL + INT_MAX) return -1;
    }
    if (negative) n = -n;
    if (n < INT_MIN || n > INT_MAX) return -1;
    *value = int(n);
    return 0;
}

void vIniPutString(IniFile& ini, std::string_view section, std::string_view item, std::string_view value) {
    // Quoting keeps the blanks at either end of the text, which the parser would trim from a bare
    // value.
    PutRaw(ini, section, item, sIniQuote(value));
}

void vIniPutInt(IniFile& ini, std::string_view section, std::string_view item, int value) {
    PutRaw(ini, section, item, std::to_string(value));
}
