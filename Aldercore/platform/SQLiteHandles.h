#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

namespace aldercore {

// Owners of an SQLite connection and of a prepared statement, for this repository's code
// that calls SQLite itself. Internal: it includes <sqlite3.h>, which no installed header
// of the library does. Release a connection's statements before the connection; one left
// over keeps the connection open until it is finalized, instead of leaking it.
struct SQLiteConnectionCloser {
  void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
struct SQLiteStatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SQLiteConnection = std::unique_ptr<sqlite3, SQLiteConnectionCloser>;
using SQLiteStatement = std::unique_ptr<sqlite3_stmt, SQLiteStatementFinalizer>;

// SQLite's message for the last failed call on `connection`; "out of memory" without one
// (opening leaves no connection only when it could not allocate one).
inline std::string sqliteMessage(sqlite3* connection) {
  return connection ? sqlite3_errmsg(connection) : "out of memory";
}

}  // namespace aldercore
