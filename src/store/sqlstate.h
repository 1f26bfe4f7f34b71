#pragma once
// The SQLSTATEs that the program acts upon or reports, named once: PostgreSQL's codes
// (its Appendix A, "PostgreSQL Error Codes"), which libpq hands over with a failure.

#include <string_view>

namespace store::sqlstate {

// Class 08, connection exception: the server could not be reached, or the connection
// to it was lost.
inline constexpr std::string_view kConnectionClass = "08";
inline constexpr std::string_view kConnectionDoesNotExist = "08003";
inline constexpr std::string_view kConnectionFailure = "08006";
inline constexpr std::string_view kCannotConnect = "08001";  // sqlclient_unable_to_establish_sqlconnection
// Class 28, invalid authorization.
inline constexpr std::string_view kInvalidAuthorization = "28000";
inline constexpr std::string_view kInvalidPassword = "28P01";
// A table that is not there: the database is not prepared.
inline constexpr std::string_view kUndefinedTable = "42P01";
// A lock that lock_timeout gave up on (or NOWAIT refused).
inline constexpr std::string_view kLockNotAvailable = "55P03";
// What the server gave no code for: an answer that is not what the statement asks.
inline constexpr std::string_view kInternalError = "XX000";

}  // namespace store::sqlstate
