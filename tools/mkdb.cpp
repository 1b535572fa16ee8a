// Makes a database file from SQL scripts: lumisalo_mkdb [--if-missing] OUT.mdb SCRIPT...
// The file is built under a temporary name and renamed, so a failed build
// never leaves a half-made database where the program would open it.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Feeds the whole file to one sqlite3_exec call, inside the transaction main has opened. A script
// must therefore hold no BEGIN or COMMIT of its own: SQLite does not nest transactions, and an
// early COMMIT would make main's fail.
static bool runScript(sqlite3* db, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "lumisalo_mkdb: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    char* err = nullptr;
    // Stops at the first failing statement. The message is allocated by SQLite, so it goes back
    // through sqlite3_free.
    if (sqlite3_exec(db, ss.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "lumisalo_mkdb: %s: %s\n", path.c_str(), err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool ifMissing = false;
    if (!args.empty() && args.front() == "--if-missing") {
        ifMissing = true;
        args.erase(args.begin());
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: lumisalo_mkdb [--if-missing] OUT SCRIPT...\n");
        return 2;
    }
    const fs::path out = args[0];
    if (fs::exists(out)) {
        if (ifMissing) return 0;
        std::fprintf(stderr, "lumisalo_mkdb: %s exists\n", out.c_str());
        return 1;
    }
    const fs::path tmp = out.string() + ".new";
    fs::remove(tmp);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    // The journal mode has to be set before BEGIN, as SQLite will not change it within a
    // transaction. Each step runs only while ok holds.
    ok = ok && sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN;", nullptr, nullptr, nullptr) ==
                   SQLITE_OK;
    for (size_t i = 1; ok && i < args.size(); ++i) ok = runScript(db, args[i]);
    ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing rolls back a transaction left open by a failure, and lets go of the file before it
    // is removed or renamed.
    sqlite3_close(db);
    if (!ok) {
        fs::remove(tmp);
        return 1;
    }
    fs::rename(tmp, out);
    return 0;
}
