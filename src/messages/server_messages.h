#pragma once
// What the user is told when the server mode refuses: a settings file that cannot be
// used, and a transfer between a folder and a server that would not be safe.

#include <string>

#include "server/prepare.h"
#include "server/server_settings.h"
#include "server/transfer.h"

namespace messages {

// Why the folder's settings file cannot be used; empty when `choice` is not refused.
std::string SettingsRefusalText(const server::ServerChoice& choice);

// Why a transfer was refused; empty when it was not.
std::string RefusalText(const server::Refusal& refusal);

// An import that undid the sale its folder had left half done, before it began.
std::string SaleUndoneText();

// What a preparation of the database of `server` did.
std::string PreparedText(const server::Preparation& preparation, const std::string& server);

}  // namespace messages
