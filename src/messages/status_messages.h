#pragma once
// The user's Spanish sentence for a failure that storage (storage/status.h), a store or
// the server (store/outcome.h) reported as facts: what could not be done, with which
// file or server, and the system's or the server's reason.

#include <string>

#include "storage/status.h"
#include "store/outcome.h"

namespace messages {

// The Spanish reason for a system error code ("no queda espacio en el disco").
std::string SystemReason(int error_code);

// The reason of a failure, in Spanish; empty for success.
std::string Reason(const storage::Status& status);
std::string Reason(const store::Outcome& outcome);

// A whole sentence for the user that names the file (or the server) and the reason;
// empty for success.
std::string Message(const storage::Status& status);
std::string Message(const store::Outcome& outcome);

}  // namespace messages
