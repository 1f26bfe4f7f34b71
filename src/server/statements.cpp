/*
 * Builds SQL text and parameters for rows that hold a layout's fields in columns; nothing is sent
 * from here. The pieces fit together by position alone: column lists come from ColumnsOf,
 * placeholders and parameters from layout.fields, so both must keep one order.
 */
#include "server/statements.h"

#include "server/schema.h"

namespace server {

using storage::RecordLayout;

std::string RecordExpression(const RecordLayout& layout, const std::string& row) {
  std::string expression;
  for (const std::string& column : ColumnsOf(layout)) {
    expression += (expression.empty() ? "" : " || ") + (row.empty() ? column : row + "." + column);
  }
  return expression;
}

std::string FieldsOfValue(const RecordLayout& layout, const std::string& value, const std::string& start) {
  std::string fields;
  for (const storage::FieldInfo& field : layout.fields) {
    // SQL counts from 1, hence the + 1. `start` stands directly before that number, so it must end
    // in its own operator: "$2 + " with offset 10 gives "from $2 + 11".
    fields += (fields.empty() ? "substring(" : ", substring(") + value + " from " + start +
              std::to_string(field.offset + 1) + " for " + std::to_string(field.width) + ")";
  }
  return fields;
}

std::string Placeholders(const RecordLayout& layout, int first) {
  std::string list;
  for (size_t i = 0; i < layout.fields.size(); ++i)
    list += (i ? ", $" : "$") + std::to_string(first + static_cast<int>(i));
  return list;
}

std::vector<Param> FieldParams(const RecordLayout& layout, std::span<const uint8_t> record) {
  std::vector<Param> params;
  for (const storage::FieldInfo& field : layout.fields)
    params.push_back(Param::Bytes(record.subspan(field.offset, field.width)));
  return params;
}

std::string InsertAtEnd(const RecordLayout& layout, const std::string& values,
                        const std::vector<std::string>& more_columns) {
  const std::string table = TableOf(layout);
  std::string columns = "pos";
  for (const std::string& column : ColumnsOf(layout)) columns += ", " + column;
  for (const std::string& column : more_columns) columns += ", " + column;
  // The aggregate gives one row even for an empty table, where max is null and pos becomes 1.
  // Writers must take turns, or two could read the same max.
  return "INSERT INTO " + table + " (" + columns + ") SELECT coalesce(max(pos), 0) + 1, " + values + " FROM " + table;
}

std::string UpdateFields(const RecordLayout& layout, const std::vector<std::string>& keys) {
  const std::vector<std::string> columns = ColumnsOf(layout);
  std::string sql = "UPDATE " + TableOf(layout) + " SET ";
  int n = 0;
  for (const std::string& column : columns) sql += column + " = $" + std::to_string(++n) + ", ";
  sql += "version = version + 1";
  // Numbering runs on from the columns: after three columns the first key is $4. Without keys
  // there is no WHERE, and every row is updated.
  for (size_t k = 0; k < keys.size(); ++k) sql += (k ? " AND " : " WHERE ") + keys[k] + " = $" + std::to_string(++n);
  return sql;
}

}  // namespace server
