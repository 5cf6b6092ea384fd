#pragma once
// The spool: runs PostgreSQL could not take, kept in a local SQLite store
// until they are sent. Sending stores each run on the server, then drops it
// from the spool; a run sent twice (a crash between the two) is stored
// once, as the store keys runs by their id.

#include "results/database.h"

namespace results {

// The spool's runs onto `server`, oldest first; stops at the first that
// fails. How many were sent.
common::Result<int> PushSpool(Database& spool, Database& server);

}  // namespace results
