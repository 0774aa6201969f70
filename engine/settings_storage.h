#pragma once
// Where a settings store (settings_store.h) keeps its values: the whole text
// of a settings file, read whole and written whole. The store does all the
// rest, the same way over every storage: it parses the text, mends the game's
// progress, merges what another process saved, keeps the text within what a
// load reads, and writes every log line a player sees. A storage only keeps
// the text, and says in words why when it cannot.
//
// Two storages come with the engine: SettingsFile (settings_file.h), a file
// on disk, and MemoryStorage (settings_memory.h), texts by key in memory, as
// a web page's localStorage keeps them (a whole implementation in a few
// lines). A host with a storage of its own implements this class and opens
// the game's store over it with open_game_settings (app/game_settings.h),
// which gives the store the game's rules; SettingsStore::open takes any.
//
// A web page's localStorage under the key "defuse-settings", for example,
// holds exactly the text a settings file holds (as UTF-8 on this side):
// name() "defuse-settings"; read() getItem, null is missing, and storage that
// throws (disabled, refused to the page: a SecurityError) is unreadable with
// the error's message; write() setItem, a QuotaExceededError failed with
// "the storage is full"; keep_aside() setItem under the first free
// "defuse-settings.corrupt[.N]", then removeItem of the key; begin_save() and
// end_save() as they are. Every call catches what the page throws and
// answers in words: the store never sees an exception.
//
// What the store does with each answer, and the lines it logs (NAME is
// name(), WHY the storage's own words; every line has the tag "engine"):
//
// - At open, read(). missing: a new store (the game's first run). ok: the
//   text is parsed; a text without the header line "# defuse settings 1" is
//   damaged: "settings: NAME is not a settings file; starting empty", then,
//   in a turn (begin_save(), end_save(), no write), read() again, since
//   another game may have started on it too: still damaged, keep_aside();
//   missing, "settings: NAME is no longer there; nothing is moved aside"; a
//   good text, "settings: NAME is a settings file now; it is left as it is";
//   either way the game plays on and saves as usual. unreadable, or a text
//   over kSettingsTextLimit (at either read): "settings: cannot read NAME:
//   WHY; playing on the defaults, and nothing is saved there this run", and
//   no save writes anything until the next open, since what could not be
//   read may still hold the player's progress.
// - At every save: begin_save(), read() again (another process may have
//   saved meanwhile), the merge, then write(text) with the whole new text,
//   and end_save() after every begin_save() that succeeded. Any failure is
//   "settings: NAME not saved: WHY; the game plays on with the values in
//   memory", and the values stay in memory; the text that was there stays.
// - keep_aside() is the answer to a damaged text: its result's words follow
//   "settings: " in the log ("moved NAME aside to WHERE"), or on failure
//   "settings: WORDS; it is left as it is, and nothing is saved there this
//   run", and then no save writes over it until the next open. The load's
//   turn failing to begin is logged the same way, with WORDS "cannot move
//   NAME aside: WHY".
//
// The store never writes a text longer than kSettingsTextLimit, and refuses
// to read one (as unreadable); a storage may stop reading past it. A storage
// may log a notice of its own that fails no call ("settings: cannot sync
// folder ..."), with log_tag(kEngineLogTag, ...) from log.h.
#include <cstddef>
#include <string>
#include <utility>

namespace eng {

// The most a settings text may hold, in bytes, and how the log says it.
constexpr std::size_t kSettingsTextLimit = std::size_t{1} << 20;
constexpr const char* kSettingsTextLimitText = "1 MiB";
// Why a text over the limit is unreadable, in the words of the log.
inline std::string settings_text_too_long() {
    return std::string("larger than ") + kSettingsTextLimitText + ", too large for a settings file";
}

// What a read found.
struct StorageRead {
    enum class Status {
        ok,          // text holds the whole text (it may be empty)
        missing,     // nothing is stored yet: not an error
        unreadable,  // something is there but cannot be read; why says so
    };
    Status status = Status::missing;
    std::string text;
    std::string why;

    static StorageRead found(std::string text) { return {Status::ok, std::move(text), ""}; }
    static StorageRead nothing() { return {Status::missing, "", ""}; }
    static StorageRead failed(std::string why) { return {Status::unreadable, "", std::move(why)}; }
};

// What a write, a keep_aside or a begin_save did: ok, or failed with words
// (a reason for a write or begin_save; for keep_aside, see above).
struct StorageResult {
    bool ok = true;
    std::string words;

    static StorageResult done(std::string words = "") { return {true, std::move(words)}; }
    static StorageResult failed(std::string words) { return {false, std::move(words)}; }
};

class SettingsStorage {
public:
    virtual ~SettingsStorage() = default;

    // What the log calls this storage: a file's path, or a storage's key
    // ("localStorage defuse-settings"). The same on every call.
    virtual std::string name() const = 0;

    // The whole text, as it was last written. missing when nothing is stored
    // under this name (a storage never read before); unreadable, with the
    // reason in words, when something is there but cannot be read (storage
    // that is disabled or refused to this page, a file that is a folder, no
    // permission, an I/O error, more than the limit). Never blocks, never
    // throws, and may be called many times.
    virtual StorageRead read() = 0;

    // Replaces the whole text by text, at once: afterwards a read() gives
    // either the old text or this one, whole, never a part, even if the
    // process ends in the middle. failed with the reason in words when it
    // could not (storage that is full or disabled, a folder that is
    // read-only); the old text then stays as it was.
    virtual StorageResult write(const std::string& text) = 0;

    // Keeps a damaged text for a person to look at, and leaves nothing under
    // this name, so the next read() is missing: the text moved to the first
    // free name of NAME.corrupt, NAME.corrupt.1, NAME.corrupt.2, ... and never
    // deleted. done with words that say what moved where ("moved
    // defuse-settings aside to defuse-settings.corrupt"); failed with words
    // that say what could not be done ("cannot move defuse-settings aside: the
    // storage is full"), leaving the text as it was.
    virtual StorageResult keep_aside() = 0;

    // One save's read, keep_aside and write as one turn against other
    // processes saving under the same name, so that each reads what the
    // other wrote before it merges; a load takes a turn too, without a write,
    // to read a damaged text again before it keeps it aside. A storage whose
    // reads and writes cannot interleave with another's (a web page's, which
    // runs each call to the end before any other script) keeps these as they
    // are. failed with the reason in words when no turn can be had now;
    // end_save() is called only after a begin_save() that succeeded, and also
    // when the turn failed after it.
    virtual StorageResult begin_save() { return StorageResult::done(); }
    virtual void end_save() {}
};

}  // namespace eng
