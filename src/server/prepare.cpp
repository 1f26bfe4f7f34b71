/*
 * Makes, upgrades or re-grants the database through one transfer opened for writing. Check runs
 * first and yields either a refusal or the schema version found, with 0 for none. Prepare turns
 * that version into one SQL text, ends it with the grants and sends it in a single call. A refusal
 * travels beside an ok Outcome, so both must be looked at before going on.
 */
#include "server/prepare.h"

#include <string>
#include <vector>

#include "server/schema.h"
#include "server/transfer_parts.h"

namespace server {

using storage::FileOperation;
using store::Outcome;
using store::ServerStep;

namespace {

// The first column of the first row, as text.
Outcome Value(Connection& connection, const std::string& sql, const std::vector<Param>& params, std::string* value) {
  Result result;
  Outcome status = connection.Run(sql, params, Format::kText, &result);
  // No row gives an empty string; a failed query leaves `value` as it was.
  if (status.ok()) *value = result.rows() > 0 ? result.text(0, 0) : std::string();
  return status;
}

// Refuses, filling `refusal`, where the preparation cannot be whole; `version` is the
// schema version found (0: none).
Outcome Check(Connection& connection, Refusal* refusal, int* version) {
  std::string missing;
  Outcome status = Value(connection,
                         "SELECT coalesce(string_agg(r, ', ' ORDER BY r), '') FROM unnest($1::text[]) AS r "
                         "WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = r)",
                         {Param::Text(std::string("{") + kDeskRole + "," + kReportsRole + "}")}, &missing);
  if (!status.ok()) return status;
  // The query joins the absent roles into one sorted list, so empty means both exist. GrantsSql
  // names both, and PostgreSQL rejects a grant to a role that does not exist.
  if (!missing.empty()) {
    refusal->why = Refusal::Why::kRolesMissing;
    refusal->file = missing;
    return status;
  }
  std::string schema;
  status = Value(connection, "SELECT current_schema()", {}, &schema);
  if (!status.ok()) return status;
  std::string others_create;
  // PostgreSQL counts here also what the role holds through PUBLIC or inherits from other roles.
  status = Value(connection, "SELECT has_schema_privilege($1, current_schema(), 'CREATE')", {Param::Text(kDeskRole)},
                 &others_create);
  if (!status.ok()) return status;
  if (others_create == "t") {
    refusal->why = Refusal::Why::kOthersMayCreate;
    refusal->file = schema;
    return status;
  }
  std::string has_schema;
  // to_regclass gives NULL for an unknown table, where selecting from it would fail and abort the
  // transaction.
  status = Value(connection, "SELECT to_regclass('quelvaro_esquema') IS NOT NULL", {}, &has_schema);
  if (!status.ok()) return status;
  if (has_schema == "t") {
    std::string found;
    status = Value(connection, "SELECT max(version) FROM quelvaro_esquema", {}, &found);
    if (!status.ok()) return status;
    *version = found.empty() ? 0 : std::stoi(found);
    if (*version > kSchemaVersion) {
      refusal->why = Refusal::Why::kNewerSchema;
      refusal->version = *version;
    } else if (*version < kSchemaVersion && UpgradeSql(*version, "x").empty()) {
      // "x" only fills the parameter: the text is tested for emptiness and never run. A version
      // table without rows counts as 0, has no upgrade and ends here, while version 1 passes.
      refusal->why = Refusal::Why::kDatabaseHasTables;
    }
    return status;
  }
  std::string tables;
  status = Value(connection,
                 "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'p', 'm', 'f')",
                 {}, &tables);
  if (status.ok() && tables != "0") refusal->why = Refusal::Why::kDatabaseHasTables;
  return status;
}

}  // namespace

Outcome Prepare(Connection& connection, Refusal* refusal, Preparation* preparation) {
  *refusal = {};
  *preparation = {};
  return InTransfer(connection, Access::kWrite, *refusal, [&] {
    int version = 0;
    Outcome status = Check(connection, refusal, &version);
    std::string schema;
    // Quoted because the name is pasted into the SQL as an identifier: Ventas must become "Ventas"
    // to keep its capital.
    if (status.ok() && !refusal->refused())
      status = Value(connection, "SELECT quote_ident(current_schema())", {}, &schema);
    if (status.ok() && !refusal->refused()) {
      std::string sql;
      // After Check, 0 can only mean a schema without tables or views.
      if (version == 0) {
        sql = SchemaSql(schema);
        preparation->done = Prepared::kMade;
      } else if (version < kSchemaVersion) {
        // No desk of the earlier version writes meanwhile: it would find the tables changed
        // under it.
        sql = "LOCK TABLE archivos";
        for (const storage::RecordLayout* layout : storage::DataFileLayouts()) sql += ", " + TableOf(*layout);
        sql += " IN ACCESS EXCLUSIVE MODE;\n" + UpgradeSql(version, schema);
        preparation->done = Prepared::kUpgraded;
        preparation->from = version;
      } else {
        preparation->done = Prepared::kGrantedAgain;
      }
      // The grants come last because they name tables, views and functions that the statements
      // before them may just have made. `done` is already set by now, so it counts only if this
      // succeeds.
      status = connection.Run(sql + GrantsSql(), ServerStep::kUpdate);
    }
    return status;
  });
}

}  // namespace server
