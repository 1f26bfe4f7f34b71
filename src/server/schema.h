#pragma once
// The practice's data on a PostgreSQL server: one table per data file and one row per
// record, made from the record layouts themselves (storage/layouts.h), so that a row
// holds exactly the bytes of its record.
//
// Each field is a bytea column of exactly its width in bytes (a text column would
// refuse NUL and some bytes of Windows-1252 that a file may hold). `pos` keeps the
// record order: list entry k is the row with pos = k + 1. `id` names a row for good and
// `version` grows with every change, so that a desk can tell a row that another desk
// changed. The table `archivos` records which of the five "files" exist. Views named
// `<table>_texto` decode the fields to text for the practice's own reports.
//
// Writers take turns through `cerrojos`, one row per data table: a writing transaction
// locks the rows of the tables it writes (FOR UPDATE, in the data files' order) and
// raises their `generacion` before it commits, so that a desk that read a table in a
// snapshot can tell, under the lock, whether anyone wrote it since. A desk may only
// insert sales and their lines, and LOCK TABLE in a mode that keeps writers apart needs
// UPDATE or DELETE on the table itself.
//
// `historial` keeps every change and deletion of a catalog record, the record before
// and after, the desk's login and the time; the desks can neither read nor change it.
// `quelvaro_recuperar(id)` puts a record of it back at the end of its catalog.

#include <string>
#include <vector>

#include "server/connection.h"
#include "storage/layouts.h"
#include "storage/status.h"

namespace server {

// The table of a data file ("clientes" for "clientes.dat").
std::string TableOf(const storage::RecordLayout& layout);
// The column of each field, in field order ("codigo", "nombre", ...).
std::vector<std::string> ColumnsOf(const storage::RecordLayout& layout);

// The version of the schema that this program writes and reads.
inline constexpr int kSchemaVersion = 2;

// The statements that make the tables, views and functions in an empty database, with
// the five "files" there and empty. `schema` is the schema they go into, as an SQL
// identifier (the functions that run with their owner's rights look only there).
std::string SchemaSql(const std::string& schema);
// The statements that bring a database of the schema version `from` to this one; empty
// when there is no way from that version.
std::string UpgradeSql(int from, const std::string& schema);

// Roles that the schema grants to: the desks' (read and write the data, insert sales)
// and the reports' (read the views).
inline constexpr const char* kDeskRole = "quelvaro_puesto";
inline constexpr const char* kReportsRole = "quelvaro_informes";
// The statements that give each role its rights and no more, whatever it held before.
std::string GrantsSql();

// Whether the connection's database holds this version's tables: Status::NotPrepared
// when it holds none, or those of another version.
store::Outcome CheckSchema(Connection& connection);

}  // namespace server
