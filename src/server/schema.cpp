#include "server/schema.h"

#include <cctype>

#include "server/statements.h"
#include "storage/cp1252.h"
#include "store/sqlstate.h"

namespace server {
namespace {

std::string Lower(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "a, b, c" from the items.
std::string Joined(const std::vector<std::string>& items, const std::string& before = "") {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ", ") + before + item;
  return list;
}

std::vector<std::string> TablesWhere(bool (*wanted)(const storage::RecordLayout&)) {
  std::vector<std::string> tables;
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    if (wanted(*layout)) tables.push_back(TableOf(*layout));
  }
  return tables;
}

bool Any(const storage::RecordLayout&) { return true; }
bool Sales(const storage::RecordLayout& layout) { return !storage::IsCatalog(layout); }

std::string Table(const storage::RecordLayout& layout) {
  const std::string table = TableOf(layout);
  const std::vector<std::string> columns = ColumnsOf(layout);
  std::string sql = "CREATE TABLE " + table + " (\n";
  sql += "  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,\n";
  sql += "  version bigint NOT NULL DEFAULT 1,\n";
  sql += "  pos integer NOT NULL CHECK (pos >= 1),\n";
  for (size_t i = 0; i < columns.size(); ++i) {
    sql += "  " + columns[i] + " bytea NOT NULL CHECK (octet_length(" + columns[i] +
           ") = " + std::to_string(layout.fields[i].width) + "),\n";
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

// The turns of the writers, one row per data table in the data files' order.
std::string Turns() {
  std::string sql =
      "CREATE TABLE cerrojos (tabla text PRIMARY KEY, orden integer NOT NULL UNIQUE, "
      "generacion bigint NOT NULL DEFAULT 0);\n";
  int order = 0;
  for (const std::string& table : TablesWhere(Any)) {
    sql += "INSERT INTO cerrojos (tabla, orden) VALUES ('" + table + "', " + std::to_string(++order) + ");\n";
  }
  return sql;
}

// The five "files", there and empty, as a new folder has them.
std::string Files() {
  std::string sql;
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    sql += "INSERT INTO archivos VALUES ('" + std::string(layout->file_name) + "') ON CONFLICT DO NOTHING;\n";
  }
  return sql;
}

// The history of the catalogs' records. The triggers' functions run with their owner's
// rights, so that a desk writes the history without any right on it, and look for
// tables only in the schema's own folder. A row that only changes place (the name
// sort) is no change of its record.
std::string History(const std::string& schema) {
  std::string sql =
      "CREATE TABLE historial (\n"
      "  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,\n"
      "  momento timestamptz NOT NULL DEFAULT now(),\n"
      "  usuario text NOT NULL DEFAULT session_user,\n"
      "  tabla text NOT NULL,\n"
      "  operacion text NOT NULL CHECK (operacion IN ('modificacion', 'baja')),\n"
      "  fila bigint NOT NULL,\n"
      "  antes bytea NOT NULL,\n"
      "  despues bytea\n"
      ");\n";
  const std::string path = " SET search_path = " + schema + ", pg_temp";
  std::string restore;
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) {
    if (!storage::IsCatalog(*layout)) continue;
    const std::string table = TableOf(*layout);
    const std::string function = "quelvaro_historial_" + table;
    sql += "CREATE FUNCTION " + function + "() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER" + path +
           " AS $$\nBEGIN\n  IF TG_OP = 'DELETE' THEN\n"
           "    INSERT INTO historial (tabla, operacion, fila, antes) VALUES ('" +
           table + "', 'baja', OLD.id, " + RecordExpression(*layout, "OLD") +
           ");\n  ELSE\n"
           "    INSERT INTO historial (tabla, operacion, fila, antes, despues) VALUES ('" +
           table + "', 'modificacion', OLD.id, " + RecordExpression(*layout, "OLD") + ", " +
           RecordExpression(*layout, "NEW") + ");\n  END IF;\n  RETURN NULL;\nEND\n$$;\n";
    sql += "CREATE TRIGGER " + table + "_historial_baja AFTER DELETE ON " + table + " FOR EACH ROW EXECUTE FUNCTION " +
           function + "();\n";
    sql += "CREATE TRIGGER " + table + "_historial_cambio AFTER UPDATE ON " + table + " FOR EACH ROW WHEN ((" +
           Joined(ColumnsOf(*layout), "OLD.") + ") IS DISTINCT FROM (" + Joined(ColumnsOf(*layout), "NEW.") +
           ")) EXECUTE FUNCTION " + function + "();\n";
    // The record as it was, cut into its fields, after the catalog's last record.
    const std::string insert = InsertAtEnd(*layout, FieldsOfValue(*layout, "cambio.antes"));
    restore += std::string(restore.empty() ? "  IF" : "  ELSIF") + " cambio.tabla = '" + table + "' THEN\n" +
               "    IF (SELECT count(*) FROM " + table + ") >= " + std::to_string(storage::kMostCatalogRecords) +
               " THEN\n      RAISE EXCEPTION 'la tabla " + table + " ya tiene " +
               std::to_string(storage::kMostCatalogRecords) + " registros, los que puede mostrar una lista';\n" +
               "    END IF;\n    " + insert + " RETURNING pos INTO puesto;\n";
  }
  sql += "CREATE FUNCTION quelvaro_recuperar(cambio_id bigint) RETURNS integer LANGUAGE plpgsql" + path +
         " AS $$\nDECLARE\n  cambio historial%ROWTYPE;\n  puesto integer;\nBEGIN\n"
         "  SELECT * INTO cambio FROM historial WHERE id = cambio_id;\n"
         "  IF NOT FOUND THEN\n    RAISE EXCEPTION 'el historial no tiene el cambio %', cambio_id;\n  END IF;\n"
         "  PERFORM FROM cerrojos WHERE tabla = cambio.tabla FOR UPDATE;\n" +
         restore +
         "  END IF;\n"
         "  UPDATE cerrojos SET generacion = generacion + 1 WHERE tabla = cambio.tabla;\n"
         "  RETURN puesto;\nEND\n$$;\n";
  return sql;
}

// What version 2 brought: the writers' turns, the history, the five files there.
std::string SinceVersion1(const std::string& schema) { return Turns() + History(schema) + Files(); }

std::string SetVersion() { return "UPDATE quelvaro_esquema SET version = " + std::to_string(kSchemaVersion) + ";\n"; }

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

std::string SchemaSql(const std::string& schema) {
  std::string sql = "CREATE TABLE quelvaro_esquema (version integer NOT NULL);\n";
  sql += "INSERT INTO quelvaro_esquema VALUES (1);\n";
  sql += "CREATE TABLE archivos (nombre text PRIMARY KEY);\n";
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) sql += Table(*layout);
  sql += CodePage();
  for (const storage::RecordLayout* layout : storage::DataFileLayouts()) sql += View(*layout);
  return sql + SinceVersion1(schema) + SetVersion();
}

std::string UpgradeSql(int from, const std::string& schema) {
  if (from != 1) return std::string();
  return SinceVersion1(schema) + SetVersion();
}

std::string GrantsSql() {
  const std::vector<std::string> data = TablesWhere(Any);
  std::vector<std::string> views;
  for (const std::string& table : data) views.push_back(table + "_texto");
  const std::string everything =
      "archivos, cerrojos, historial, quelvaro_esquema, quelvaro_cp1252, " + Joined(data) + ", " + Joined(views);
  const std::string desk = kDeskRole;
  const std::string reports = kReportsRole;
  std::string sql = "REVOKE ALL ON " + everything + " FROM PUBLIC, " + desk + ", " + reports + ";\n";
  sql += "GRANT SELECT, INSERT, UPDATE, DELETE ON " + Joined(TablesWhere(storage::IsCatalog)) + " TO " + desk + ";\n";
  // Sales are recorded and never changed: a desk may add them and nothing more.
  sql += "GRANT SELECT, INSERT ON " + Joined(TablesWhere(Sales)) + ", archivos TO " + desk + ";\n";
  sql += "GRANT SELECT, UPDATE (generacion) ON cerrojos TO " + desk + ";\n";
  sql += "GRANT SELECT ON quelvaro_esquema, quelvaro_cp1252 TO " + desk + ";\n";
  sql += "GRANT SELECT ON " + Joined(views) + ", quelvaro_cp1252 TO " + reports + ";\n";
  // Only the owner brings a record back; the triggers' functions are the triggers' alone.
  sql += "REVOKE EXECUTE ON FUNCTION quelvaro_recuperar(bigint) FROM PUBLIC;\n";
  for (const std::string& table : TablesWhere(storage::IsCatalog)) {
    sql += "REVOKE EXECUTE ON FUNCTION quelvaro_historial_" + table + "() FROM PUBLIC;\n";
  }
  return sql;
}

store::Outcome CheckSchema(Connection& connection) {
  Result result;
  store::Outcome status = connection.Run("SELECT max(version) FROM quelvaro_esquema", {}, Format::kText, &result,
                                         store::ServerStep::kQuery);
  if (!status.ok()) {
    if (status.sqlstate() == store::sqlstate::kUndefinedTable) {
      return store::Outcome::NotPrepared(connection.server(), store::ServerStep::kQuery, status.server_words());
    }
    return status;
  }
  const std::string found = result.rows() == 1 ? result.text(0, 0) : std::string();
  const int version = found.empty() ? 0 : std::stoi(found);
  if (version != kSchemaVersion)
    return store::Outcome::OtherSchemaVersion(connection.server(), version, kSchemaVersion);
  return status;
}

}  // namespace server
