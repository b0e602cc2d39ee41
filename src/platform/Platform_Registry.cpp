// The registry store on SQLite. Only parameterised statements: key and value names come from games.
#include "platform/Platform_Registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Milliseconds a writer waits for another runner holding the store.
constexpr int kBusyTimeoutMs = 5000;

// Both real and text are NOT NULL, so every row carries both: a text value stores real 0, and a
// number stores text "". The NOCASE collation on key and name lets "Software" and "SOFTWARE" hit
// the same primary key, which the write's ON CONFLICT clause then updates in place.
const char* const kSchema = "CREATE TABLE IF NOT EXISTS reg_values("
                            " root INTEGER NOT NULL,"
                            " key TEXT NOT NULL COLLATE NOCASE,"
                            " name TEXT NOT NULL COLLATE NOCASE,"
                            " is_text INTEGER NOT NULL,"
                            " real REAL NOT NULL,"
                            " text TEXT NOT NULL,"
                            " PRIMARY KEY(root, key, name))";

// The one connection of the process; writable is set only when it was opened read-write, so a
// write arriving after a read-only open reopens it.
struct Store {
    sqlite3* db = nullptr;
    bool writable = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

// Keys are written "\Software\Name" or "Software\Name\": the separators at both ends and doubled ones
// do not make another key.
std::string NormalKey(std::string_view key) {
    // Example: "\\Software\\\\Name\\" becomes "Software\\Name": the first separator is skipped
    // while out is empty, the doubled one because out already ends in one, and the trailing one by
    // the loop below. A key of only separators becomes "".
    std::string out;
    for (char c : key) {
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

void MakeParents(const std::string& path) {
    // Starts at 1 so the root "/" is not made; the file's own name, after the last slash, is never
    // made. A folder that already exists makes mkdir fail, which is ignored.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
}

bool Open(bool forWriting) {
    Store& s = TheStore();
    // A read-only connection still serves reads; only a write needs it replaced.
    if (s.db && (s.writable || !forWriting)) return true;
    Platform_RegistryClose();
    std::string path = Platform_RegistryPath();
    if (path.empty()) return false;
    // Reading stops here when no file exists, so a read never creates the store.
    if (!forWriting && access(path.c_str(), F_OK) != 0) return false;
    MakeParents(path);
    // Read-write even for reading, so that a write cut short by a crash is rolled back on opening.
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        s.writable = true;
    } else {
        Platform_RegistryClose();
        // A read may fall back to a read-only connection; a write may not.
        if (forWriting || sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                          nullptr) != SQLITE_OK) {
            Platform_RegistryClose();
            return false;
        }
    }
    sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
    // The table is created only on a writable connection, and a failure here fails only writes;
    // reads then find no table when they prepare their statement.
    if (s.writable && sqlite3_exec(s.db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK && forWriting) {
        Platform_RegistryClose();
        return false;
    }
    return true;
}

// Owns one prepared statement and finalizes it when it goes out of scope. A failed prepare leaves
// st null, which callers check. SQLITE_TRANSIENT makes SQLite copy bound text, so a temporary such
// as NormalKey's result may go right after binding.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    // Never a null pointer: SQLite would bind NULL instead of an empty text.
    void Text(int i, std::string_view t) {
        sqlite3_bind_text(st, i, t.empty() ? "" : t.data(), int(t.size()), SQLITE_TRANSIENT);
    }
};

bool Exec(const char* sql) {
    return sqlite3_exec(TheStore().db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

std::string Platform_RegistryPath() {
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') {
        base = x;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        return "";
    }
    return base + "/zorvane-runner/registry.sqlite";
}

bool Platform_RegistryRead(int root, std::string_view key, std::string_view name, RRegistryValue& out) {
    if (!Open(false)) return false;
    Statement q(TheStore().db,
                "SELECT is_text, real, text FROM reg_values WHERE root = ?1 AND key = ?2 AND name = ?3");
    if (!q.st) return false; // a store written by nothing yet has no table
    sqlite3_bind_int(q.st, 1, root);
    q.Text(2, NormalKey(key));
    q.Text(3, name);
    if (sqlite3_step(q.st) != SQLITE_ROW) return false;
    out.isString = sqlite3_column_int(q.st, 0) != 0;
    out.real = sqlite3_column_double(q.st, 1);
    const unsigned char* t = sqlite3_column_text(q.st, 2);
    // The byte count is passed so text holding zero bytes is kept whole.
    out.text.assign(t ? reinterpret_cast<const char*>(t) : "", size_t(sqlite3_column_bytes(q.st, 2)));
    return true;
}

bool Platform_RegistryWrite(int root, std::string_view key, std::string_view name,
                            const RRegistryValue& value) {
    if (!Open(true)) return false;
    // IMMEDIATE takes the write lock at once, waiting up to the busy timeout for another runner,
    // instead of failing later on the insert.
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool ok;
    {
        Statement q(TheStore().db, "INSERT INTO reg_values(root, key, name, is_text, real, text)"
                                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(root, key, name)"
                                   " DO UPDATE SET is_text = ?4, real = ?5, text = ?6");
        ok = q.st != nullptr;
        if (ok) {
            sqlite3_bind_int(q.st, 1, root);
            q.Text(2, NormalKey(key));
            q.Text(3, name);
            sqlite3_bind_int(q.st, 4, value.isString ? 1 : 0);
            sqlite3_bind_double(q.st, 5, value.isString ? 0.0 : value.real);
            q.Text(6, value.isString ? std::string_view(value.text) : std::string_view());
            ok = sqlite3_step(q.st) == SQLITE_DONE;
        }
    }
    if (ok) ok = Exec("COMMIT");
    // Also runs when COMMIT itself failed, so no transaction is left open on the shared
    // connection.
    if (!ok) Exec("ROLLBACK");
    return ok;
}

void Platform_RegistryClose() {
    Store& s = TheStore();
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
    s.writable = false;
}

bool Platform_RegistryCheck(const std::string& path) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing file gives false instead of a new, empty database. The
    // check uses its own connection, apart from TheStore.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        // The first row reads "ok" only when the check found no fault; otherwise it describes one.
        ok = t && std::string(reinterpret_cast<const char*>(t)) == "ok";
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return ok;
}
