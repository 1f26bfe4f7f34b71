#pragma once
// Where the windows' logic keeps its data: the one interface through which every
// handler reads and writes records. Two stores stand behind it: the data files of a
// folder (file_store.h), and a PostgreSQL server that several desks share
// (server/server_store.h). A handler never knows which one it runs on.
//
// Records travel as the bytes of the data files' records (storage/layouts.h), so both
// stores give the windows the same texts, byte for byte. Every call is one whole
// action on the data, or one step of one in the order its handler gives; none keeps
// anything open when it returns.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "storage/layouts.h"
#include "storage/rollback_journal.h"
#include "storage/status.h"
#include "store/sale.h"

namespace store {

// The record that a catalog's list entry stands for: its place in the list as listed
// (the record number, from 1) and, where several desks share the data, the row and the
// version it had, so that a record that another desk has since changed, moved or
// deleted is never written over.
struct RecordRef {
  int32_t number = 0;
  int64_t row = 0;
  int64_t version = 0;
};

// Records as read: the bytes of their file, in record order, with their count (by the
// record files' rounding rule) and what each stands for.
struct Records {
  std::vector<uint8_t> image;
  int32_t count = 0;
  std::vector<RecordRef> refs;
};

// What the gate found before an action (Store::Recover).
struct Recovery {
  // In a folder: a sale that a stop or a failed undo left half done (its journal).
  storage::Recovery journal;
  // On a server: a sale of this desk whose outcome was unknown.
  UnknownSale sale;
};

// What a deletion asks before it drops the record: true drops it.
using ConfirmDeletion = std::function<bool(std::span<const uint8_t> record)>;

class Store {
 public:
  virtual ~Store() = default;

  // Settles what an earlier action left half done and gives its facts: in a folder, a
  // sale that a stop or a failed undo left (see storage::RollBackInterruptedAction), whose
  // failure to be undone is the status; on a server, a sale whose outcome was unknown,
  // which the server is asked about (found->sale, which tells its own failures). Every
  // action passes here (gate/folder_gate.h) before its first read.
  virtual storage::Status Recover(Recovery* found) = 0;

  // Whether the records of this layout are there at all: a listing that must report a
  // missing file tests first, since reading creates it empty.
  virtual storage::Status Exists(const storage::RecordLayout& layout, bool* exists) = 0;

  // Every record (created empty when missing).
  virtual storage::Status ReadAll(const storage::RecordLayout& layout, Records* records) = 0;

  // Puts a catalog in the order of its name field, as the exchange sort leaves it, then
  // reads it (created empty when missing). *replaced tells, after a failure, that the
  // new order took effect and only making it safe failed; `records` then holds it.
  virtual storage::Status SortAndReadAll(const storage::RecordLayout& layout, const std::string& temp_file,
                                         Records* records, bool* replaced) = 0;

  // The record that `ref` stands for; `ref` then stands for it as read.
  virtual storage::Status Read(const storage::RecordLayout& layout, RecordRef* ref, std::vector<uint8_t>* record) = 0;

  // Appends a record (the records created when missing). On failure nothing changed.
  virtual storage::Status Append(const storage::RecordLayout& layout, std::span<const uint8_t> record) = 0;

  // Writes a record over the one that `ref` stands for; `ref` then stands for it as
  // written. On failure nothing changed.
  virtual storage::Status Overwrite(const storage::RecordLayout& layout, RecordRef* ref,
                                    std::span<const uint8_t> record) = 0;

  // Deletes the record that `ref` stands for, once `confirm` has seen it and said yes.
  // *dropped tells whether it was confirmed; *replaced as for SortAndReadAll.
  virtual storage::Status Delete(const storage::RecordLayout& layout, const std::string& temp_file,
                                 const RecordRef& ref, const ConfirmDeletion& confirm, bool* dropped,
                                 bool* replaced) = 0;

  // Shows every record to `visit`, in order; in a folder the file stays open meanwhile,
  // so that nothing changes it between two records. *shown tells, after a failure, that
  // every record was shown all the same (only letting the file go failed).
  virtual storage::Status Visit(const storage::RecordLayout& layout,
                                const std::function<void(std::span<const uint8_t> record)>& visit, bool* shown) = 0;

  // The last sale, which the next invoice number follows; a store without sales leaves
  // `venta` as given. With `pending`, as the undo of a sale left half done will leave it.
  virtual storage::Status LastSale(storage::RegistroVenta* venta, bool pending) = 0;

  // Records a sale whole, or not at all (see SaleResult). On a server, a sale whose
  // outcome was unknown is settled first, and this one is not recorded while it cannot
  // be; nor a second time when it is that one.
  virtual SaleResult RecordSale(const SaleWrite& sale) = 0;

  // The records of each of `layouts`, in that order, all as they stood at one moment: on
  // a server in one snapshot, so that a sale that another desk records meanwhile is in
  // all of them or in none, and no writer waits for it; in a folder, which no other
  // program changes, one file after the other. A file that is not there reads as no
  // records and is not made. Any number of records (the sales may hold millions); the
  // refs stay empty, since nothing read here is written back.
  virtual storage::Status ReadTogether(const std::vector<const storage::RecordLayout*>& layouts,
                                       std::vector<Records>* records) = 0;
};

}  // namespace store
