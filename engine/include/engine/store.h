// The persistent key-value store: booleans and floats by string key.
//
// Values live in memory; flush() writes them all to one file. The write is atomic (temporary
// file, fsync, rename, fsync of the folder), so a crash at any moment leaves either the old or
// the new file, never a torn one. Missing folders are created private to the user (0700). A
// file that cannot be used for any reason but absence (it cannot be parsed, cannot be read, or
// is no regular file: a folder, a FIFO) is moved aside (its name gets ".corrupt", or
// ".corrupt.N" when that exists), logged, and a fresh empty file is written in its place; when
// it cannot be moved, it is left alone and the store keeps its values in memory only.
//
// The file is a JSON object of key -> true/false/number, keys in sorted order. Entries of any
// other type are not read but kept, and numbers keep the exact value they were read with (7
// stays 7, 16777217 and 1e300 too): flush() writes them back as they were until the key is
// set. A file larger than 1 MiB, or nesting lists or objects deeper than 64, was not written by
// the game: it is moved aside like one that cannot be parsed. Reading a key that holds another kind of value logs one line (once per key) and gives
// the default; the stored value stays. Not thread-safe: use it from the game thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>

namespace engine {

class Store {
public:
    using Value = std::variant<bool, float>;

    // The process-wide store. Its file is chosen by setFile() or setDefaultLocation() before
    // first use; until then it holds values in memory only and flush() writes nothing.
    static Store& shared();

    // Uses `path` as the store's file and loads it, replacing every value held (a missing
    // file is an empty store). Its folder is created by the first flush(). Temporary files that
    // writers killed mid-write left in the folder over a minute ago are removed.
    void setFile(const std::string& path);
    // Uses "<data dir>/<appName>/settings.json", where the data dir follows the XDG rules
    // ($XDG_DATA_HOME when set and absolute, else $HOME/.local/share). When neither gives a
    // folder it logs that and keeps values in memory only.
    void setDefaultLocation(const std::string& appName);
    // Uses "<folder>/settings.json" (the runner's --data-dir).
    void setFolder(const std::string& folder);
    const std::string& file() const { return file_; }

    // The value under `key`, or `defaultValue` when absent or of another kind (logged once).
    bool getBool(const std::string& key, bool defaultValue = false) const;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    // Sets `key` in memory (flush() persists it), replacing a value of any kind.
    // A non-finite float has no JSON form: it is held in memory but not written.
    void setBool(const std::string& key, bool value);
    void setFloat(const std::string& key, float value);

    // Writes every value to the file, through "<file>.tmp" in the same folder. Floats read
    // back bit for bit. Returns false (and logs one line why) when it could not; the values in
    // memory stay, and the old file is left untouched unless only the final folder sync
    // failed. With no file chosen it writes nothing and returns true. A file that already
    // holds exactly what would be written (as this store read or wrote it, and not touched
    // since) is left as it is: a flush waits for the disk, and the game flushes on every launch.
    bool flush();

    // Every boolean and float in key order (for the runner's dump).
    const std::map<std::string, Value>& values() const { return values_; }
    // Forgets every value and the file (tests).
    void reset();

private:
    void load();
    void startAfresh(const std::string& why);
    std::string serialized() const;
    void reportWrongKind(const std::string& key, const char* wanted) const;

    // The file as this store last read or wrote it in its own serialized form: the text, and
    // the file's inode, size and modification time then (which any other write changes).
    using Stamp = std::tuple<std::uint64_t, std::uint64_t, std::int64_t>;
    struct Saved {
        std::string text;
        Stamp stamp;
    };
    std::optional<Saved> saved_;
    void rememberSaved(std::string text);
    bool stillSaved(const std::string& text) const;

    std::string file_;
    std::map<std::string, Value> values_;
    // Entries of other JSON types, and numbers not set since they were read, as JSON text.
    std::map<std::string, std::string> others_;
    mutable std::set<std::string> reported_;     // keys whose wrong kind was logged
};

}  // namespace engine
