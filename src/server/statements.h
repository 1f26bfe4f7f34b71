#pragma once
// The pieces of the statements that the server store and the transfers send, made once
// from the record layouts (storage/layouts.h), as schema.h makes the tables: a record
// as one value, its fields as parameters, a record put after a table's last, a
// record's fields written over a row.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "server/connection.h"
#include "storage/layouts.h"

namespace server {

// The record's bytes as one value: its fields joined on the server, from the columns of
// `row` ("OLD", "NEW" in a trigger; none for the table's own).
std::string RecordExpression(const storage::RecordLayout& layout, const std::string& row = "");

// The fields of the record that `value` holds (an SQL expression), each cut out of it
// in field order: "substring(value from 1 for 10), ...". With `start`, record k of
// several in one value: `start` is the expression of that record's first byte less one.
std::string FieldsOfValue(const storage::RecordLayout& layout, const std::string& value, const std::string& start = "");

// "$first, $first+1, ...", one for each field.
std::string Placeholders(const storage::RecordLayout& layout, int first);

// The fields of a record, each as its own bytes.
std::vector<Param> FieldParams(const storage::RecordLayout& layout, std::span<const uint8_t> record);

// The record of `values` (an expression for each field, in field order, then one for
// each of `more_columns`) put after the table's last record: the one insert at the end
// of a table, as an append to a file.
std::string InsertAtEnd(const storage::RecordLayout& layout, const std::string& values,
                        const std::vector<std::string>& more_columns = {});

// The fields of a record written over the rows where each of `keys` is its parameter
// (the fields are $1 to $n, the keys $n+1 on), their version raised by one.
std::string UpdateFields(const storage::RecordLayout& layout, const std::vector<std::string>& keys);

// A whole number as a parameter.
inline Param Integer(int64_t value) { return Param::Text(std::to_string(value)); }

}  // namespace server
