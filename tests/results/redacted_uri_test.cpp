// A PostgreSQL URI shown without its password, and server messages with
// every form of it (as written, percent-decoded) hidden.

#include "results/redacted_uri.h"

#include <gtest/gtest.h>

namespace {

// Checks the two ways a connection URI is made fit to print: RedactedUri cuts the password out of
// the URI itself, and WithoutPassword takes a message plus the URI and masks the URI's passwords
// wherever the message quotes them.
TEST(RedactedUri, DropsThePasswordAndKeepsTheRest) {
    // The hard rows are those where the password holds a character that normally ends a part of
    // the URI. In st:p@ss/w@db the password runs to the last @, so p@ss/w goes and st@db stays.
    // Removing a lone query parameter takes its question mark too.
    const struct {
        const char* name;
        const char* uri;
        const char* shown;
    } kCases[] = {
        {"user and password", "postgresql://station:pw@db.line/results", "postgresql://station@db.line/results"},
        {"no password", "postgresql://station@db.line:5433/results", "postgresql://station@db.line:5433/results"},
        {"no user part", "postgresql:///results?host=/run/pg", "postgresql:///results?host=/run/pg"},
        {"password parameter", "postgres://db/results?sslmode=require&password=x&application_name=q",
         "postgres://db/results?sslmode=require&application_name=q"},
        {"only a password parameter", "postgresql://db/results?password=x", "postgresql://db/results"},
        {"the client key's password", "postgresql://db/results?sslkey=/k.key&sslpassword=x&sslmode=verify-full",
         "postgresql://db/results?sslkey=/k.key&sslmode=verify-full"},
        {"an @ and / in the password", "postgresql://st:p@ss/w@db/results", "postgresql://st@db/results"},
        {"an empty password", "postgresql://st:@db/results", "postgresql://st@db/results"},
        {"a ? in the password", "postgresql://st:p?ss@db/results", "postgresql://st@db/results"},
        {"a ? in the password, then a query", "postgresql://st:p?s=s@db/results?sslmode=require",
         "postgresql://st@db/results?sslmode=require"},
    };
    for (const auto& row : kCases) EXPECT_EQ(results::RedactedUri(row.uri), row.shown) << row.name;
}

TEST(RedactedUri, HidesThePasswordInMessagesInEveryForm) {
    // Two passwords in one URI: s%40cr%2Fet decodes to s@cr/et, and other comes from the query.
    // The message quotes three forms, and each becomes ***.
    const std::string uri = "postgresql://st:s%40cr%2Fet@db/results?password=other";
    const std::string message = "invalid token \"s%40cr%2Fet\", \"s@cr/et\", \"other\"";
    EXPECT_EQ(results::WithoutPassword(message, uri), "invalid token \"***\", \"***\", \"***\"");
}

}  // namespace
