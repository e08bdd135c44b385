// INI profile files (rules in profile.h). A file is parsed into its lines, each
// classified once; reads look names up in that list, writes change a copy of it
// and put the whole file back through a temporary file and a rename. Parsed files
// are cached by path and checked against the file's identity, size and times on
// every use, because the settings store reads up to four files for each key.
// A change takes the file's lock file for its read-modify-write; a batch keeps
// the lock and the changed copy until its end, so a save of hundreds of keys is
// one rewrite that other processes see whole or not at all.
#include "platform/profile.h"
#include "platform/native_int.h"
#include "platform/sperre.h"
#include "platform/ustring.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kalw {

namespace {

enum class LineKind { Blank, Comment, Section, Key, Other };

struct IniLine {
    std::u16string text; // the line as in the file, without its line end
    LineKind kind = LineKind::Other;
    std::u16string name;  // section or key name, trimmed
    std::u16string value; // key value, trimmed, quotes still on
};

// Encodings a file is read in and written back with.
enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Cp1252 };

struct IniFile {
    std::vector<IniLine> lines;
    bool crlf = false; // line ends the file is written back with
    Encoding encoding = Encoding::Utf8;
};

// Lines [header + 1, end) belong to the section whose header is line `header`.
struct Block {
    size_t header;
    size_t end;
};

constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r';
}

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Simple case folding for the letters settings names use: ASCII, Latin-1,
// Latin Extended-A, basic Greek and Cyrillic.
char16_t Fold(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F))
        return static_cast<char16_t>(c + 32);
    if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
    if (c == 0x178) return 0xFF;
    const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1)) return static_cast<char16_t>(c + 1);
    return c;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

std::u16string Utf16ToU16(std::string_view b, bool bigEndian) {
    std::u16string out;
    out.reserve(b.size() / 2);
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(b[i]);
        const auto b1 = static_cast<unsigned char>(b[i + 1]);
        out.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
    }
    return out;
}

std::u16string Decode(std::string_view b, Encoding& encoding) {
    if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = Encoding::Utf8Bom;
        return Utf8ToU16(b.substr(3));
    }
    if (b.size() >= 2 && (b.substr(0, 2) == "\xFF\xFE" || b.substr(0, 2) == "\xFE\xFF")) {
        encoding = b[0] == '\xFF' ? Encoding::Utf16Le : Encoding::Utf16Be;
        return Utf16ToU16(b.substr(2), encoding == Encoding::Utf16Be);
    }
    bool ok = true;
    std::u16string u = Utf8ToU16(b, &ok);
    encoding = ok ? Encoding::Utf8 : Encoding::Cp1252;
    return ok ? u : Cp1252ToU16(b);
}

void AppendUtf16(std::string& out, std::u16string_view text, bool bigEndian) {
    for (const char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
}

// The text in Windows-1252; false when a character has no byte there.
bool U16ToCp1252(std::u16string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        size_t i = 0;
        while (i < 32 && kCp1252High[i] != c)
            ++i;
        if (i == 32) return false;
        out += static_cast<char>(0x80 + i);
    }
    return true;
}

IniLine Classify(std::u16string text) {
    IniLine line;
    const std::u16string_view t = Trim(text);
    if (t.empty()) {
        line.kind = LineKind::Blank;
    } else if (t.front() == u';') {
        line.kind = LineKind::Comment;
    } else if (t.front() == u'[') {
        const size_t close = t.find(u']');
        if (close != std::u16string_view::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(t.substr(1, close - 1));
        }
    } else if (const size_t eq = t.find(u'=');
               eq != std::u16string_view::npos && !Trim(t.substr(0, eq)).empty()) {
        line.kind = LineKind::Key;
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
    }
    line.text = std::move(text);
    return line;
}

IniFile Parse(std::string_view bytes) {
    IniFile f;
    const std::u16string text = Decode(bytes, f.encoding);
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t nl = text.find(u'\n', pos);
        const bool ended = nl != std::u16string::npos;
        if (!ended) nl = text.size();
        size_t end = nl;
        if (ended && end > pos && text[end - 1] == u'\r') --end;
        if (first && ended) {
            f.crlf = end != nl;
            first = false;
        }
        f.lines.push_back(Classify(text.substr(pos, end - pos)));
        pos = nl + 1;
    }
    return f;
}

// The file in the encoding it was read with. A CP1252 file that now holds a
// character the code page lacks becomes UTF-16LE with BOM, which the Windows
// profile functions read as well, rather than lose the character.
std::string Serialize(const IniFile& f) {
    const char16_t* eol = f.crlf ? u"\r\n" : u"\n";
    std::u16string text;
    for (const IniLine& l : f.lines) {
        text += l.text;
        text += eol;
    }
    std::string out;
    switch (f.encoding) {
    case Encoding::Cp1252:
        if (U16ToCp1252(text, out)) return out;
        [[fallthrough]];
    case Encoding::Utf16Le:
        out = "\xFF\xFE";
        AppendUtf16(out, text, false);
        return out;
    case Encoding::Utf16Be:
        out = "\xFE\xFF";
        AppendUtf16(out, text, true);
        return out;
    case Encoding::Utf8Bom:
        return "\xEF\xBB\xBF" + U16ToUtf8(text);
    case Encoding::Utf8:
        break;
    }
    return U16ToUtf8(text);
}

std::vector<Block> FindBlocks(const IniFile& f, std::u16string_view section) {
    std::vector<Block> blocks;
    bool inside = false;
    for (size_t i = 0; i < f.lines.size(); ++i) {
        if (f.lines[i].kind != LineKind::Section) continue;
        if (inside) blocks.back().end = i;
        inside = EqualNoCase(f.lines[i].name, section);
        if (inside) blocks.push_back({i, f.lines.size()});
    }
    return blocks;
}

const IniLine* FindKey(const IniFile& f, std::u16string_view section, std::u16string_view key) {
    for (const Block& b : FindBlocks(f, section))
        for (size_t i = b.header + 1; i < b.end; ++i)
            if (f.lines[i].kind == LineKind::Key && EqualNoCase(f.lines[i].name, key)) return &f.lines[i];
    return nullptr;
}

// --- file access -------------------------------------------------------------

struct FileId {
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtim;
    timespec ctim;
    static FileId Of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileId& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtim.tv_sec == o.mtim.tv_sec &&
               mtim.tv_nsec == o.mtim.tv_nsec && ctim.tv_sec == o.ctim.tv_sec &&
               ctim.tv_nsec == o.ctim.tv_nsec;
    }
};

struct CacheEntry {
    FileId id;
    std::shared_ptr<const IniFile> file;
};

// An open batch of one file (the key of `batches`: its native path, links resolved).
struct Batch {
    int depth = 0;
    int rc = 0;  // why the batch could not start; its writes fail with it
    Sperre lock; // held from the start to the end of the batch
    std::shared_ptr<IniFile> file;
    std::shared_ptr<const IniFile> start; // the file as the batch found it
    bool changed = false;
};

constexpr size_t kCacheMax = 16;
constexpr int64_t kMaxFile = PROFILE_MAXGROESSE;
constexpr auto kLockWait = std::chrono::seconds(20); // a save of another instance takes milliseconds
std::mutex cacheMutex;
std::map<std::string, CacheEntry> cache;
// Batches are opened and closed by the one thread that saves the settings.
std::map<std::string, std::unique_ptr<Batch>> batches;
int writeFault = 0;

bool Fault() {
    if (writeFault > 0 && --writeFault == 0) {
        errno = EIO;
        return true;
    }
    return false;
}

// Reads to the end; EFBIG past kMaxFile bytes (the file grew while it was read).
int ReadAll(int fd, std::string& out, size_t sizeHint) {
    out.clear();
    out.reserve(sizeHint);
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > static_cast<size_t>(kMaxFile)) return EFBIG;
    }
}

std::string DirOf(const std::string& p) {
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string BaseOf(const std::string& p) {
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Follows symbolic links, so the rename replaces the file and not the link.
std::string ResolveLinks(std::string p) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string link(static_cast<size_t>(PATH_MAX), '\0');
        const ssize_t n = readlink(p.c_str(), link.data(), link.size());
        if (n <= 0) break;
        link.resize(static_cast<size_t>(n));
        p = link.front() == '/' ? link : DirOf(p) + "/" + link;
    }
    return p;
}

// The open batch of a file, or null. Reads and writes of every spelling of the
// file's name (a link to it too) meet the same batch.
Batch* FindBatch(const std::string& native) {
    if (batches.empty()) return nullptr;
    const auto it = batches.find(ResolveLinks(native));
    return it == batches.end() ? nullptr : it->second.get();
}

// Loads and parses a file. 0 with the file; ENOENT with an empty file when it is
// missing; another errno when it exists but cannot be read. fresh skips the cache.
int Load(const std::string& native, std::shared_ptr<const IniFile>& file, bool fresh = false) {
    static const auto empty = std::make_shared<const IniFile>();
    file = empty;
    if (const Batch* b = FindBatch(native); b && b->file) {
        file = b->file;
        return 0;
    }
    // A file parsed before and unchanged since is known by its status alone: the
    // settings store asks for its files for every key, a thousand times a start.
    // (A name that is no regular file was never parsed: it goes on to the open,
    // which says why it cannot be read.)
    // A name that is missing needs no open either: the settings of the
    // program's folder are asked for at every key, and most starts have none.
    struct stat st;
    if (!fresh) {
        if (stat(native.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) return ENOENT;
        } else if (S_ISREG(st.st_mode)) {
            std::lock_guard<std::mutex> lock(cacheMutex);
            const auto it = cache.find(native);
            if (it != cache.end() && it->second.id == FileId::Of(st)) {
                file = it->second.file;
                return 0;
            }
        }
    }
    // Only a regular file: a named pipe would block the start, a device never end.
    const int fd = intern::OeffneRegulaer(native.c_str(), kMaxFile, st);
    if (fd < 0) return errno == ENOTDIR ? ENOENT : errno;
    int rc = 0;
    const FileId id = FileId::Of(st);
    std::string bytes;
    rc = ReadAll(fd, bytes, static_cast<size_t>(st.st_size));
    close(fd);
    if (rc) return rc;
    auto parsed = std::make_shared<const IniFile>(Parse(bytes));
    std::lock_guard<std::mutex> lock(cacheMutex);
    if (cache.size() >= kCacheMax) cache.clear();
    cache[native] = {id, parsed};
    file = std::move(parsed);
    return 0;
}

void Forget(const std::string& native) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    cache.erase(native);
}

// Takes the lock of a settings file: an flock on ".<name>.lock" beside it (mode
// 0600, never removed, so no one can lock a name that is about to vanish). The
// file itself cannot carry the lock, as every write replaces it by another one.
// Waits while another process saves; EWOULDBLOCK when that takes too long.
int LockFile(const std::string& target, Sperre& lock) {
    const std::string dir = DirOf(target);
    const std::u16string name = NameFromNative((dir == "/" ? "" : dir) + "/." + BaseOf(target) + ".lock");
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        const int rc = lock.Lock(name);
        if (rc != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (Fault()) return errno;
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<size_t>(n);
    }
    if (bytes.empty() && Fault()) return errno; // keep the count of steps the same for every file
    return 0;
}

// Writes the file through a temporary file beside it and a rename: a crash leaves
// the old file or the new one, never a part. The temporary file ".<name>.XXXXXX" is
// created exclusively with mode 0600 and locked while it exists, so a clean-up can
// tell a leftover of a killed writer from a file being written. A file without any
// write permission bit counts as read-only even for root, as the read-only
// attribute does on Windows.
int WriteAtomic(const std::string& target, const std::string& bytes) {
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return EACCES;
        mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = NewFileMode();
    } else {
        return errno;
    }
    const std::string dir = DirOf(target);
    std::string tmp = (dir == "/" ? "" : dir) + "/." + BaseOf(target) + ".XXXXXX";
    const int fd = Fault() ? -1 : mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    flock(fd, LOCK_EX | LOCK_NB); // nobody else knows the name yet
    int rc = WriteAll(fd, bytes);
    if (rc == 0 && (Fault() || fchmod(fd, mode) != 0)) rc = errno;
    if (rc == 0 && (Fault() || fsync(fd) != 0)) rc = errno;
    const bool closeFault = rc == 0 && Fault();
    if (closeFault) rc = errno;
    if (rc == 0 && (Fault() || rename(tmp.c_str(), target.c_str()) != 0)) rc = errno;
    if (rc) unlink(tmp.c_str());
    close(fd);
    if (rc == 0) {
        // The rename itself reaches the disk with the folder; the file is whole
        // either way, so a folder that cannot be synced is no failure.
        const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            fsync(dfd);
            close(dfd);
        }
    }
    return rc;
}

// Applies change to a copy of the file and writes it back when change reports a
// difference, all under the file's lock; inside a batch only the batch's copy
// changes. A missing file starts empty; a file that exists but cannot be read is
// never overwritten. A change that changes nothing takes no lock and creates nothing.
template <class F> int Modify(std::u16string_view path, F change) {
    const std::string native = NameToNative(path);
    if (native.empty()) return ENOENT;
    const std::string target = ResolveLinks(native);
    if (Batch* b = FindBatch(target)) {
        if (b->rc) return b->rc;
        b->changed = change(*b->file) || b->changed;
        return 0;
    }
    std::shared_ptr<const IniFile> current;
    int rc = Load(target, current);
    if (rc != 0 && rc != ENOENT) return rc;
    IniFile probe = *current;
    if (!change(probe)) return 0;
    Sperre lock;
    if ((rc = LockFile(target, lock)) != 0) return rc;
    rc = Load(target, current, true); // another process may have written meanwhile
    if (rc != 0 && rc != ENOENT) return rc;
    IniFile next = *current;
    if (!change(next)) return 0;
    rc = WriteAtomic(target, Serialize(next));
    Forget(target);
    return rc;
}

bool HasLineEnd(std::u16string_view s) {
    return s.find_first_of(u"\r\n") != std::u16string_view::npos;
}

bool ValidSection(std::u16string_view s) {
    return !HasLineEnd(s) && s.find(u']') == std::u16string_view::npos;
}

bool ValidKey(std::u16string_view k) {
    const std::u16string_view t = Trim(k);
    return !t.empty() && !HasLineEnd(k) && k.find(u'=') == std::u16string_view::npos && t.front() != u';' &&
           t.front() != u'[';
}

} // namespace

std::u16string Cp1252ToU16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.push_back(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : static_cast<char16_t>(b));
    }
    return out;
}

int Profile_LeseFehler(std::u16string_view path) {
    std::shared_ptr<const IniFile> f;
    const int rc = Load(NameToNative(path), f);
    return rc == ENOENT ? 0 : rc;
}

bool Profile_GetString(std::u16string_view path, std::u16string_view section, std::u16string_view key,
                       std::u16string& value) {
    std::shared_ptr<const IniFile> f;
    if (Load(NameToNative(path), f) != 0) return false;
    const IniLine* line = FindKey(*f, section, key);
    if (!line) return false;
    std::u16string_view v = line->value;
    if (v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    value.assign(v);
    return true;
}

int32_t Profile_GetInt(std::u16string_view path, std::u16string_view section, std::u16string_view key,
                       int32_t deflt) {
    std::u16string v;
    if (!Profile_GetString(path, section, key, v) || v.empty()) return deflt;
    size_t i = 0;
    while (i < v.size() && IsBlank(v[i]))
        ++i;
    const bool negative = i < v.size() && v[i] == u'-';
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) ++i;
    uint32_t n = 0;
    for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i)
        n = n * 10 + static_cast<uint32_t>(v[i] - u'0');
    return static_cast<int32_t>(negative ? 0u - n : n);
}

std::vector<std::u16string> Profile_GetSections(std::u16string_view path) {
    std::vector<std::u16string> names;
    std::shared_ptr<const IniFile> f;
    if (Load(NameToNative(path), f) != 0) return names;
    for (const IniLine& l : f->lines) {
        if (l.kind != LineKind::Section) continue;
        bool known = false;
        for (const auto& n : names)
            known = known || EqualNoCase(n, l.name);
        if (!known) names.push_back(l.name);
    }
    return names;
}

std::vector<std::u16string> Profile_GetKeys(std::u16string_view path, std::u16string_view section) {
    std::vector<std::u16string> names;
    std::shared_ptr<const IniFile> f;
    if (Load(NameToNative(path), f) != 0) return names;
    for (const Block& b : FindBlocks(*f, section)) {
        for (size_t i = b.header + 1; i < b.end; ++i) {
            const IniLine& l = f->lines[i];
            if (l.kind != LineKind::Key) continue;
            bool known = false;
            for (const auto& n : names)
                known = known || EqualNoCase(n, l.name);
            if (!known) names.push_back(l.name);
        }
    }
    return names;
}

int Profile_WriteString(std::u16string_view path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value) {
    if (!ValidSection(section) || !ValidKey(key) || HasLineEnd(value)) return EINVAL;
    return Modify(path, [&](IniFile& f) {
        const std::vector<Block> blocks = FindBlocks(f, section);
        for (const Block& b : blocks) {
            for (size_t i = b.header + 1; i < b.end; ++i) {
                IniLine& l = f.lines[i];
                if (l.kind != LineKind::Key || !EqualNoCase(l.name, key)) continue;
                if (l.value == Trim(value)) return false;
                l = Classify(l.name + u"=" + std::u16string(value));
                return true;
            }
        }
        IniLine keyLine = Classify(std::u16string(key) + u"=" + std::u16string(value));
        if (!blocks.empty()) {
            // After the section's last entry, so blank lines and comments that lead
            // into the next section stay in front of it.
            size_t at = blocks.front().header + 1;
            for (size_t i = at; i < blocks.front().end; ++i)
                if (f.lines[i].kind == LineKind::Key || f.lines[i].kind == LineKind::Other) at = i + 1;
            f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(keyLine));
            return true;
        }
        if (!f.lines.empty() && f.lines.back().kind != LineKind::Blank) f.lines.push_back(Classify(u""));
        f.lines.push_back(Classify(u"[" + std::u16string(section) + u"]"));
        f.lines.push_back(std::move(keyLine));
        return true;
    });
}

int Profile_DeleteKey(std::u16string_view path, std::u16string_view section, std::u16string_view key) {
    return Modify(path, [&](IniFile& f) {
        const std::vector<Block> blocks = FindBlocks(f, section);
        bool changed = false;
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
            for (size_t i = b->end; i-- > b->header + 1;) {
                if (f.lines[i].kind == LineKind::Key && EqualNoCase(f.lines[i].name, key)) {
                    f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(i));
                    changed = true;
                }
            }
        }
        return changed;
    });
}

int Profile_DeleteSection(std::u16string_view path, std::u16string_view section) {
    return Modify(path, [&](IniFile& f) {
        const std::vector<Block> blocks = FindBlocks(f, section);
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
            f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(b->header),
                          f.lines.begin() + static_cast<std::ptrdiff_t>(b->end));
        return !blocks.empty();
    });
}

int Profile_BeginBatch(std::u16string_view path) {
    const std::string native = NameToNative(path);
    if (native.empty()) return ENOENT;
    const std::string target = ResolveLinks(native);
    std::unique_ptr<Batch>& b = batches[target];
    if (b) {
        ++b->depth;
        return b->rc;
    }
    b = std::make_unique<Batch>();
    b->depth = 1;
    b->rc = LockFile(target, b->lock);
    std::shared_ptr<const IniFile> current;
    if (b->rc == 0) {
        const int rc = Load(target, current, true);
        if (rc != 0 && rc != ENOENT) b->rc = rc;
    }
    if (b->rc == 0) {
        b->file = std::make_shared<IniFile>(*current);
        b->start = current;
    } else
        b->lock.Unlock(false);
    return b->rc;
}

int Profile_EndBatch(std::u16string_view path) {
    const std::string native = NameToNative(path);
    const auto it = native.empty() ? batches.end() : batches.find(ResolveLinks(native));
    if (it == batches.end()) return 0;
    Batch& b = *it->second;
    if (--b.depth > 0) return 0;
    int rc = 0;
    // A save of every setting at the end of a run mostly writes what is there:
    // the same bytes are not written (and synced) again.
    if (b.rc == 0 && b.changed) {
        std::string bytes = Serialize(*b.file);
        if (bytes != Serialize(*b.start)) rc = WriteAtomic(it->first, bytes);
    }
    Forget(it->first);
    batches.erase(it); // releases the lock
    return rc;
}

void Profile_SetWriteFault(int n) {
    writeFault = n;
}

} // namespace kalw
