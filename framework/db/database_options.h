#pragma once

#include <functional>

#include "db/connection.h"

namespace fw {

// How a Database opens its file. Both hooks run on the database's worker, in this order,
// before any statement that callers queue; an exception from either (or from opening)
// fails that statement and every later one with the same error.
struct DatabaseOptions {
  // Before SQLite opens the file: file work such as leftovers to discard or a plain file
  // to encrypt.
  std::function<void()> beforeOpen;
  // Right after the connection opens: cipher and key pragmas, journal mode, migrations.
  std::function<void(Connection&)> prepare;
  Connection::OpenMode mode = Connection::OpenMode::ReadWriteCreate;
};

}  // namespace fw
