#pragma once
// The results store in PostgreSQL, for a whole line of stations: reached
// by a postgresql:// URI through libpq, which finds the password as it
// always does (the URI, ~/.pgpass, PGPASSWORD, a service file). Lines for
// the user name the server by the URI without its password, and no
// message of the server or of libpq carries it.

#include "results/database.h"

#include <memory>
#include <string>

namespace results {

bool IsPostgresUri(std::string_view text);

common::Result<std::unique_ptr<Database>> OpenPostgres(const std::string& uri);

}  // namespace results
