#include "server/schema.h"

#include <cctype>

#include "storage/cp1252.h"

namespace server {
namespace {

std::string Lower(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Table(const storage::RecordLayout& layout) {
  const std::string table = TableOf(layout);
  const std::vector<std::string> columns = ColumnsOf(layout);
  std::string sql = "CREATE TABLE " + table + " (\n";
  sql += "  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,\n";
  sql += "  version bigint NOT NULL DEFAULT 1,\n";
  sql += "  pos integer NOT NULL CHECK (pos >= 1),\n";
  for (size_t i = 0; i < columns.size(); ++i) {
    sql += "  " + columns[i] + " bytea NOT NULL CHECK (octet_length(" + columns[i] + ") = " +
           std::to_string(layout.fields[i].width) + "),\n";
  }
  if (&layout == &storage::VentaLayout()) {
    // The id that the desk gave the sale, so that a desk that lost the answer to its
    // COMMIT can ask whether the sale was recorded; none for imported sales.
    sql += "  puesto_venta uuid UNIQUE,\n";
  }
  // Deferred, so that the rows of a catalog can change places within one transaction.
  sql += "  CONSTRAINT " + table + "_pos UNIQUE (pos) DEFERRABLE INITIALLY DEFERRED\n);\n";
  return sql;
}

std::string View(const storage::RecordLayout& layout) {
  const std::string table = TableOf(layout);
  std::string sql = "CREATE VIEW " + table + "_texto AS SELECT pos";
  for (const std::string& column : ColumnsOf(layout)) {
    sql += ", rtrim(quelvaro_texto(" + column + "), ' ') AS " + column;
  }
  return sql + " FROM " + table + ";\n";
}

// Each byte and the character it stands for, from the program's own code page.
std::string CodePage() {
  std::string sql = "CREATE TABLE quelvaro_cp1252 (byte integer PRIMARY KEY, punto integer NOT NULL);\n";
  sql += "INSERT INTO quelvaro_cp1252 VALUES ";
  for (int byte = 0; byte < 256; ++byte) {
    if (byte > 0) sql += ",";
    // Appended piece by piece: GCC 12 takes "(" + std::string&& at -O3 for an overlapping
    // copy (-Wrestrict, a false alarm).
    sql += "(";
    sql += std::to_string(byte);
    sql += ",";
    sql += std::to_string(static_cast<uint32_t>(storage::Cp1252ToCodePoint(static_cast<uint8_t>(byte))));
    sql += ")";
  }
  sql += ";\n";
  // NUL has no place in a text: it is left out.
  sql +=
      "CREATE FUNCTION quelvaro_texto(campo bytea) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$\n"
      "  SELECT coalesce(string_agg(chr(c.punto), '' ORDER BY i), '')\n"
      "  FROM generate_series(0, length(campo) - 1) AS i JOIN quelvaro_cp1252 AS c ON c.byte = get_byte(campo, i)\n"
      "  WHERE c.punto <> 0\n"
      "$$;\n";
  return sql;
}

std::string Grants() {
  std::string tables = "archivos";
  std::string views;
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    tables += ", " + TableOf(*layout);
    views += (views.empty() ? "" : ", ") + TableOf(*layout) + "_texto";
  }
  // Only where the roles are there: making them is left to whoever sets up the server.
  return std::string("DO $$ BEGIN\n") + "  IF EXISTS (SELECT FROM pg_roles WHERE rolname = '" + kDeskRole +
         "') THEN\n    GRANT SELECT, INSERT, UPDATE, DELETE ON " + tables + " TO " + kDeskRole +
         ";\n    GRANT SELECT ON quelvaro_esquema, quelvaro_cp1252 TO " + kDeskRole + ";\n  END IF;\n" +
         "  IF EXISTS (SELECT FROM pg_roles WHERE rolname = '" + kReportsRole + "') THEN\n    GRANT SELECT ON " +
         views + ", quelvaro_cp1252 TO " + kReportsRole + ";\n  END IF;\nEND $$;\n";
}

}  // namespace

std::string TableOf(const storage::RecordLayout& layout) {
  std::string name(layout.file_name);
  return name.substr(0, name.find('.'));
}

std::vector<std::string> ColumnsOf(const storage::RecordLayout& layout) {
  std::vector<std::string> columns;
  for (const storage::FieldInfo& field : layout.fields) columns.push_back(Lower(field.name));
  return columns;
}

std::string SchemaSql() {
  std::string sql = "CREATE TABLE quelvaro_esquema (version integer NOT NULL);\n";
  sql += "INSERT INTO quelvaro_esquema VALUES (" + std::to_string(kSchemaVersion) + ");\n";
  sql += "CREATE TABLE archivos (nombre text PRIMARY KEY);\n";
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) sql += Table(*layout);
  sql += CodePage();
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) sql += View(*layout);
  return sql + Grants();
}

}  // namespace server
