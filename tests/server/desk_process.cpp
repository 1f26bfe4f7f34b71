// A desk's program for the fault tests that stop one in the middle of an action: a
// process of its own that records one sale of vaccines, or lists the clients ("Ver la
// lista"), through the server store on the database of its connection string, then
// writes what the store told it on standard output, one key=value line each.
//
//     server_desk_process CONNINFO INVOICE_SHOWN TAG QUANTITY
//     server_desk_process CONNINFO listar

#include <cstdio>
#include <string>

#include "messages/server_messages.h"
#include "messages/status_messages.h"
#include "server/server_settings.h"
#include "server/server_store.h"
#include "storage/file_system.h"
#include "vaccine_sales.h"

int main(int argc, char** argv) {
  const bool lists = argc == 3 && std::string(argv[2]) == "listar";
  if (argc != 5 && !lists) {
    std::fprintf(stderr, "usage: %s CONNINFO INVOICE_SHOWN TAG QUANTITY | %s CONNINFO listar\n", argv[0], argv[0]);
    return 2;
  }
  const server::ServerChoice choice = server::SettingsFromText(argv[1]);
  if (choice.place != server::DataPlace::kServer) {
    std::fprintf(stderr, "%s\n", messages::SettingsRefusalText(choice).c_str());
    return 2;
  }
  // Its working folder is its desk's folder.
  server::ServerStore desk(choice.settings, storage::RealFileSystem());
  store::SaleResult result;
  if (lists) {
    store::Records records;
    result.status = desk.SortAndReadAll(storage::ClienteLayout(), &records).outcome;
    std::printf("count=%d\n", records.count);
  } else {
    result = desk.RecordSale(server_testing::VaccineSale(argv[2], argv[3], std::stoi(argv[4])));
  }
  std::printf("ok=%d\noutcome_unknown=%d\nrestored=%d\nserver=%s\nmessage=%s\n", result.status.ok() ? 1 : 0,
              result.status.outcome_unknown() ? 1 : 0, result.restored ? 1 : 0, desk.server().c_str(),
              messages::Message(result.status).c_str());
  return 0;
}
