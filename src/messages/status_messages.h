#pragma once
// The user's Spanish sentence for a failure that storage, a store or the server
// reported as facts (storage/status.h): what could not be done, with which file or
// server, and the system's or the server's reason.

#include <string>

#include "storage/status.h"

namespace messages {

// The Spanish reason for a system error code ("no queda espacio en el disco").
std::string SystemReason(int error_code);

// The reason of a failure, in Spanish; empty for success.
std::string Reason(const storage::Status& status);

// A whole sentence for the user that names the file (or the server) and the reason;
// empty for success.
std::string Message(const storage::Status& status);

}  // namespace messages
