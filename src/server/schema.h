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

#include <string>
#include <vector>

#include "storage/layouts.h"

namespace server {

// The table of a data file ("clientes" for "clientes.dat").
std::string TableOf(const storage::RecordLayout& layout);
// The column of each field, in field order ("codigo", "nombre", ...).
std::vector<std::string> ColumnsOf(const storage::RecordLayout& layout);

// The statements that make the tables, views and grants in an empty database.
std::string SchemaSql();

// Roles that the schema grants to, when they exist: the desks' (read and write the
// data) and the reports' (read the views).
inline constexpr const char* kDeskRole = "quelvaro_puesto";
inline constexpr const char* kReportsRole = "quelvaro_informes";

// The version of the schema that this program writes and reads.
inline constexpr int kSchemaVersion = 1;

}  // namespace server
