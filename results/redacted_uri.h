#pragma once
// A PostgreSQL URI as lines for the user may show it: without the password
// of its user part or of a password= parameter, nor the client key's
// sslpassword=. libpq reads the password
// from there, ~/.pgpass, PGPASSWORD or a service file; none of them is ever
// printed.

#include <string>
#include <string_view>

namespace results {

// "postgresql://station@line-db/results?sslmode=require" for
// "postgresql://station:secret@line-db/results?sslmode=require&password=x".
std::string RedactedUri(std::string_view uri);

// Where the URI's query starts ('?'), past a password holding one; npos
// without a query.
std::size_t QueryStart(std::string_view uri);

// `text` (a server's or libpq's message) with every form of the URI's
// password, as written and percent-decoded, replaced by "***".
std::string WithoutPassword(std::string text, std::string_view uri);

}  // namespace results
